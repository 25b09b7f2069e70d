#pragma once

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "engine/platform/SharedLibrary.h"

namespace engine::ui {

// The SVG library and cairo and GLib under it, opened when sprites are first drawn rather than linked: a start that
// finds its sprites in the cache (or draws none, headless) never loads them and the dozen libraries they
// bring. Get is null (logged once) when they cannot be opened; sprites are then drawn as placeholders.
struct SvgLibrary {
#define CUPCAKE_SVG_FUNCTIONS(X)                                                                         \
    X(rsvg_handle_new_from_file) X(rsvg_handle_get_intrinsic_size_in_pixels) X(rsvg_handle_render_document) \
    X(cairo_create) X(cairo_destroy) X(cairo_fill) X(cairo_image_surface_create)                          \
    X(cairo_image_surface_get_data) X(cairo_image_surface_get_height) X(cairo_image_surface_get_stride)   \
    X(cairo_image_surface_get_width) X(cairo_move_to) X(cairo_rectangle) X(cairo_select_font_face)        \
    X(cairo_set_font_size) X(cairo_set_source_rgb) X(cairo_show_text) X(cairo_surface_destroy)            \
    X(cairo_surface_flush) X(cairo_text_extents) X(g_error_free) X(g_object_unref)
    CUPCAKE_LIBRARY_TABLE(CUPCAKE_SVG_FUNCTIONS)

    static const SvgLibrary* Get();
};

}  // namespace engine::ui
