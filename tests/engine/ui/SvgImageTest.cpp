/*
 * Renders a small square icon through a cache file and checks when that file is used and when it
 * is not. The steps build on each other: each call finds the cache the one before left, so their
 * order matters. Pixels show what was drawn, and the cache's write time shows whether it was
 * written again.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/SvgImage.h"

using engine::ui::SvgImage;
namespace fs = std::filesystem;

namespace {

void WriteSquare(const fs::path& file, const std::string& colour) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" height=\"8\" fill=\""
        << colour << "\"/></svg>\n";
}

}  // namespace

// The window's icon: drawn once, then read back without the SVG library; a changed SVG, another size or a
// cache cut short are drawn afresh.
TEST(SvgImageCache, DrawnOnceThenReadBackUntilTheSvgChanges) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("cupcake-icon-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path svg = root / "icon.svg", cache = root / "icon.cache";
    WriteSquare(svg, "#ff0000");

    std::string error;
    const auto drawn = SvgImage::RenderCached(svg, 16, 16, cache, &error);
    ASSERT_TRUE(drawn) << error;
    ASSERT_TRUE(fs::exists(cache));
    EXPECT_EQ(drawn->rgba[0], 255);
    EXPECT_EQ(drawn->rgba[2], 0);
    const auto kept = fs::last_write_time(cache);

    const auto again = SvgImage::RenderCached(svg, 16, 16, cache, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rgba, drawn->rgba);
    EXPECT_EQ(fs::last_write_time(cache), kept) << "read back, not written again";

    // Both colours have the same number of characters, so the SVG keeps its length and a cache
    // that compared only file sizes would miss the change.
    WriteSquare(svg, "#0000ff");
    const auto blue = SvgImage::RenderCached(svg, 16, 16, cache, &error);
    ASSERT_TRUE(blue);
    EXPECT_EQ(blue->rgba[0], 0);
    EXPECT_EQ(blue->rgba[2], 255);

    const auto larger = SvgImage::RenderCached(svg, 32, 32, cache, &error);
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->rgba.size(), 32u * 32u * 4u);

    fs::resize_file(cache, fs::file_size(cache) / 2);
    const auto whole = SvgImage::RenderCached(svg, 32, 32, cache, &error);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->rgba, larger->rgba);
    fs::remove_all(root);
}
