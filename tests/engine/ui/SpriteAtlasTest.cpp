#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"

using namespace engine;
using namespace engine::ui;

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string Svg(const std::string& rootAttributes, const std::string& colour) {
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes +
           " viewBox=\"0 0 10 8\"><rect width=\"10\" height=\"8\" fill=\"" + colour + "\"/></svg>\n";
}

class SpriteAtlasCache : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // The cache under test is the data folder's own, not one a test run shares.
        if (const char* shared = std::getenv("CUPCAKE_SPRITE_CACHE")) shared_ = shared;
        unsetenv("CUPCAKE_SPRITE_CACHE");
        root_ = fs::temp_directory_path() / ("cupcake-atlas-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "sprites");
        DataFolder::Set(root_ / "data");
        // "stroke-width" before "width": the size reader must take the whole attribute name.
        Write(root_ / "sprites" / "red.svg", Svg("stroke-width=\"3\" width=\"10px\" height=\"8\"", "#ff0000"));
        Write(root_ / "sprites" / "blue.svg", Svg("width=\"10\" height=\"8\"", "#0000ff"));
        // Units other than pixels are left to the SVG library.
        Write(root_ / "sprites" / "inch.svg", Svg("width=\"1in\" height=\"0.5in\"", "#00ff00"));
    }
    void TearDown() override {
        SpriteAtlas::Instance().Load((ContentPath() / "sprites").string());
        fs::remove_all(root_);
        if (!shared_.empty()) setenv("CUPCAKE_SPRITE_CACHE", shared_.c_str(), 1);
    }
    // A fresh load of the fixture's sprites, rasterised; answers whether the pages came from the cache.
    bool Start() {
        SpriteAtlas& atlas = SpriteAtlas::Instance();
        atlas.Load((root_ / "sprites").string());
        EXPECT_TRUE(atlas.Rasterize());
        return atlas.FromCache();
    }
    std::vector<std::uint8_t> Pixels() const {
        std::vector<std::uint8_t> rgba = SpriteAtlas::Instance().PagePixels(0).rgba;
        SpriteAtlas::Instance().ReleasePixels(0);
        return rgba;
    }

    fs::path root_;
    std::string shared_;
};

TEST_F(SpriteAtlasCache, SizesComeFromTheRootElement) {
    SpriteAtlas& atlas = SpriteAtlas::Instance();
    atlas.Load((root_ / "sprites").string());
    EXPECT_EQ(atlas.Get("red").size, glm::vec2(10, 8));
    EXPECT_EQ(atlas.Get("blue").size, glm::vec2(10, 8));
    // At the library's 90 dots an inch, as before the plain reader.
    EXPECT_NEAR(atlas.Get("inch").size.x, 90.0f, 0.01f);
    EXPECT_NEAR(atlas.Get("inch").size.y, 45.0f, 0.01f);
}

TEST_F(SpriteAtlasCache, RasterisedOnceThenReadBackDamagedOrStaleOnesRebuilt) {
    EXPECT_FALSE(Start()) << "no cache yet";
    ASSERT_TRUE(fs::exists(SpriteAtlas::CachePath()));
    const std::vector<std::uint8_t> drawn = Pixels();
    const glm::vec4 uv = SpriteAtlas::Instance().Get("red").uv;
    const int page = SpriteAtlas::Instance().Get("red").page;

    EXPECT_TRUE(Start());
    EXPECT_EQ(Pixels(), drawn);
    EXPECT_EQ(SpriteAtlas::Instance().Get("red").uv, uv);
    EXPECT_EQ(SpriteAtlas::Instance().Get("red").page, page);

    // One byte changed in the middle, then a file cut short, then one that is not a cache at all.
    const auto size = fs::file_size(SpriteAtlas::CachePath());
    {
        std::fstream f(SpriteAtlas::CachePath(), std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(size / 2));
        f.put('\x5a');
    }
    EXPECT_FALSE(Start()) << "damaged";
    EXPECT_EQ(Pixels(), drawn);
    EXPECT_TRUE(Start()) << "written anew";
    fs::resize_file(SpriteAtlas::CachePath(), size / 3);
    EXPECT_FALSE(Start()) << "cut short";
    Write(SpriteAtlas::CachePath(), "not a cache");
    EXPECT_FALSE(Start());
    EXPECT_EQ(Pixels(), drawn);

    // A sprite changed since: the cache is stale.
    EXPECT_TRUE(Start());
    Write(root_ / "sprites" / "blue.svg", Svg("width=\"10\" height=\"8\"", "#ffff00"));
    EXPECT_FALSE(Start());
    EXPECT_NE(Pixels(), drawn);
    EXPECT_TRUE(Start());
}

