// The landing grades told apart without colour vision: by word, by shape, and by lightness.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "gameplay/Player.h"
#include "i18n/Lang.h"
#include "tests/gameplay/LevelRun.h"
#include "tests/gameplay/NullAudio.h"
#include "ui/comfort/GradeMarks.h"
#include "ui/level/MenuManager.h"

namespace {

// Dichromat vision simulated on linear RGB (Machado, Oliveira and Fernandes 2009, severity 1), rows.
struct Vision {
    const char* name;
    float m[3][3];
};
constexpr Vision kVisions[] = {
    {"typical", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"protanopia", {{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f},
                    {-0.003882f, -0.048116f, 1.051998f}}},
    {"deuteranopia", {{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f},
                      {-0.011820f, 0.042940f, 0.968881f}}},
    {"tritanopia", {{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f},
                    {0.004733f, 0.691367f, 0.303900f}}},
};

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// Relative luminance of an sRGB colour as the vision sees it: all that is left without hue.
float SeenLuminance(const Vision& v, glm::vec4 srgb) {
    const float rgb[3] = {Linear(srgb.r), Linear(srgb.g), Linear(srgb.b)};
    const float weights[3] = {0.2126f, 0.7152f, 0.0722f};
    float y = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float c = 0.0f;
        for (int j = 0; j < 3; ++j) c += v.m[i][j] * rgb[j];
        y += weights[i] * std::clamp(c, 0.0f, 1.0f);
    }
    return y;
}

}  // namespace

TEST(GradeCues, OkGoodAndPerfectStayApartWithoutColourVision) {
    const char* fonts[] = {"GradeOK", "GradeGood", "GradePerfect"};
    const char* words[] = {"OK", "GOOD", "PERFECT"};
    if (!Lang::Initialised()) Lang::Init();
    for (const char* lang : {"en", "fr", "de", "es", "ar"}) {
        Lang::currentLang = lang;
        std::set<std::string> texts;
        for (const char* w : words) texts.insert(Lang::Get(w).value_or(""));
        EXPECT_EQ(texts.size(), 3u) << lang;  // the word differs
    }
    Lang::currentLang = "en";
    std::set<int> marks;
    for (const char* f : fonts) marks.insert(GradeMarks::Marks(f));
    EXPECT_EQ(marks, (std::set<int>{1, 2, 3}));  // the shape differs: one, two, three stars a side

    // And the letters' fill (the bottom of their gradient) still differs in lightness, grade against grade,
    // for every kind of dichromacy: what is left of a colour without its hue.
    for (const Vision& v : kVisions) {
        for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b) {
                const auto& sa = engine::ui::Fonts::Get(fonts[a])->Style();
                const auto& sb = engine::ui::Fonts::Get(fonts[b])->Style();
                const float fill = std::abs(SeenLuminance(v, sa.bottom) - SeenLuminance(v, sb.bottom));
                EXPECT_GE(fill, 0.09f) << v.name << " " << fonts[a] << " " << fonts[b];
            }
    }
}


TEST(GradeCues, TheHudShowsOneTwoOrThreeStarsEitherSideOfTheWord) {
    NullAudio audio;
    LevelRun run("../../gameplay/flat.json");
    ASSERT_EQ(run.problem, "");
    MenuManager& hud = run.hud();
    run.StartRun();
    engine::Transform* holder = hud.labelPlaquage->transform().Parent()->Find("GradeMarks");
    ASSERT_TRUE(holder);
    auto* marks = holder->gameObject()->GetComponent<GradeMarks>();
    ASSERT_TRUE(marks);
    ASSERT_TRUE(holder->gameObject()->ActiveInHierarchy());
    for (int grade : {Player::kOk, Player::kGood, Player::kPerfect}) {
        hud.SetLabelPlaquage(grade);
        run.Frames(3);
        const float half = hud.labelPlaquage->PrintedSize().x * 0.5f;
        for (const auto* side : {&marks->left, &marks->right}) {
            int shown = 0;
            for (const auto& mark : *side)
                if (mark->IsEnabled()) {
                    ++shown;
                    EXPECT_GT(std::abs(mark->transform().LocalPosition().x), half);  // beside the word, not on it
                    EXPECT_FLOAT_EQ(mark->alpha, hud.labelPlaquage->alpha);
                }
            EXPECT_EQ(shown, grade + 1);
        }
    }
}
