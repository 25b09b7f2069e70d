/*
 * Turns UTF-8 text into placed letters and packed glyph pictures. Fonts reads fonts.json on first
 * use and builds one Font per style, each with a chain of faces whose files fontconfig finds.
 * Font::Layout measures letters at one base size and breaks lines without making pictures;
 * Font::Raster later draws a letter at a size near the screen's and stores it in glyph pages that
 * the fonts share. Fallbacks must be in the registry before a Font is built, since its constructor
 * reads them.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <thread>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/FontconfigLibrary.h"
#include "engine/ui/TtfLibrary.h"

namespace engine::ui {
namespace {

// Layout measures at this size and scales; glyphs are rasterised at the nearest of the raster sizes above
// what the screen needs, so big swelling scores stay sharp.
constexpr int kBaseSize = 64;
// Raster takes the first entry that is big enough, so these must stay in ascending order; the last
// one serves whatever is larger.
constexpr int kRasterSizes[] = {16, 24, 32, 48, 64, 96, 128, 176};
// Added to a picture's width and height when it is placed. The gap this leaves on its right and
// below keeps linear filtering from picking up a neighbour's pixels.
constexpr int kPadding = 2;

// Starts SDL_ttf unless it is running already, so each Font constructor can call it. After false
// the font has no faces and its layouts are empty.
bool EnsureTtf() {
    const TtfLibrary* ttf = TtfLibrary::Get();
    if (!ttf) return false;
    if (ttf->TTF_WasInit()) return true;
    if (ttf->TTF_Init() != 0) {
        Log::Error(std::string("UI: SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

// Only asked for once a face is open, so the library is.
const TtfLibrary& Ttf() { return *TtfLibrary::Get(); }

// Digit pairs become channels from 0 to 1, and alpha is 1 when left out: "#ffcc0080" gives 1.0,
// 0.8, 0.0 and 128/255, about 0.5. A value that is not a string, or a pair that does not start
// with a hex digit, throws too; LoadRegistry catches it.
glm::vec4 ParseColor(const nlohmann::json& value, const std::string& where) {
    const std::string s = value.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        throw std::runtime_error(where + ": expected a colour such as \"#ffcc00\" or \"#ffcc0080\", not \"" +
                                 s + "\"");
    auto byte = [&](int i) { return std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16) / 255.0f; };
    return {byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
}

glm::vec2 ParseVec2(const nlohmann::json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 2) throw std::runtime_error(where + ": expected [x, y]");
    return {value[0].get<float>(), value[1].get<float>()};
}

struct FaceName {
    std::string family, style;
};

// Lives as one static for the whole program. The map owns the fonts and is filled once by
// LoadRegistry, so pointers handed out by Fonts::Get stay good until exit.
struct Registry {
    bool loaded = false;
    std::vector<FaceName> fallbacks;
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    // One channel: a glyph's four would all be its coverage.
    PagePacker glyphPages{1024, 1024, 1};
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

void LoadRegistry(Registry& r) {
    // Set before reading, so a missing or broken file is reported once and not tried again at each
    // lookup.
    r.loaded = true;
    const auto file = ContentPath() / "fonts" / "fonts.json";
    std::vector<FontStyle> styles;
    try {
        std::ifstream in(file);
        if (!in) throw std::runtime_error("cannot be read");
        nlohmann::json doc = nlohmann::json::parse(in);
        if (doc.contains("fallbacks"))
            for (const auto& f : doc["fallbacks"])
                r.fallbacks.push_back({f.at("family").get<std::string>(), f.value("style", "Regular")});
        for (const auto& [name, f] : doc.at("fonts").items()) {
            const std::string where = "fonts." + name;
            FontStyle s;
            s.name = name;
            // A field left out of the file keeps the default that FontStyle gives it.
            s.family = f.value("family", s.family);
            s.style = f.value("style", s.style);
            // "fill" sets both ends of the gradient and must be read first: "top" or "bottom" then
            // replaces just its own end.
            if (f.contains("fill")) s.top = s.bottom = ParseColor(f["fill"], where + ".fill");
            if (f.contains("top")) s.top = ParseColor(f["top"], where + ".top");
            if (f.contains("bottom")) s.bottom = ParseColor(f["bottom"], where + ".bottom");
            s.outline = f.value("outline", 0.0f);
            if (f.contains("outlineColor"))
                s.outlineColor = ParseColor(f["outlineColor"], where + ".outlineColor");
            s.outlineTinted = f.value("outlineTinted", false);
            if (f.contains("shadowOffset"))
                s.shadowOffset = ParseVec2(f["shadowOffset"], where + ".shadowOffset");
            if (f.contains("shadowColor"))
                s.shadowColor = ParseColor(f["shadowColor"], where + ".shadowColor");
            styles.push_back(s);
        }
    } catch (const std::exception& e) {
        Log::Error("UI: " + file.string() + ": " + e.what() + "; using the built-in interface font only");
    }
    // Fonts::Get falls back on "Interface" for unknown names and looks it up without a check, so
    // the entry must exist whatever the file held.
    if (std::none_of(styles.begin(), styles.end(),
                     [](const FontStyle& s) { return s.name == "Interface"; })) {
        FontStyle s;
        s.name = "Interface";
        styles.push_back(s);
    }
    // This has to come before the fonts are made: the Font constructor copies the fallbacks into
    // its own chain and would miss those added later.
    if (r.fallbacks.empty()) r.fallbacks = {{"DejaVu Sans", "Bold"}, {"DejaVu Sans", "Book"}};
    for (auto& s : styles) r.fonts[s.name] = std::make_unique<Font>(s);
}

}  // namespace

// ---------------------------------------------------------------- text helpers

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    DecodeUtf8(s, out);
    return out;
}

void DecodeUtf8(std::string_view s, std::u32string& out) {
    out.clear();
    // Each letter takes at least one byte, so the byte count is enough room and the loop does not
    // reallocate.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits tell how many bytes follow. For C3 A9, C3 >> 5 is 6, so one
        // follows: the low bits 03 shifted by six, joined with 29, give U+00E9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A byte that cannot start a letter, or a sequence cut off by the end of the text, becomes
        // one replacement character. The check also keeps the loop below from reading past the
        // end.
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + k]);
            if ((n >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (n & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so a good letter behind it survives:
        // C3 41 decodes to U+FFFD and then "A".
        i += ok ? extra + 1 : 1;
    }
}

// Covers the Unicode blocks of Hebrew, Arabic and related scripts, with their presentation forms.
// Layout needs just one such letter to treat the whole text as right-to-left.
bool IsRightToLeft(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// ---------------------------------------------------------------- page packer

bool PagePacker::PlaceOnShelf(PageState& st, int width, int height, int pw, int ph, int& x, int& y) {
    for (Shelf& shelf : st.shelves) {
        // A shelf takes pictures from three quarters of its height up to all of it, so low ones do
        // not waste tall shelves: a shelf 40 high accepts 30 to 40, and a picture 29 high goes
        // elsewhere.
        if (ph <= shelf.height && ph * 4 >= shelf.height * 3 && shelf.x + pw <= width) {
            x = shelf.x;
            y = shelf.y;
            shelf.x += pw;
            return true;
        }
    }
    // A new shelf gets exactly this picture's height, and its width is already counted as used.
    // Shelves are stacked downwards and are not given back.
    if (st.nextY + ph <= height && pw <= width) {
        st.shelves.push_back({st.nextY, ph, pw});
        x = 0;
        y = st.nextY;
        st.nextY += ph;
        return true;
    }
    return false;
}

// Picks the free rectangle that leaves the narrowest strip beside the picture. The free rectangles
// may overlap, so after a placement each one the picture touches must be cut, not just the chosen
// one; otherwise a later picture could land on this one.
bool PagePacker::PlaceInFree(PageState& st, int pw, int ph, int& x, int& y) {
    const Rect* best = nullptr;
    std::pair<int, int> bestFit{INT_MAX, INT_MAX};  // the shorter leftover side, then the longer
    for (const Rect& r : st.free) {
        if (pw > r.w || ph > r.h) continue;
        const std::pair<int, int> fit{std::min(r.w - pw, r.h - ph), std::max(r.w - pw, r.h - ph)};
        if (fit < bestFit) best = &r, bestFit = fit;
    }
    if (!best) return false;
    // Copied out because best points into st.free, which is cleared further down.
    const Rect used{best->x, best->y, pw, ph};
    x = used.x;
    y = used.y;
    // Every free rectangle the picture overlaps gives way to the (up to four) largest ones around it.
    std::vector<Rect> next;
    for (const Rect& f : st.free) {
        if (used.x >= f.x + f.w || used.x + used.w <= f.x || used.y >= f.y + f.h || used.y + used.h <= f.y) {
            next.push_back(f);
            continue;
        }
        // The pieces keep the full height or width of the old rectangle and so overlap at the
        // corners. A 10 x 10 picture at the corner of a free 100 x 100 leaves 90 x 100 to its
        // right and 100 x 90 below.
        if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
        if (used.x + used.w < f.x + f.w) next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
        if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
        if (used.y + used.h < f.y + f.h) next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
    }
    const auto inside = [](const Rect& a, const Rect& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
    };
    st.free.clear();
    // Rectangles lying inside another add nothing and would make the list grow with each
    // placement. Of two equal ones the earlier stays; without the j < i test both would be
    // dropped.
    for (std::size_t i = 0; i < next.size(); ++i) {
        bool contained = false;
        for (std::size_t j = 0; j < next.size() && !contained; ++j)
            contained = j != i && inside(next[i], next[j]) && (!inside(next[j], next[i]) || j < i);
        if (!contained) st.free.push_back(next[i]);
    }
    return true;
}

// Returns -1 when the picture with its padding exceeds the largest page. Adding a page can move
// the others in memory, so a reference to a page taken before this call must not be used after it.
int PagePacker::Place(int w, int h, int& x, int& y) {
    const int pw = w + kPadding, ph = h + kPadding;
    if (pw > maxPageSize_ || ph > maxPageSize_) return -1;
    for (std::size_t p = 0; p < pages_.size(); ++p) {
        const bool placed = fit_ == Fit::Shelves
                                ? PlaceOnShelf(state_[p], pages_[p].width, pages_[p].height, pw, ph, x, y)
                                : PlaceInFree(state_[p], pw, ph, x, y);
        if (placed) return static_cast<int>(p);
    }
    // With 1024 pages a padded width of 1500 asks for 2048. Capping at maxPageSize_ below still
    // leaves enough room, because larger pictures were turned away above.
    int size = pageSize_;
    while (size < pw || size < ph) size *= 2;
    ImagePage page;
    page.width = page.height = std::min(size, maxPageSize_);
    page.channels = channels_;
    page.rgba.assign(static_cast<std::size_t>(page.width) * page.height * channels_, 0);
    PageState st;
    st.free.push_back({0, 0, page.width, page.height});
    pages_.push_back(std::move(page));
    state_.push_back(std::move(st));
    // The empty page just added has room, so this second call places the picture and goes no
    // deeper.
    return Place(w, h, x, y);
}

// ---------------------------------------------------------------- font

Font::Font(FontStyle style) : style_(std::move(style)) {
    if (!EnsureTtf()) return;
    // The style's own face comes first and the fallbacks follow in file order. That order decides
    // which face draws a letter, and face 0 also sets the line metrics.
    std::vector<FaceName> chain{{style_.family, style_.style}};
    for (const auto& f : TheRegistry().fallbacks) chain.push_back(f);
    for (const auto& name : chain) {
        const std::string file = Fonts::FindFile(name.family, name.style);
        if (file.empty()) {
            if (&name == &chain.front())
                Log::Warning("UI: font '" + style_.name + "': no face '" + name.family + " " + name.style +
                             "' on this machine; using the fallbacks");
            continue;
        }
        // A style and a fallback can resolve to the same file; a second copy could not supply a
        // letter the first one lacks.
        if (std::any_of(faces_.begin(), faces_.end(), [&](const Face& f) { return f.file == file; }))
            continue;
        TTF_Font* metrics = Ttf().TTF_OpenFont(file.c_str(), kBaseSize);
        if (!metrics) {
            Log::Warning("UI: cannot open " + file + ": " + TTF_GetError());
            continue;
        }
        // Without hinting, widths are not fitted to the pixel grid of the base size, so they can
        // be scaled to other font sizes.
        Ttf().TTF_SetFontHinting(metrics, TTF_HINTING_NONE);
        Ttf().TTF_SetFontKerning(metrics, 1);
        faces_.push_back({file, metrics, {}, {}});
    }
    if (faces_.empty())
        Log::Error("UI: font '" + style_.name + "' has no usable face; its labels stay empty");
}

Font::~Font() {
    // Faces exist only if the library was loaded, so the empty check must come before Ttf(). If
    // SDL_ttf has been shut down already, its fonts may no longer be closed.
    if (faces_.empty() || !Ttf().TTF_WasInit()) return;
    for (Face& f : faces_) {
        Ttf().TTF_CloseFont(f.metrics);
        for (auto& [size, font] : f.sized) Ttf().TTF_CloseFont(font);
        for (auto& [size, font] : f.outlined) Ttf().TTF_CloseFont(font);
    }
}

bool Font::FaceHas(int face, char32_t code) const {
    return face >= 0 && face < static_cast<int>(faces_.size()) &&
           Ttf().TTF_GlyphIsProvided32(faces_[face].metrics, code);
}

// The first face in the chain that has the letter wins; -1 means none has it.
int Font::FaceFor(char32_t code) const {
    for (std::size_t i = 0; i < faces_.size(); ++i)
        if (Ttf().TTF_GlyphIsProvided32(faces_[i].metrics, code)) return static_cast<int>(i);
    return -1;
}

TextLayout Font::Layout(std::string_view text, float fontSize, float maxWidth, float spacingX, float spacingY,
                        bool breakWords) const {
    TextLayout out;
    Layout(out, text, fontSize, maxWidth, spacingX, spacingY, breakWords);
    return out;
}

void Font::Layout(TextLayout& out, std::string_view text, float fontSize, float maxWidth, float spacingX,
                  float spacingY, bool breakWords) const {
    out.glyphs.clear();
    out.lines.clear();
    out.fontSize = fontSize;
    out.lineHeight = 0.0f;
    out.ascent = 0.0f;
    out.size = glm::vec2(0.0f);
    out.missing = 0;
    if (faces_.empty() || fontSize <= 0.0f) return;
    // Line height and ascent come from the first face alone, so a letter borrowed from a fallback
    // does not shift the lines.
    TTF_Font* main = faces_[0].metrics;
    // At font size 32 the scale is 32 / 64 = 0.5, so an advance of 40 at the base size becomes 20
    // units.
    const float scale = fontSize / kBaseSize;
    out.ascent = Ttf().TTF_FontAscent(main) * scale;
    out.lineHeight = Ttf().TTF_FontLineSkip(main) * scale + spacingY;
    const float fontHeight = Ttf().TTF_FontHeight(main) * scale;

    // Working lists kept from one layout to the next (one set a thread: engines may run side by side).
    thread_local std::u32string codes;
    DecodeUtf8(text, codes);
    const bool rtl = std::any_of(codes.begin(), codes.end(), IsRightToLeft);

    struct G {
        char32_t code;
        int face;
        float advance;
    };
    // Takes glyphs [from, to) as the next line, with x starting again at 0. Spacing after the last
    // letter is not part of the width: three letters of advance 10, 2 of it spacing, give 28.
    auto emitLine = [&](const std::vector<G>& gs, std::size_t from, std::size_t to) {
        TextLine line;
        line.first = static_cast<int>(out.glyphs.size());
        float x = 0.0f;
        for (std::size_t i = from; i < to; ++i) {
            out.glyphs.push_back(
                {gs[i].code, gs[i].face, static_cast<int>(out.lines.size()), x, gs[i].advance});
            x += gs[i].advance;
        }
        line.count = static_cast<int>(to - from);
        line.width = std::max(0.0f, x - (to > from ? spacingX : 0.0f));
        out.lines.push_back(line);
    };

    std::size_t start = 0;
    // The test is <= so that text ending in a newline gets its empty last line. Empty text also
    // yields one line, without glyphs, and its height stays 0.
    while (start <= codes.size()) {
        std::size_t end = codes.find(U'\n', start);
        if (end == std::u32string::npos) end = codes.size();
        // One paragraph: measure each letter with kerning against the one before it.
        thread_local std::vector<G> gs;
        gs.clear();
        for (std::size_t i = start; i < end; ++i) {
            const char32_t c = codes[i];
            // Dropped so that a "\r\n" ending breaks the line once and leaves no glyph behind.
            if (c == U'\r') continue;
            int face = FaceFor(c);
            // A letter no face has is counted and still laid out with the first face, so it keeps
            // a place in the line.
            if (face < 0) {
                ++out.missing;
                face = 0;
            }
            int minx, maxx, miny, maxy, adv = 0;
            Ttf().TTF_GlyphMetrics32(faces_[face].metrics, c, &minx, &maxx, &miny, &maxy, &adv);
            float advance = adv * scale + spacingX;
            // Kerning moves the next letter, so it goes into the advance of the one before. It has
            // a meaning only within one face, hence the comparison.
            if (!gs.empty() && gs.back().face == face)
                gs.back().advance +=
                    Ttf().TTF_GetFontKerningSizeGlyphs32(faces_[face].metrics, gs.back().code, c) * scale;
            gs.push_back({c, face, advance});
        }
        auto widthOf = [&](std::size_t a, std::size_t b) {
            float w = 0.0f;
            for (std::size_t i = a; i < b; ++i) w += gs[i].advance;
            return w;
        };
        // The small allowance keeps rounding in the sums from wrapping a line that just fits; the
        // loops below use the same one.
        if (maxWidth <= 0.0f || widthOf(0, gs.size()) <= maxWidth + 0.01f) {
            emitLine(gs, 0, gs.size());
        } else if (!rtl) {
            std::size_t lineStart = 0;
            while (lineStart < gs.size()) {
                float w = 0.0f;
                std::size_t i = lineStart, lastSpace = std::string::npos;
                for (; i < gs.size(); ++i) {
                    if (gs[i].code == U' ') lastSpace = i;
                    // The first letter of a line is accepted however wide it is. Without that, a
                    // box narrower than one letter would never move lineStart forward.
                    if (w + gs[i].advance > maxWidth + 0.01f && i > lineStart) break;
                    w += gs[i].advance;
                }
                if (i >= gs.size()) {
                    emitLine(gs, lineStart, gs.size());
                    break;
                }
                // Break at the last space and drop it. With letters 10 wide and a limit of 35, "ab
                // cd" overflows at "c": the first line is "ab", and the next starts at "c", behind
                // the space.
                if (lastSpace != std::string::npos && lastSpace > lineStart && gs[i].code != U' ') {
                    emitLine(gs, lineStart, lastSpace);
                    lineStart = lastSpace + 1;
                } else if (!breakWords && gs[i].code != U' ') {
                    // The whole word stays on this line, sticking out.
                    std::size_t end = i;
                    while (end < gs.size() && gs[end].code != U' ') ++end;
                    emitLine(gs, lineStart, end);
                    lineStart = end + 1;
                } else {
                    // Either the letter that overflowed is itself a space, which is swallowed by
                    // the break, or the word is cut right here.
                    emitLine(gs, lineStart, i);
                    lineStart = gs[i].code == U' ' ? i + 1 : i;
                }
            }
        } else {
            // Display order: the first words read are at the end; fill lines from the right.
            thread_local std::vector<std::pair<std::size_t, std::size_t>> spans;
            spans.clear();
            std::size_t lineEnd = gs.size();
            // Mirrors the loop above, walking back from the end. With letters 10 wide and a limit
            // of 35, "ab cd" overflows at "b", so the span of "cd" is stored first and becomes the
            // top line, then "ab".
            while (lineEnd > 0) {
                float w = 0.0f;
                std::size_t i = lineEnd, lastSpace = std::string::npos;
                while (i > 0) {
                    const G& g = gs[i - 1];
                    if (g.code == U' ') lastSpace = i - 1;
                    if (w + g.advance > maxWidth + 0.01f && i < lineEnd) break;
                    w += g.advance;
                    --i;
                }
                if (i == 0) {
                    spans.push_back({0, lineEnd});
                    break;
                }
                if (lastSpace != std::string::npos && lastSpace + 1 < lineEnd && gs[i - 1].code != U' ') {
                    spans.push_back({lastSpace + 1, lineEnd});
                    lineEnd = lastSpace;
                } else if (!breakWords && gs[i - 1].code != U' ') {
                    std::size_t begin = i;
                    while (begin > 0 && gs[begin - 1].code != U' ') --begin;
                    spans.push_back({begin, lineEnd});
                    lineEnd = begin > 0 ? begin - 1 : 0;
                } else {
                    spans.push_back({i, lineEnd});
                    lineEnd = gs[i - 1].code == U' ' ? i - 1 : i;
                }
            }
            for (const auto& [a, b] : spans) emitLine(gs, a, b);
        }
        start = end + 1;
    }
    for (const TextLine& l : out.lines) out.size.x = std::max(out.size.x, l.width);
    // The last line counts with its full font height and the others with the distance between
    // baselines: 3 lines of height 40 set 38 apart are 40 + 2 * 38 = 116 high.
    if (!codes.empty()) out.size.y = fontHeight + (out.lines.size() - 1) * out.lineHeight;
}

// Outlined fonts need handles of their own because the outline is a setting of the handle. Size
// alone is enough as key: within one Font the outline width follows from the size.
_TTF_Font* Font::Sized(Face& face, int size, int outline) {
    auto& cache = outline > 0 ? face.outlined : face.sized;
    if (auto it = cache.find(size); it != cache.end()) return it->second;
    TTF_Font* f = Ttf().TTF_OpenFont(face.file.c_str(), size);
    if (f) {
        Ttf().TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) Ttf().TTF_SetFontOutline(f, outline);
    }
    // A failed open is stored as null as well, so the file is not tried again for each letter.
    cache[size] = f;
    return f;
}

// Draws a letter once per face, size and outline, then answers from images_. The returned pointer
// stays valid while the Font lives, since an unordered_map does not move its elements when it
// grows.
const GlyphImage* Font::Raster(int faceIndex, char32_t code, float pixelSize, bool outline) {
    if (faceIndex < 0 || faceIndex >= static_cast<int>(faces_.size())) return nullptr;
    if (outline && style_.outline <= 0.0f) return nullptr;
    int size = kRasterSizes[std::size(kRasterSizes) - 1];
    // A picture may be stretched by up to a ninth before the next size is used: 70 pixels asks for
    // 63 and gets 64, while 72 asks for 64.8 and gets 96.
    for (int s : kRasterSizes)
        if (s >= pixelSize * 0.9f) {
            size = s;
            break;
        }
    // The parts do not overlap: the letter fills the low 32 bits, the outline flag is bit 32, the
    // size starts at bit 36 and the face at bit 48. Sizes must stay below 4096 to keep clear of
    // the face.
    const std::uint64_t key = (static_cast<std::uint64_t>(faceIndex) << 48) |
                              (static_cast<std::uint64_t>(size) << 36) |
                              (static_cast<std::uint64_t>(outline) << 32) | code;
    if (auto it = images_.find(key); it != images_.end()) return it->second.page < 0 ? nullptr : &it->second;

    // The entry is made before drawing, with page -1. Each early return below thus leaves a
    // remembered failure, and blank letters such as a space are not drawn again.
    GlyphImage& image = images_[key];
    image.pixelSize = static_cast<float>(size);
    Face& face = faces_[faceIndex];
    // At least one pixel, so a thin outline does not vanish at small sizes: 0.02 at size 16 is
    // 0.32, which would round to 0.
    const int outlinePx = outline ? std::max(1, static_cast<int>(std::lround(style_.outline * size))) : 0;
    TTF_Font* plain = Sized(face, size, 0);
    TTF_Font* font = outline ? Sized(face, size, outlinePx) : plain;
    if (!plain || !font) return nullptr;
    int minx = 0, maxx, miny, maxy, adv;
    Ttf().TTF_GlyphMetrics32(plain, code, &minx, &maxx, &miny, &maxy, &adv);
    SDL_Surface* rendered = Ttf().TTF_RenderGlyph32_Blended(font, code, SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    // This format has alpha in the top byte of each 32-bit value on any byte order, which is what
    // alphaAt reads.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    auto alphaAt = [&](int x, int y) {
        return static_cast<std::uint8_t>(reinterpret_cast<const std::uint32_t*>(
                                             static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x] >>
                                         24);
    };
    // The box starts inside out, so the first pixel with ink sets all four sides; x1 still being
    // -1 afterwards means there was no ink.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 >= 0) {
        // A transparent pixel of margin keeps linear filtering from cutting the edge.
        x0 = std::max(0, x0 - 1);
        y0 = std::max(0, y0 - 1);
        x1 = std::min(s->w - 1, x1 + 1);
        y1 = std::min(s->h - 1, y1 + 1);
        // x1 and y1 are the last column and row taken, not one past them, hence the + 1.
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        int px = 0, py = 0;
        PagePacker& packer = Fonts::GlyphPages();
        const int page = packer.Place(w, h, px, py);
        if (page >= 0) {
            // Taken only after Place, which may have moved the pages by adding one.
            ImagePage& p = packer.Pages()[page];
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t a = alphaAt(x0 + x, y0 + y);
                    // One byte per pixel, as the glyph pages have a single channel; the index
                    // would need the channel count otherwise.
                    p.rgba[static_cast<std::size_t>(py + y) * p.width + px + x] = a;
                }
            ++p.version;
            image.page = page;
            image.uv = {static_cast<float>(px) / p.width, static_cast<float>(py) / p.height,
                        static_cast<float>(px + w) / p.width, static_cast<float>(py + h) / p.height};
            // The rendered picture starts at the pen, or at the ink where that reaches further
            // left, and the outline widens it on each side. The plain face supplies the metrics,
            // so outline and fill share one pen position.
            const float left = static_cast<float>(std::min(0, minx) - outlinePx);
            const float top = static_cast<float>(Ttf().TTF_FontAscent(plain) + outlinePx);
            // Adds back what the crop cut away: with ascent 50, outline 3 and the first kept row
            // 10, the top edge lies 43 above the baseline.
            image.offset = {left + x0, top - y0};
            image.size = {static_cast<float>(w), static_cast<float>(h)};
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return image.page < 0 ? nullptr : &image;
}

// ---------------------------------------------------------------- registry

namespace {

// fontconfig's configuration is let go at exit, so leak checkers see only the game's own memory. Whoever
// asks while another thread is starting it waits for that start.
struct FontconfigSession {
    // Must stay declared before ok, whose initialiser uses it; members are initialised in the
    // order of declaration.
    const FontconfigLibrary* fc = FontconfigLibrary::Get();
    bool ok = fc && fc->FcInit();
    ~FontconfigSession() {
        if (ok) fc->FcFini();
    }
};

const FontconfigSession& Fontconfig() {
    // C++ runs this initialiser once even when threads arrive together; a latecomer blocks until
    // FcInit has returned.
    static const FontconfigSession session;
    return session;
}

// Made before the session, so let go after it: a start still running at exit is waited for first.
struct FontconfigStart {
    std::thread thread;
    ~FontconfigStart() {
        if (thread.joinable()) thread.join();
    }
};

FontconfigStart& TheFontconfigStart() {
    static FontconfigStart start;
    return start;
}

}  // namespace

Font* Fonts::Get(std::string_view name) {
    Registry& r = TheRegistry();
    if (!r.loaded) LoadRegistry(r);
    if (auto it = r.fonts.find(name); it != r.fonts.end()) return it->second.get();
    // Remembers names already reported, so a label asking for a missing font again and again logs
    // one warning.
    static std::vector<std::string> warned;
    if (std::find(warned.begin(), warned.end(), name) == warned.end()) {
        warned.emplace_back(name);
        Log::Warning("UI: no font named '" + std::string(name) + "'; using 'Interface'");
    }
    return r.fonts.at("Interface").get();
}

std::vector<std::string> Fonts::Names() {
    Registry& r = TheRegistry();
    if (!r.loaded) LoadRegistry(r);
    std::vector<std::string> names;
    for (const auto& [name, font] : r.fonts) names.push_back(name);
    return names;
}

void Fonts::StartFontconfig() {
    FontconfigStart& start = TheFontconfigStart();
    // A finished thread stays joinable until joined, which happens only at exit, so a second call
    // starts nothing.
    if (start.thread.joinable()) return;
    start.thread = std::thread([] {
        Fontconfig();
        TtfLibrary::Get();
    });
}

PagePacker& Fonts::GlyphPages() {
    return TheRegistry().glyphPages;
}

// Answers are cached per "family:style", misses included, so fontconfig is asked once for each
// pair. Only the family must match; the style may be the nearest one that family has.
std::string Fonts::FindFile(const std::string& family, const std::string& style) {
    static std::map<std::string, std::string> cache;
    const std::string key = family + ":" + style;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string found;
    if (Fontconfig().ok) {
        const FontconfigLibrary& fc = *Fontconfig().fc;
        FcPattern* pattern = fc.FcPatternCreate();
        fc.FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        fc.FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
        // fontconfig expects both substitutions, the configuration's rules and then the defaults,
        // to be applied to a pattern before matching.
        fc.FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        fc.FcDefaultSubstitute(pattern);
        FcResult result;
        if (FcPattern* match = fc.FcFontMatch(nullptr, pattern, &result)) {
            // fontconfig always answers something; only take it when the family is the one asked for.
            bool sameFamily = false;
            FcChar8* value = nullptr;
            // A face can list several family names, for example one per language, so each is
            // compared until the index runs out.
            for (int i = 0; fc.FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
                if (fc.FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
                    sameFamily = true;
            if (sameFamily && fc.FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
                found = reinterpret_cast<const char*>(value);
            // The strings read above belong to the match, so the path had to be copied into found
            // before this.
            fc.FcPatternDestroy(match);
        }
        fc.FcPatternDestroy(pattern);
    }
    cache[key] = found;
    return found;
}

}  // namespace engine::ui
