#pragma once

#include <SDL_ttf.h>

#include "engine/platform/SharedLibrary.h"

namespace engine::ui {

// SDL_ttf, opened when text is first drawn rather than linked: it brings the font rasteriser and text
// shaper and their libraries, which a headless run (laying out no glyphs) need not load. Get is null
// (logged once) when it cannot be opened; labels then stay empty.
struct TtfLibrary {
#define CUPCAKE_TTF_FUNCTIONS(X)                                                                      \
    X(TTF_CloseFont) X(TTF_FontAscent) X(TTF_FontHeight) X(TTF_FontLineSkip)                           \
    X(TTF_GetFontKerningSizeGlyphs32) X(TTF_GlyphIsProvided32) X(TTF_GlyphMetrics32) X(TTF_Init)      \
    X(TTF_OpenFont) X(TTF_RenderGlyph32_Blended) X(TTF_RenderUTF8_Blended) X(TTF_SetFontHinting)      \
    X(TTF_SetFontKerning) X(TTF_SetFontOutline) X(TTF_WasInit)
    CUPCAKE_LIBRARY_TABLE(CUPCAKE_TTF_FUNCTIONS)

    static const TtfLibrary* Get();
};

}  // namespace engine::ui
