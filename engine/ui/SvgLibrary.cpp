#include "engine/ui/SvgLibrary.h"

#include <dlfcn.h>

#include <string>

#include "engine/core/Log.h"

namespace engine::ui {

const SvgLibrary* SvgLibrary::Get() {
    static const SvgLibrary* library = []() -> const SvgLibrary* {
        // The SVG library brings cairo with it; both are looked up through its handle.
        void* handle = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            Log::Error(std::string("UI: the SVG library could not be opened: ") + (why ? why : "unknown"));
            return nullptr;
        }
        static SvgLibrary table;
        bool complete = true;
#define CUPCAKE_SVG_LOAD(name)                                                 \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, #name)); \
    if (!table.name) {                                                         \
        Log::Error("UI: the SVG library has no " #name);                       \
        complete = false;                                                      \
    }
        CUPCAKE_SVG_FUNCTIONS(CUPCAKE_SVG_LOAD)
#undef CUPCAKE_SVG_LOAD
        return complete ? &table : nullptr;
    }();
    return library;
}

}  // namespace engine::ui