// Pages are held packed: a page's pixels are there while a texture is made from it, then go, and come back
// the same (the renderers' versions still hold), with or without the cache file.
TEST_F(SpriteAtlasCache, PagesUnpackedOnlyWhileWantedAndComeBackTheSame) {
    for (bool fromCache : {false, true}) {
        SCOPED_TRACE(fromCache);
        EXPECT_EQ(Start(), fromCache);
        SpriteAtlas& atlas = SpriteAtlas::Instance();
        ASSERT_EQ(atlas.Pages().size(), 1u);
        EXPECT_TRUE(atlas.PixelsReleased(0)) << "nothing drew yet";
        const int version = atlas.Pages().at(0).version;
        const std::vector<std::uint8_t> drawn = atlas.PagePixels(0).rgba;
        EXPECT_EQ(drawn.size(), std::size_t{1024} * 1024 * 4);
        EXPECT_FALSE(atlas.PixelsReleased(0));
        atlas.ReleasePixels(0);
        EXPECT_TRUE(atlas.PixelsReleased(0));
        fs::remove(SpriteAtlas::CachePath());
        EXPECT_EQ(atlas.PagePixels(0).rgba, drawn);
        EXPECT_EQ(atlas.Pages().at(0).version, version) << "renderers that uploaded it need nothing new";
        atlas.ReleasePixels(0);
        if (!fromCache) Start();  // writes the cache for the second round
    }
}

// Sprites of a group share pages ahead of the rest; a picture too large for a page opens a larger one.
TEST_F(SpriteAtlasCache, GroupsPackedFirstAndLargePicturesGetLargerPages) {
    Write(root_ / "sprites" / "wide.svg", Svg("width=\"900\" height=\"100\"", "#00ffff"));
    Write(root_ / "sprites" / "atlas.json", R"({"groups": [["blue"], ["wide", "missing"]]})");
    for (int i = 0; i < 3; ++i)
        Write(root_ / "sprites" / ("big" + std::to_string(i) + ".svg"),
              Svg("width=\"400\" height=\"400\"", "#808080"));
    Start();
    SpriteAtlas& atlas = SpriteAtlas::Instance();
    EXPECT_EQ(atlas.Get("blue").page, 0);
    EXPECT_EQ(atlas.Get("wide").page, 1) << "1350 pixels wide: a page of 2048 of its own";
    EXPECT_EQ(atlas.Pages().at(1).width, 2048);
    EXPECT_EQ(atlas.Pages().at(0).width, 1024);
    // The rest fill what the groups left, the large page included.
    EXPECT_EQ(atlas.Get("red").page, 0);
    int onLarge = 0;
    for (int i = 0; i < 3; ++i) onLarge += atlas.Get("big" + std::to_string(i)).page == 1;
    EXPECT_GT(onLarge, 0);
}

}  // namespace

// Sprites of many sizes go in the free rectangle that fits them closest: the room beside and under a large
// picture is used (shelves leave it empty), and no two pictures ever overlap or leave their page.
TEST(SpritePacking, FreeRectanglesFillTheRoomShelvesLeaveAndNeverOverlap) {
    struct Placed {
        int page, x, y, w, h;
    };
    const auto pack = [](PagePacker::Fit fit, const std::vector<std::pair<int, int>>& sizes,
                         std::vector<Placed>& placed) {
        PagePacker packer(1024, 2048, 4, fit);
        for (const auto& [w, h] : sizes) {
            Placed p{0, 0, 0, w, h};
            p.page = packer.Place(w, h, p.x, p.y);
            placed.push_back(p);
            const ImagePage& page = packer.Pages().at(p.page);
            EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + w <= page.width && p.y + h <= page.height);
        }
        return packer.Pages().size();
    };
    std::vector<std::pair<int, int>> sizes = {{700, 700}};
    for (int i = 0; i < 5; ++i) sizes.push_back({300, 300});
    std::vector<Placed> placed;
    EXPECT_EQ(pack(PagePacker::Fit::Shelves, sizes, placed), 2u);
    placed.clear();
    EXPECT_EQ(pack(PagePacker::Fit::ClosestFreeRectangle, sizes, placed), 1u) << "beside and under the 700";

    // A mix like the game's: a background, round buttons, wide panels, small icons.
    sizes = {{2040, 1147}, {768, 768}, {600, 600}, {477, 239}, {375, 300}, {24, 24}};
    for (int i = 0; i < 40; ++i) sizes.push_back({150 + (i * 37) % 240, 120 + (i * 53) % 270});
    placed.clear();
    pack(PagePacker::Fit::ClosestFreeRectangle, sizes, placed);
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed &a = placed[i], &b = placed[j];
            const bool apart = a.page != b.page || a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y ||
                               b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j << " overlap";
        }
}

// Read ahead on its own thread, the cache gives what a read at the first draw gives; a stale one read ahead
// is drawn anew all the same.
TEST_F(SpriteAtlasCache, CacheReadAheadGivesTheSamePages) {
    EXPECT_FALSE(Start());
    const std::vector<std::uint8_t> drawn = Pixels();
    const glm::vec4 uv = SpriteAtlas::Instance().Get("red").uv;
    SpriteAtlas& atlas = SpriteAtlas::Instance();
    for (bool stale : {false, true}) {
        SCOPED_TRACE(stale);
        atlas.Load((root_ / "sprites").string());
        if (stale) Write(root_ / "sprites" / "blue.svg", Svg("width=\"10\" height=\"8\"", "#ffff00"));
        atlas.StartReadingCache();
        EXPECT_EQ(atlas.Get("red").size, glm::vec2(10, 8)) << "sizes answer while the pages are read";
        EXPECT_TRUE(atlas.Rasterize());
        EXPECT_EQ(atlas.FromCache(), !stale);
        EXPECT_EQ(atlas.Get("red").uv, uv);
        if (!stale) EXPECT_EQ(Pixels(), drawn);
        if (stale) EXPECT_NE(Pixels(), drawn);
    }
}
