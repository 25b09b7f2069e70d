/*
 * Opens a library with dlopen and looks its functions up by name, logging each failure and
 * remembering it for Complete.
 */
#include "engine/platform/SharedLibrary.h"

#include <dlfcn.h>

#include "engine/core/Log.h"

namespace engine {

SharedLibrary::SharedLibrary(const char* file, std::string what) : what_(std::move(what)) {
    // RTLD_NOW makes unresolved functions fail here and not at a later call; RTLD_LOCAL keeps the
    // library's names out of other lookups.
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        Log::Error(what_ + " could not be opened: " + (why ? why : "unknown"));
    }
}

void* SharedLibrary::Symbol(const char* name) {
    // Without a handle, dlsym would search the whole process instead.
    if (!handle_) return nullptr;
    void* symbol = dlsym(handle_, name);
    if (!symbol) {
        Log::Error(what_ + " has no " + name);
        // Never set back to true, so one missing name marks the whole library incomplete while the
        // remaining names are still tried.
        complete_ = false;
    }
    return symbol;
}

}  // namespace engine
