#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

struct _TTF_Font;

namespace engine::ui {

// How a font of the interface paints its letters: a face found through fontconfig, a vertical fill gradient,
// an outline and a drop shadow. Sizes are fractions of the font size, so they scale with it.
struct FontStyle {
    std::string name;
    std::string family = "DejaVu Sans";
    std::string style = "Bold";
    glm::vec4 top{1.0f};     // fill at the top of a line, times the label's colour
    glm::vec4 bottom{1.0f};  // fill at the bottom of a line
    float outline = 0.0f;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    // The outline takes the fill's colours instead: softer, rounder, bolder letters.
    bool outlineTinted = false;
    glm::vec2 shadowOffset{0.0f};  // y up
    glm::vec4 shadowColor{0.0f};
};

// One letter placed by a layout: x from the start of its line, in virtual units.
struct PlacedGlyph {
    char32_t code = 0;
    int face = 0;
    int line = 0;
    float x = 0.0f;
    float advance = 0.0f;
};

struct TextLine {
    float width = 0.0f;
    int first = 0;  // index of its first glyph
    int count = 0;
};

// Text broken into lines at a font size. Lines run top to bottom, glyphs left to right as they are drawn.
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float fontSize = 0.0f;    // after shrinking
    float lineHeight = 0.0f;  // distance between baselines
    float ascent = 0.0f;      // top of a line to its baseline
    glm::vec2 size{0.0f};     // printed size
    int missing = 0;          // letters that no face can draw
};

// A glyph image in the glyph pages, placed relative to the pen position and the baseline (y up), in pixels
// of the size it was rasterised at.
struct GlyphImage {
    int page = -1;
    glm::vec4 uv{0.0f};      // u0, v0 (top), u1, v1 (bottom)
    glm::vec2 offset{0.0f};  // left edge from the pen, top edge above the baseline
    glm::vec2 size{0.0f};
    float pixelSize = 1.0f;  // the font size it was rasterised at
};

// Pages of rasterised pictures, premultiplied RGBA, or one channel standing for all four (glyphs, white
// ink whose colour is its coverage); `version` grows when pixels change.
struct ImagePage {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<std::uint8_t> rgba;
    int version = 0;
};

// Packed pages, for glyphs and sprites. Pages are pageSize square; a picture larger than that opens a page of
// its own, a power of two up to maxPageSize, which later ones may share. Pictures go on the first page with
// room: on shelves (glyphs, all of a height), or in the free rectangle that fits closest (pictures of many
// sizes, which shelves would leave gaps under).
class PagePacker {
public:
    enum class Fit { Shelves, ClosestFreeRectangle };
    explicit PagePacker(int pageSize, int maxPageSize = 0, int channels = 4, Fit fit = Fit::Shelves)
        : pageSize_(pageSize), maxPageSize_(std::max(pageSize, maxPageSize)), channels_(channels), fit_(fit) {}
    // A free rectangle of w x h (plus padding) on some page; returns the page index.
    int Place(int w, int h, int& x, int& y);
    std::vector<ImagePage>& Pages() { return pages_; }
    const std::vector<ImagePage>& Pages() const { return pages_; }

private:
    struct Shelf {
        int y, height, x;
    };
    struct Rect {
        int x, y, w, h;
    };
    struct PageState {
        std::vector<Shelf> shelves;
        int nextY = 0;
        std::vector<Rect> free;  // Fit::ClosestFreeRectangle: the largest free rectangles, overlapping
    };
    static bool PlaceOnShelf(PageState& st, int width, int height, int pw, int ph, int& x, int& y);
    static bool PlaceInFree(PageState& st, int pw, int ph, int& x, int& y);
    int pageSize_;
    int maxPageSize_;
    int channels_;
    Fit fit_;
    std::vector<ImagePage> pages_;
    std::vector<PageState> state_;
};

class Font {
public:
    explicit Font(FontStyle style);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontStyle& Style() const { return style_; }
    // False when no face could be opened at all (then layouts are empty).
    bool Usable() const { return !faces_.empty(); }

    // Lines of `text` (UTF-8) at `fontSize` virtual units, wrapped to `maxWidth` when above 0; a word longer
    // than a line is cut only when `breakWords` (else it sticks out, and shrinking labels shrink further).
    // Text with right-to-left letters is in display order already: lines then take their words from the end
    // of the text, so the first line read from the right is on top.
    TextLayout Layout(std::string_view text, float fontSize, float maxWidth, float spacingX = 0.0f,
                      float spacingY = 0.0f, bool breakWords = true) const;
    // The same into `out`, keeping its lists' storage: a label laid out again when its text changes
    // allocates nothing once they are long enough.
    void Layout(TextLayout& out, std::string_view text, float fontSize, float maxWidth, float spacingX = 0.0f,
                float spacingY = 0.0f, bool breakWords = true) const;

    // A glyph image for drawing at about `pixelSize` on screen (null when it has no ink).
    const GlyphImage* Raster(int face, char32_t code, float pixelSize, bool outline);
    // Whether the face of this index has the letter (tests check the fallback chain with it).
    bool FaceHas(int face, char32_t code) const;
    const std::string& FaceFile(int face) const { return faces_[face].file; }

private:
    struct Face {
        std::string file;
        _TTF_Font* metrics = nullptr;     // at the base size
        std::map<int, _TTF_Font*> sized;  // raster sizes
        std::map<int, _TTF_Font*> outlined;
    };
    int FaceFor(char32_t code) const;
    _TTF_Font* Sized(Face& face, int size, int outline);

    FontStyle style_;
    std::vector<Face> faces_;
    std::unordered_map<std::uint64_t, GlyphImage> images_;
};

// The interface's fonts by name, as content/fonts/fonts.json describes them ("Interface" always exists).
// Fonts are content, loaded once when first asked for and kept for the program's life.
class Fonts {
public:
    static Font* Get(std::string_view name);
    static std::vector<std::string> Names();
    // The file fontconfig picks for a family and style ("" when it has nothing close).
    static std::string FindFile(const std::string& family, const std::string& style);
    // Starts fontconfig and opens SDL_ttf on a thread of its own (reading fontconfig's configuration and
    // caches and loading the font libraries take milliseconds), so that the first label laid out finds them
    // ready.
    static void StartFontconfig();
    static PagePacker& GlyphPages();
};

std::u32string DecodeUtf8(std::string_view text);
void DecodeUtf8(std::string_view text, std::u32string& out);  // into out, reusing its storage
bool IsRightToLeft(char32_t c);

}  // namespace engine::ui
