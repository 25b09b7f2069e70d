#include "engine/platform/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

const CurlLibrary* CurlLibrary::Get() {
    static const CurlLibrary* library = [] () -> const CurlLibrary* {
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            Log::Error(std::string("network: libcurl could not be opened: ") + (why ? why : "unknown"));
            return nullptr;
        }
        static CurlLibrary table;
        bool complete = true;
#define CUPCAKE_CURL_LOAD(name)                                                           \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, #name));            \
    if (!table.name) {                                                                    \
        Log::Error("network: libcurl has no " #name);                                     \
        complete = false;                                                                 \
    }
        CUPCAKE_CURL_FUNCTIONS(CUPCAKE_CURL_LOAD)
#undef CUPCAKE_CURL_LOAD
        return complete ? &table : nullptr;
    }();
    return library;
}

}  // namespace engine
