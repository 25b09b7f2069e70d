/*
 * Opens SDL_ttf on the first call and keeps the answer, null included.
 */
#include "engine/ui/TtfLibrary.h"

namespace engine::ui {

const TtfLibrary* TtfLibrary::Get() {
    static const TtfLibrary* library = OpenTable<TtfLibrary>("libSDL2_ttf-2.0.so.0", "UI: SDL_ttf");
    return library;
}

}  // namespace engine::ui
