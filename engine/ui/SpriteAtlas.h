#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Font.h"

namespace engine::ui {

// The interface's pictures: every SVG in content/sprites/ is a sprite named after its file ("cupcake.svg" is
// "cupcake"), its natural size in virtual units being the SVG's own width and height.
// content/sprites/atlas.json may give a sprite a border (left, bottom, right, top), which stretches only its
// middle when it is drawn larger (panels, buttons), and lists groups of sprites that are shown together (a
// level's, the map's): each group is packed before the rest, so that a scene uploads few pages. Sizes are read
// at once; pixels are rendered into pages only when something draws, and kept in the data folder
// ("sprites.cache", keyed by a hash of the sprites, their borders, groups and the raster settings) for the
// next start; a cache that is stale or damaged is ignored and written anew ($CUPCAKE_SPRITE_CACHE, when
// set, names the file instead: one for a whole test run). Pages are held compressed and unpacked only for
// the moment their texture is made. An unknown name is logged once and drawn as a placeholder.
class SpriteAtlas {
public:
    struct Entry {
        std::string name;
        std::string file;
        glm::vec2 size{0.0f};    // natural size, virtual units
        glm::vec4 border{0.0f};  // left, bottom, right, top, virtual units
        int page = -1;
        glm::vec4 uv{0.0f};  // u0, v0 (top), u1, v1 (bottom)
    };

    static SpriteAtlas& Instance();

    bool Has(std::string_view name) const { return entries_.count(std::string(name)) > 0; }
    // The sprite, or the placeholder (logging the unknown name once).
    const Entry& Get(std::string_view name);
    const Entry& Placeholder() const { return placeholder_; }
    std::vector<std::string> Names() const;

    // Renders every sprite into pages (once), or reads them from the cache; returns false when some SVG could
    // not be rendered.
    bool Rasterize();
    bool Rasterized() const { return rasterized_; }
    // Reads and unpacks the cache on a thread of its own, for the next Rasterize to take: the pages are
    // ready by the time the first frame draws. Nothing of the atlas changes until then.
    void StartReadingCache();
    // Whether the pages came from the cache.
    bool FromCache() const { return fromCache_; }
    static std::filesystem::path CachePath();
    // Every page's size and version; a page's pixels are there only between PagePixels and ReleasePixels.
    const std::vector<ImagePage>& Pages() const { return packer_.Pages(); }
    // The page with its pixels, unpacked if they were let go.
    const ImagePage& PagePixels(int page);
    // Once a page is in a texture its pixels can go again (about 4 MB a page).
    void ReleasePixels(int page);
    bool PixelsReleased(int page) const;

    // Reloads the list from another folder (tests).
    void Load(const std::string& folder);

private:
    SpriteAtlas();
    // The cache's contents, read but not yet in use.
    struct CachedPages {
        std::uint64_t key = 0;
        bool read = false;
        std::map<std::string, std::pair<int, glm::vec4>> places;
        std::vector<ImagePage> pages;        // sizes only: pixels are unpacked when a texture is made
        std::vector<std::string> packed;     // each page's drawn rows, compressed
        std::vector<std::int32_t> rows;      // how many rows that is
    };

    std::uint64_t CacheKey() const;
    bool ReadCacheFile(std::uint64_t key, CachedPages& out) const;
    bool UseCache(CachedPages cached);
    // Compresses every page's drawn rows into packed_ and lets their pixels go.
    bool Pack();
    void WriteCache(std::uint64_t key) const;

    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<std::string> warned_;
    std::vector<std::vector<std::string>> groups_;
    Entry placeholder_;
    PagePacker packer_{0};
    // Each page's drawn rows, compressed, and how many rows that is (the rest of a page is empty).
    std::vector<std::string> packed_;
    std::vector<std::int32_t> rows_;
    bool rasterized_ = false;
    bool fromCache_ = false;
    std::future<CachedPages> reading_;
};

}  // namespace engine::ui
