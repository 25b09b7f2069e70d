#pragma once

#include <fontconfig/fontconfig.h>

#include "engine/platform/SharedLibrary.h"

namespace engine::ui {

// fontconfig, opened when fonts are first looked for rather than linked (a headless run never looks).
// Get is null (logged once) when it cannot be opened; fonts looked for by name are then not found.
struct FontconfigLibrary {
#define CUPCAKE_FONTCONFIG_FUNCTIONS(X)                                                            \
    X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFini) X(FcFontMatch) X(FcInit)                 \
    X(FcPatternAddString) X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternGetString) X(FcStrCmpIgnoreCase)
    CUPCAKE_LIBRARY_TABLE(CUPCAKE_FONTCONFIG_FUNCTIONS)

    static const FontconfigLibrary* Get();
};

}  // namespace engine::ui
