/*
 * Opens the fontconfig table on the first Get and keeps that result, null included.
 */
#include "engine/ui/FontconfigLibrary.h"

namespace engine::ui {

const FontconfigLibrary* FontconfigLibrary::Get() {
    static const FontconfigLibrary* library = OpenTable<FontconfigLibrary>("libfontconfig.so.1", "UI: fontconfig");
    return library;
}

}  // namespace engine::ui
