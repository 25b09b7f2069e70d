#include "engine/ui/SvgLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace engine::ui {

// The SVG library brings cairo and GLib with it; all are looked up through its handle.
const SvgLibrary* SvgLibrary::Get() {
    static const SvgLibrary* library = OpenTable<SvgLibrary>("librsvg-2.so.2", "UI: the SVG library");
    return library;
}

}  // namespace engine::ui
