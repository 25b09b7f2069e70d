/*
 * Gives each SVG of the sprite folder a place on shared texture pages. Load lists the pictures
 * with their sizes, borders and groups; Rasterize then fills the pages, from the disk cache if its
 * key still matches, otherwise by drawing every SVG, compressing the pages and writing a new
 * cache. StartReadingCache may be called between the two to do the reading on another thread,
 * which uses the same entries and groups, so they must stay unchanged until its result is
 * collected. Afterwards the pages are held compressed, and PagePixels and ReleasePixels unpack and
 * drop the pixels of one page at a time.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <zstd.h>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/SvgLibrary.h"

namespace engine::ui {
namespace {

// Sprites are rendered at this many pixels per virtual unit, so they stay sharp up to about 1440p; the
// largest ones are rendered smaller to fit a page.
constexpr float kRasterScale = 1.5f;
// The longest side of a drawn sprite, in pixels. It has to stay below kMaxPageSize, or the largest
// pictures would find no page to go on.
constexpr int kMaxRaster = 2040;
// Pages of 1024 (4 MB, and a third more for the mipmaps in the driver) let a scene hold only the pages its
// sprites are on; the larger pictures (backgrounds) open pages of 2048 that smaller ones fill after them.
constexpr int kPageSize = 1024;
constexpr int kMaxPageSize = 2048;
constexpr PagePacker::Fit kFit = PagePacker::Fit::ClosestFreeRectangle;
// The cache lists the placeholder under this name beside the sprites, so no SVG may have it as its
// file name.
constexpr const char* kPlaceholder = "__placeholder";
// Compared byte for byte when the cache is read. The key covers settings and sprite files but not
// the code, so a change to the file's layout or to how pictures are drawn needs a new value here
// for older caches to be turned down.
constexpr char kCacheMagic[8] = {'C', 'S', 'A', 'T', 'L', 'A', 'S', '3'};
// Zstandard's fastest level: the pages are mostly empty or flat colour, so even it makes the file a small
// part of the pixels, and reading them back stays quicker than reading them raw.
constexpr int kCacheCompression = 1;

// A fast hash of 8-byte words, for the cache's key and for finding a damaged cache (not for security).
struct Hasher {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    // Each word is mixed into the result of all the words before it, so their order counts. The
    // shift brings the high bits, where the multiplication gathers its changes, back down to the
    // low ones.
    void Word(std::uint64_t w) {
        h ^= w;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        // With the length first, "ab" then "c" differs from "a" then "bc", and trailing zero bytes
        // are told apart from the padding of the tail.
        Word(n);
        for (; n >= 8; n -= 8, p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            Word(w);
        }
        // The last 0 to 7 bytes, filled up with zeros: 11 bytes make the length, one full word and
        // a tail of 3.
        std::uint64_t tail = 0;
        std::memcpy(&tail, p, n);
        Word(tail);
    }
    // Hashes the value's raw memory, so T must be a plain type without padding or pointers; either
    // would make equal values hash differently.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
};

// The cache's fields in this machine's byte order (the file never leaves the data folder).
class Writer {
public:
    // Copies raw memory, so only plain values belong here; strings go through PutString.
    template <class T>
    void Put(const T& v) {
        const auto* p = reinterpret_cast<const char*>(&v);
        out.append(p, sizeof v);
    }
    // A 32-bit length and then the bytes, without a terminator, as Reader::GetString expects.
    void PutString(const std::string& v) {
        Put(static_cast<std::uint32_t>(v.size()));
        out += v;
    }
    std::string out;
};
class Reader {
public:
    // Holds only a view: the string read from must outlive the reader.
    explicit Reader(std::string_view in) : in_(in) {}
    template <class T>
    bool Get(T& v) {
        // at_ never passes the end, so the subtraction cannot wrap round. A failed read changes
        // neither v nor the position.
        if (in_.size() - at_ < sizeof v) return false;
        std::memcpy(&v, in_.data() + at_, sizeof v);
        at_ += sizeof v;
        return true;
    }
    // The length is checked against what is left before anything is copied, so a damaged one
    // cannot cause a huge allocation. After a failure the position may already be past the length,
    // so the reader should be given up.
    bool GetString(std::string& v) {
        std::uint32_t n = 0;
        if (!Get(n) || in_.size() - at_ < n) return false;
        v.assign(in_.data() + at_, n);
        at_ += n;
        return true;
    }
    bool AtEnd() const { return at_ == in_.size(); }

private:
    std::string_view in_;
    std::size_t at_ = 0;
};

// The root element's plain width and height (numbers, or numbers in px), read without the SVG library; false
// when they take more than that (other units, none at all), for the library to decide.
bool PlainSvgSize(const std::string& text, glm::vec2& size) {
    const std::size_t open = text.find("<svg");
    if (open == std::string::npos) return false;
    // No end of the tag in the text, as when it runs on past the part that was read, leaves the
    // size to the library.
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos) return false;
    const std::string_view tag(text.data() + open, close - open);
    const auto attribute = [&](std::string_view name, float& out) {
        for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            // The whole attribute name, not the end of another ("stroke-width").
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            std::size_t i = at + name.size();
            while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
            if (i >= tag.size() || tag[i] != '=') continue;
            ++i;
            while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
            if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
            const char quote = tag[i];
            const std::size_t end = tag.find(quote, i + 1);
            if (end == std::string_view::npos) return false;
            std::string_view value = tag.substr(i + 1, end - i - 1);
            // "120px" becomes 120, while "50%" or "10mm" leaves characters that from_chars does
            // not consume and is refused. The comparison written as !(v > 0) turns down NaN as
            // well as zero and negative numbers.
            if (value.ends_with("px")) value.remove_suffix(2);
            float v = 0.0f;
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (ec != std::errc() || ptr != value.data() + value.size() || !(v > 0.0f)) return false;
            out = v;
            return true;
        }
        return false;
    };
    // Filled in first so that the caller's size stays untouched unless both attributes are good.
    glm::vec2 s;
    if (!attribute("width", s.x) || !attribute("height", s.y)) return false;
    size = s;
    return true;
}

// Tries the first 4096 bytes as plain text and opens the SVG library only if that fails. On
// failure, error holds the end of a sentence that Load begins with the file's name.
bool SvgSize(const std::string& file, glm::vec2& size, std::string& error) {
    {
        std::ifstream in(file, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        // A file shorter than the buffer makes read fail, but gcount still tells how much arrived.
        // A file that cannot be opened gives an empty text and goes on to the library, which
        // reports the reason.
        head.resize(static_cast<std::size_t>(in.gcount()));
        if (PlainSvgSize(head, size)) return true;
    }
    const SvgLibrary* svg = SvgLibrary::Get();
    if (!svg) {
        error = "could not be read without the SVG library";
        return false;
    }
    GError* gerror = nullptr;
    RsvgHandle* handle = svg->rsvg_handle_new_from_file(file.c_str(), &gerror);
    if (!handle) {
        // The message belongs to gerror, so it is copied before that is freed.
        error = gerror ? gerror->message : "unreadable";
        if (gerror) svg->g_error_free(gerror);
        return false;
    }
    gdouble w = 0, h = 0;
    const bool ok = svg->rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
    svg->g_object_unref(handle);
    if (!ok || w <= 0 || h <= 0) {
        error = "has no width and height";
        return false;
    }
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

// Copies a cairo ARGB32 surface (premultiplied, native-endian BGRA) into a page as premultiplied RGBA.
void Blit(const SvgLibrary* svg, cairo_surface_t* surface, ImagePage& page, int px, int py) {
    // Cairo may still hold drawing back; its pixels may be read directly only after a flush.
    svg->cairo_surface_flush(surface);
    const int w = svg->cairo_image_surface_get_width(surface);
    const int h = svg->cairo_image_surface_get_height(surface);
    // Rows can be longer than w * 4 bytes, so each one is found by the stride.
    const int stride = svg->cairo_image_surface_get_stride(surface);
    const unsigned char* data = svg->cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = row[x];
            // px and py are the surface's top left corner on the page, and the whole surface must
            // fit inside the page from there.
            std::uint8_t* d = &page.rgba[(static_cast<std::size_t>(py + y) * page.width + px + x) * 4];
            // The shifts work on the 32-bit value, whatever the byte order: 0x80402010 gives red
            // 64, green 32, blue 16 and alpha 128.
            d[0] = (v >> 16) & 0xFF;
            d[1] = (v >> 8) & 0xFF;
            d[2] = v & 0xFF;
            d[3] = (v >> 24) & 0xFF;
        }
    }
    ++page.version;
}

// Magenta and white squares with a question mark: impossible to miss, never mistaken for art.
void DrawPlaceholder(const SvgLibrary* svg, cairo_t* cr, int w, int h) {
    const int cells = 4;
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            if ((x + y) % 2)
                svg->cairo_set_source_rgb(cr, 1.0, 0.0, 0.85);
            else
                svg->cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
            // Whole-number division leaves gaps, which the extra pixel covers: with w = 10 the
            // squares start at 0, 2, 5 and 7 and are 3 wide.
            svg->cairo_rectangle(cr, x * w / cells, y * h / cells, w / cells + 1, h / cells + 1);
            svg->cairo_fill(cr);
        }
    svg->cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    svg->cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    svg->cairo_set_font_size(cr, h * 0.7);
    cairo_text_extents_t ext;
    svg->cairo_text_extents(cr, "?", &ext);
    // The bearings are the distance from the text's origin to its ink, so taking them off centres
    // the visible mark itself.
    svg->cairo_move_to(cr, (w - ext.width) / 2 - ext.x_bearing, (h - ext.height) / 2 - ext.y_bearing);
    svg->cairo_show_text(cr, "?");
}

}  // namespace

SpriteAtlas::SpriteAtlas() {
    Load((ContentPath() / "sprites").string());
}

SpriteAtlas& SpriteAtlas::Instance() {
    // Built at the first call, which is therefore the one that reads the sprite folder.
    static SpriteAtlas atlas;
    return atlas;
}

void SpriteAtlas::Load(const std::string& folder) {
    // A background read may still be going through entries_ and groups_, so it has to end before
    // they are cleared. Its result belongs to the old folder and is dropped.
    if (reading_.valid()) reading_.get();
    entries_.clear();
    warned_.clear();
    groups_.clear();
    packer_ = PagePacker(kPageSize, kMaxPageSize, 4, kFit);
    packed_.clear();
    rows_.clear();
    rasterized_ = false;
    fromCache_ = false;
    // The empty file name is what tells Rasterize to draw the squares instead of opening an SVG.
    placeholder_ = Entry{kPlaceholder, "", {64.0f, 64.0f}};

    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        Log::Error("UI: no sprite folder at " + folder + "; every sprite is drawn as a placeholder");
        return;
    }
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        if (item.path().extension() != ".svg") continue;
        Entry e;
        e.name = item.path().stem().string();
        e.file = item.path().string();
        std::string error;
        if (!SvgSize(e.file, e.size, error)) {
            Log::Error("UI: sprite " + e.file + " " + error + "; it is drawn as a placeholder");
            // The sprite is left out of entries_, so Get treats its name like any unknown one.
            continue;
        }
        entries_[e.name] = e;
    }
    const fs::path meta = fs::path(folder) / "atlas.json";
    if (!fs::exists(meta, ec)) {
        Log::Warning("UI: no " + meta.string() + "; sprites are drawn without their borders");
    } else {
        // Bad JSON and values of the wrong type all end in the catch below. Borders and groups
        // taken before the error stay in use, and the rest of the file is ignored.
        try {
            std::ifstream in(meta);
            const nlohmann::json doc = nlohmann::json::parse(in);
            const nlohmann::json borders =
                doc.contains("borders") ? doc["borders"] : nlohmann::json::object();
            for (const auto& [name, border] : borders.items()) {
                auto it = entries_.find(name);
                if (it == entries_.end()) {
                    Log::Warning("UI: " + meta.string() + ": border for '" + name + "', which has no SVG");
                    continue;
                }
                if (!border.is_array() || border.size() != 4)
                    throw std::runtime_error("borders." + name + ": expected [left, bottom, right, top]");
                // Left, bottom, right and top become x, y, z and w, the order in which
                // Sprite::Fill uses them.
                it->second.border = {border[0].get<float>(), border[1].get<float>(), border[2].get<float>(),
                                     border[3].get<float>()};
            }
            if (doc.contains("groups")) {
                for (const auto& group : doc["groups"]) {
                    std::vector<std::string>& names = groups_.emplace_back();
                    for (const auto& name : group) {
                        // Names without an SVG stay in the group; Rasterize passes over them,
                        // though they still count in the cache key.
                        names.push_back(name.get<std::string>());
                        if (!entries_.count(names.back()))
                            Log::Warning("UI: " + meta.string() + ": group names '" + names.back() +
                                         "', which has no SVG");
                    }
                }
            }
        } catch (const std::exception& e) {
            Log::Error("UI: " + meta.string() + ": " + e.what());
        }
    }
}

// Never fails: an unknown name gives the placeholder, and the warning comes once per name until
// the next Load, as drawing asks again and again. The reference is to the atlas's own entry, so it
// must not be kept across a Load.
const SpriteAtlas::Entry& SpriteAtlas::Get(std::string_view name) {
    if (auto it = entries_.find(name); it != entries_.end()) return it->second;
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        Log::Warning("UI: no sprite named '" + std::string(name) + "'; drawing a placeholder");
    }
    return placeholder_;
}

// Leaves out the placeholder, which is kept outside entries_.
std::vector<std::string> SpriteAtlas::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, e] : entries_) names.push_back(name);
    return names;
}

// Used for both reading and writing. A variable that is set but empty counts as not set.
std::filesystem::path SpriteAtlas::CachePath() {
    // A test run points all its games at one cache, so that each fresh data folder does not draw the atlas again.
    if (const char* shared = std::getenv("CUPCAKE_SPRITE_CACHE"); shared && *shared) return shared;
    return DataFolder::Path() / "sprites.cache";
}

// Covers what decides the pages' contents: the raster and page settings, the groups in order, and
// each sprite's name, size, border and file bytes. The compression level is left out because pages
// packed at any level unpack to the same pixels. Every SVG is read in full, so this takes time
// with a large folder.
std::uint64_t SpriteAtlas::CacheKey() const {
    Hasher h;
    h.Value(kRasterScale);
    h.Value(kMaxRaster);
    h.Value(kPageSize);
    h.Value(kMaxPageSize);
    h.Value(kFit);
    h.Value(placeholder_.size);
    for (const auto& group : groups_) {
        // The group's size keeps {a, b}, {c} apart from {a}, {b, c}, which are packed differently.
        h.Word(group.size());
        for (const std::string& name : group) h.Bytes(name.data(), name.size());
    }
    for (const auto& [name, e] : entries_) {
        h.Bytes(name.data(), name.size());
        h.Value(e.size);
        h.Value(e.border);
        std::ifstream in(e.file, std::ios::binary | std::ios::ate);
        // tellg gives -1 for a file that did not open; it is then hashed as empty.
        std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        h.Bytes(bytes.data(), bytes.size());
    }
    return h.h;
}

// The file: magic, the header's length, the header (key, every sprite's page and uv, each page's size, the
// rows drawn and their compressed length), each page's drawn rows compressed, and a hash of header and
// compressed rows. Pages stay compressed until their texture is made.
bool SpriteAtlas::ReadCacheFile(std::uint64_t key, CachedPages& out) const {
    // Opened at its end, so that tellg gives the file's size, against which the lengths read later
    // are checked.
    std::ifstream in(CachePath(), std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff fileSize = in.tellg();
    in.seekg(0);
    char magic[sizeof kCacheMagic];
    std::uint32_t headerSize = 0;
    // The header's length is limited by the file's size before it is used to allocate memory.
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kCacheMagic, sizeof magic) != 0 ||
        !in.read(reinterpret_cast<char*>(&headerSize), sizeof headerSize) || headerSize > fileSize)
        return false;
    std::string header(headerSize, '\0');
    if (!in.read(header.data(), headerSize)) return false;
    Hasher sum;
    sum.Bytes(header.data(), header.size());

    Reader r(header);
    std::uint64_t stored = 0;
    std::uint32_t count = 0;
    // One more than the sprites, for the placeholder. An outdated key ends the read here, before
    // any page is loaded.
    if (!r.Get(stored) || stored != key || !r.Get(count) || count != entries_.size() + 1) return false;
    // out is filled as the reading goes on, so after a false return it may be half complete and
    // must not be used.
    std::map<std::string, std::pair<int, glm::vec4>>& places = out.places;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        std::int32_t page = -1;
        glm::vec4 uv;
        if (!r.GetString(name) || !r.Get(page) || !r.Get(uv)) return false;
        places[name] = {page, uv};
    }
    std::uint32_t pageCount = 0;
    // The count is bounded before the vectors are sized by it.
    if (!r.Get(pageCount) || pageCount > 64) return false;
    std::vector<ImagePage>& pages = out.pages;
    pages.resize(pageCount);
    std::vector<std::int32_t>& rows = out.rows;
    rows.resize(pageCount);
    std::vector<std::uint64_t> sizes(pageCount);
    // The magic, the length field, the header and the closing 8-byte hash; the pages' sizes are
    // added below. A header of 1000 bytes with pages of 5000 and 3000 must make a file of 8 + 4 +
    // 1000 + 8 + 8000 = 9020 bytes.
    std::streamoff expected = static_cast<std::streamoff>(sizeof kCacheMagic + sizeof headerSize + headerSize + 8);
    for (std::uint32_t i = 0; i < pageCount; ++i) {
        ImagePage& p = pages[i];
        std::int32_t w = 0, h = 0;
        // A page without drawn rows must have no bytes and one with rows must have some, which is
        // how Pack leaves them.
        if (!r.Get(w) || !r.Get(h) || !r.Get(rows[i]) || !r.Get(sizes[i]) || w <= 0 || h <= 0 ||
            w > kMaxPageSize || h > kMaxPageSize || rows[i] < 0 || rows[i] > h ||
            sizes[i] > static_cast<std::uint64_t>(fileSize) || (rows[i] > 0) != (sizes[i] > 0))
            return false;
        p.width = w;
        p.height = h;
        p.version = 1;
        expected += static_cast<std::streamoff>(sizes[i]);
    }
    // Both the header and the file must be used up exactly, so a file cut short or with something
    // added is refused before its pages are read.
    if (!r.AtEnd() || expected != fileSize) return false;
    std::vector<std::string>& packed = out.packed;
    packed.resize(pageCount);
    for (std::uint32_t i = 0; i < pageCount; ++i) {
        packed[i].resize(sizes[i]);
        if (!in.read(packed[i].data(), static_cast<std::streamsize>(packed[i].size()))) return false;
        sum.Bytes(packed[i].data(), packed[i].size());
        // Only the frame is read here: a page is unpacked when its texture is made.
        const unsigned long long content = ZSTD_getFrameContentSize(packed[i].data(), packed[i].size());
        // PagePixels unpacks into exactly this many bytes: 300 rows of a page 1024 wide are
        // 1,228,800. An empty page has no frame to ask.
        if (rows[i] > 0 && content != static_cast<std::size_t>(pages[i].width) * rows[i] * 4) return false;
    }
    std::uint64_t check = 0;
    return in.read(reinterpret_cast<char*>(&check), sizeof check) && check == sum.h;
}

// Takes over a cache that was read in full. It may return false after some entries already have
// their new places, so the caller must then reset them, as Rasterize does before drawing.
bool SpriteAtlas::UseCache(CachedPages cached) {
    const int pageCount = static_cast<int>(cached.pages.size());
    const auto place = [&](Entry& e) {
        auto it = cached.places.find(e.name);
        // -1 is allowed: it marks a sprite that found no room when the pages were made.
        if (it == cached.places.end() || it->second.first < -1 || it->second.first >= pageCount) return false;
        e.page = it->second.first;
        e.uv = it->second.second;
        return true;
    };
    for (auto& [name, e] : entries_)
        if (!place(e)) return false;
    if (!place(placeholder_)) return false;
    packer_ = PagePacker(kPageSize, kMaxPageSize, 4, kFit);
    // These pages have sizes but no pixels yet; PagePixels fills them from packed_ and rows_,
    // which must keep the same order.
    packer_.Pages() = std::move(cached.pages);
    packed_ = std::move(cached.packed);
    rows_ = std::move(cached.rows);
    return true;
}

// Compresses every page and then lets its pixels go. On failure the pixels all stay and packed_ is
// emptied, which tells PagePixels and ReleasePixels that there is no compressed copy to rely on.
bool SpriteAtlas::Pack() {
    auto& pages = packer_.Pages();
    packed_.assign(pages.size(), {});
    rows_.assign(pages.size(), 0);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        ImagePage& p = pages[i];
        // Only the rows up to the last one drawn: the rest of a page is empty.
        std::int32_t rows = p.height;
        const std::size_t stride = static_cast<std::size_t>(p.width) * 4;
        // Goes up from the bottom while a row is all zeros: if the last drawn row of a 1024-row
        // page is the 700th, only 700 are kept. A blank page ends at 0 and keeps an empty string.
        while (rows > 0 && std::all_of(p.rgba.begin() + (rows - 1) * stride, p.rgba.begin() + rows * stride,
                                       [](std::uint8_t b) { return b == 0; }))
            --rows;
        rows_[i] = rows;
        const std::size_t used = rows * stride;
        std::string& out = packed_[i];
        if (used) {
            // The bound is the most that compression can need, so the output cannot run out of
            // room; the string is cut to its real length afterwards.
            out.resize(ZSTD_compressBound(used));
            const std::size_t n = ZSTD_compress(out.data(), out.size(), p.rgba.data(), used, kCacheCompression);
            if (ZSTD_isError(n)) {
                Log::Warning(std::string("UI: could not compress the sprite pages: ") + ZSTD_getErrorName(n));
                packed_.clear();
                rows_.clear();
                return false;
            }
            out.resize(n);
            out.shrink_to_fit();
        }
    }
    // Only after every page has been compressed, since a failure on a later one must still find
    // the earlier pixels in place.
    for (std::size_t i = 0; i < pages.size(); ++i) ReleasePixels(static_cast<int>(i));
    return true;
}

// Optional, and does nothing once the pages are made or a read is under way. The task only reads
// the atlas and fills a result of its own; the atlas takes it over in Rasterize, on the caller's
// thread.
void SpriteAtlas::StartReadingCache() {
    if (rasterized_ || reading_.valid()) return;
    reading_ = std::async(std::launch::async, [this] {
        CachedPages cached;
        cached.key = CacheKey();
        cached.read = ReadCacheFile(cached.key, cached);
        return cached;
    });
}

// Needs the packed_ and rows_ of a successful Pack, one for each page. The fields must be put in
// the order in which ReadCacheFile gets them.
void SpriteAtlas::WriteCache(std::uint64_t key) const {
    Writer w;
    w.Put(key);
    w.Put(static_cast<std::uint32_t>(entries_.size() + 1));
    const auto put = [&w](const Entry& e) {
        w.PutString(e.name);
        w.Put(static_cast<std::int32_t>(e.page));
        w.Put(e.uv);
    };
    for (const auto& [name, e] : entries_) put(e);
    put(placeholder_);
    const auto& pages = packer_.Pages();
    w.Put(static_cast<std::uint32_t>(pages.size()));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        w.Put(static_cast<std::int32_t>(pages[i].width));
        w.Put(static_cast<std::int32_t>(pages[i].height));
        w.Put(rows_[i]);
        w.Put(static_cast<std::uint64_t>(packed_[i].size()));
    }
    Hasher sum;
    sum.Bytes(w.out.data(), w.out.size());
    for (const std::string& out : packed_) sum.Bytes(out.data(), out.size());

    namespace fs = std::filesystem;
    const fs::path path = CachePath();
    // The process number keeps two games that share a cache from writing to the same temporary
    // file.
    const fs::path temp = path.string() + "." + std::to_string(::getpid()) + ".tmp";
    {
        // The block closes the stream, so everything buffered has been handed over before the
        // rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const auto headerSize = static_cast<std::uint32_t>(w.out.size());
        out.write(kCacheMagic, sizeof kCacheMagic);
        out.write(reinterpret_cast<const char*>(&headerSize), sizeof headerSize);
        out.write(w.out.data(), static_cast<std::streamsize>(w.out.size()));
        for (const std::string& page : packed_) out.write(page.data(), static_cast<std::streamsize>(page.size()));
        out.write(reinterpret_cast<const char*>(&sum.h), sizeof sum.h);
        if (!out) {
            Log::Warning("UI: could not write the sprite cache " + temp.string());
            std::error_code ec;
            fs::remove(temp, ec);
            return;
        }
    }
    std::error_code ec;
    // Renaming within one folder replaces the old cache in one step, so another process finds
    // either the old file or the whole new one. A failure is only logged, as the pages in memory
    // do not depend on it.
    fs::rename(temp, path, ec);
    if (ec) {
        Log::Warning("UI: could not write the sprite cache " + path.string() + ": " + ec.message());
        fs::remove(temp, ec);
    }
}

// Throws for a page number out of range. The pixels stay in memory until ReleasePixels is called
// for the page.
const ImagePage& SpriteAtlas::PagePixels(int page) {
    auto& pages = packer_.Pages();
    ImagePage& p = pages.at(page);
    // Either the pixels are already here or there is no compressed copy to make them from.
    if (!p.rgba.empty() || page >= static_cast<int>(packed_.size())) return p;
    // The whole page is zeroed first because the rows below the last drawn one were never stored.
    p.rgba.assign(static_cast<std::size_t>(p.width) * p.height * 4, 0);
    const std::size_t used = static_cast<std::size_t>(p.width) * rows_[page] * 4;
    if (used == 0) return p;
    const std::string& in = packed_[page];
    const std::size_t got = ZSTD_decompress(p.rgba.data(), used, in.data(), in.size());
    // Checked when read; only memory going bad could fail here, and an empty page is what a failure shows.
    if (ZSTD_isError(got) || got != used) {
        Log::Error("UI: sprite page " + std::to_string(page) + " could not be unpacked");
        std::fill(p.rgba.begin(), p.rgba.end(), 0);
    }
    return p;
}

void SpriteAtlas::ReleasePixels(int page) {
    auto& pages = packer_.Pages();
    if (page < 0 || page >= static_cast<int>(pages.size())) return;
    // Only pages that can be unpacked again.
    if (page >= static_cast<int>(packed_.size())) return;
    pages[page].rgba.clear();
    // clear alone would keep the memory reserved.
    pages[page].rgba.shrink_to_fit();
}

// Also true for a page from the cache that has not been unpacked yet; false for a number out of
// range.
bool SpriteAtlas::PixelsReleased(int page) const {
    const auto& pages = packer_.Pages();
    return page >= 0 && page < static_cast<int>(pages.size()) && pages[page].rgba.empty();
}

// Does its work once after each Load. It gives false when the SVG library is needed but missing,
// or when a sprite could not be drawn.
bool SpriteAtlas::Rasterize() {
    if (rasterized_) return true;
    rasterized_ = true;
    CachedPages cached;
    if (reading_.valid()) {
        // Waits for the background read if it is still running, and leaves reading_ empty for a
        // later Load.
        cached = reading_.get();
    } else {
        cached.key = CacheKey();
        cached.read = ReadCacheFile(cached.key, cached);
    }
    const std::uint64_t key = cached.key;
    if (cached.read && UseCache(std::move(cached))) {
        fromCache_ = true;
        return true;
    }
    fromCache_ = false;
    const SvgLibrary* svg = SvgLibrary::Get();
    if (!svg) return false;
    // Clears places that a refused cache may have set. Whatever finds no room below keeps -1.
    for (auto& [name, e] : entries_) e.page = -1;
    placeholder_.page = -1;
    packer_ = PagePacker(kPageSize, kMaxPageSize, 4, kFit);
    packed_.clear();
    rows_.clear();
    bool allGood = true;
    // Each group, then the rest, tallest first (which packs the shelves tightly): sprites shown together
    // share pages, and the rest fill what room the groups left.
    std::vector<Entry*> order;
    const auto tallestFirst = [&order](std::size_t from) {
        // Sorts only from the given position on, so the groups already in the list stay ahead.
        // Being stable, it keeps sprites of equal height in the order they were added.
        std::stable_sort(order.begin() + static_cast<long>(from), order.end(),
                         [](Entry* a, Entry* b) { return a->size.y > b->size.y; });
    };
    const auto taken = [&order](const Entry* e) { return std::find(order.begin(), order.end(), e) != order.end(); };
    for (const auto& group : groups_) {
        const std::size_t from = order.size();
        // A sprite named in several groups goes with the first of them.
        for (const std::string& name : group)
            if (auto it = entries_.find(name); it != entries_.end() && !taken(&it->second))
                order.push_back(&it->second);
        tallestFirst(from);
    }
    const std::size_t rest = order.size();
    for (auto& [name, e] : entries_)
        if (!taken(&e)) order.push_back(&e);
    order.push_back(&placeholder_);
    tallestFirst(rest);
    for (Entry* e : order) {
        float scale = kRasterScale;
        // 1920 by 1080 would be 2880 wide at 1.5, so the scale drops to 2040 / 1920 = 1.0625 and
        // it is drawn at 2040 by 1148.
        scale = std::min(scale, kMaxRaster / std::max(e->size.x, e->size.y));
        const int w = std::max(1, static_cast<int>(std::ceil(e->size.x * scale)));
        const int h = std::max(1, static_cast<int>(std::ceil(e->size.y * scale)));
        cairo_surface_t* surface = svg->cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = svg->cairo_create(surface);
        bool ok = true;
        if (e->file.empty()) {
            DrawPlaceholder(svg, cr, w, h);
        } else {
            GError* gerror = nullptr;
            RsvgHandle* handle = svg->rsvg_handle_new_from_file(e->file.c_str(), &gerror);
            // The SVG is fitted to the rounded pixel size, whatever size it states itself.
            RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
            ok = handle && svg->rsvg_handle_render_document(handle, cr, &viewport, &gerror);
            if (!ok) {
                Log::Error("UI: sprite " + e->file +
                           " could not be drawn: " + (gerror ? gerror->message : "unknown error"));
                // Covers the entire surface, including anything drawn before the error. The sprite
                // still gets a place, but no cache is written, so the next run tries the file
                // again.
                DrawPlaceholder(svg, cr, w, h);
                allGood = false;
            }
            if (gerror) svg->g_error_free(gerror);
            if (handle) svg->g_object_unref(handle);
        }
        svg->cairo_destroy(cr);
        int px = 0, py = 0;
        const int page = packer_.Place(w, h, px, py);
        if (page >= 0) {
            ImagePage& p = packer_.Pages()[page];
            Blit(svg, surface, p, px, py);
            // A picture 96 wide placed at px = 4 on a page of 1024 has u from 4.5 / 1024 to 99.5 /
            // 1024.
            e->page = page;
            // Half a pixel in from the edges: stretched sprites must not blend with their neighbours.
            e->uv = {(px + 0.5f) / p.width, (py + 0.5f) / p.height, (px + w - 0.5f) / p.width,
                     (py + h - 0.5f) / p.height};
        }
        svg->cairo_surface_destroy(surface);
    }
    // Pack comes first in the condition because it has to run even when a sprite failed; only the
    // writing depends on both.
    if (Pack() && allGood) WriteCache(key);
    return allGood;
}

}  // namespace engine::ui
