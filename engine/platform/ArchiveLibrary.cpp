#include "engine/platform/ArchiveLibrary.h"

#include <dlfcn.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

const ArchiveLibrary* ArchiveLibrary::Get() {
    static const ArchiveLibrary* library = []() -> const ArchiveLibrary* {
        void* handle = dlopen("libarchive.so.13", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            Log::Error(std::string("bundles: libarchive could not be opened: ") + (why ? why : "unknown"));
            return nullptr;
        }
        static ArchiveLibrary table;
        bool complete = true;
#define CUPCAKE_ARCHIVE_LOAD(name)                                              \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, #name)); \
    if (!table.name) {                                                          \
        Log::Error("bundles: libarchive has no " #name);                        \
        complete = false;                                                       \
    }
        CUPCAKE_ARCHIVE_FUNCTIONS(CUPCAKE_ARCHIVE_LOAD)
#undef CUPCAKE_ARCHIVE_LOAD
        return complete ? &table : nullptr;
    }();
    return library;
}

}  // namespace engine
