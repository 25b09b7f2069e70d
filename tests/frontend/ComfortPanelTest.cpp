#include <string>

#include <gtest/gtest.h>

#include "engine/ui/LabelBoxes.h"
#include "tests/ui/level/EndScreenRun.h"

namespace {

// In Arabic the settings screen writes every number with the digits its percentages, the HUD and the map
// use (Latin ones), its texts' "50%" included.
TEST(ComfortPanel, ArabicNumbersInLatinDigitsLikeTheRestOfTheGame) {
    EndScreenRun run({.scene = "ComfortSettings", .lang = "ar"});
    ASSERT_TRUE(run.problem.empty()) << run.problem;
    run.Frames(3);
    bool percent = false, fifty = false;
    for (const engine::ui::LabelBox& box : engine::ui::LabelBoxes::Visible()) {
        for (char d = 0; d < 10; ++d)  // U+0660..U+0669
            EXPECT_EQ(box.text.find(std::string("\xD9") + static_cast<char>(0xA0 + d)), std::string::npos)
                << box.path << ": " << box.text;
        percent = percent || box.text == "100%";
        // In display order: after Arabic letters the sign goes to the number's left, as in any bidi text.
        fifty = fifty || box.text.find("%50") != std::string::npos;
    }
    EXPECT_TRUE(percent);
    EXPECT_TRUE(fifty);
}

}  // namespace
