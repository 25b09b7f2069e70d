#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/LabelBoxes.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/Widget.h"
#include "i18n/Lang.h"
#include "tests/gameplay/LevelRun.h"

namespace {

using engine::ui::Label;
using engine::ui::LabelBox;
using engine::ui::LabelBoxes;
using engine::ui::UIRoot;

struct Screen {
    Screen(int w, int h) { UIRoot::SetScreenSize(w, h); }
    ~Screen() { UIRoot::SetScreenSize(1280, 720); }
};
struct Language {
    explicit Language(const std::string& code) { Lang::currentLang = code; }
    ~Language() { Lang::currentLang = "en"; }
};

std::string Text(const std::string& key) {
    return Lang::Get(key).value_or(key);
}

// The longest objective the banner may have to show in the current language.
std::string LongestObjective() {
    std::vector<std::string> texts = {Text("Land") + " 10 " + Text("TricksCorrectly"),
                                      Text("Get") + " 100 " + Text("Cupcakes"),
                                      Text("GetScore") + " 20000",
                                      Text("DoItInLessThan") + " 1:05:50",
                                      Text("Grind") + " 10 " + Text("Rails"),
                                      Text("GetCombo") + " 10"};
    for (const auto& [key, text] : *Lang::TableOf(Lang::currentLang))
        if (key.size() > 4 && key[0] == 'M' && key.find("obj") != std::string::npos) texts.push_back(text);
    std::string longest;
    for (const std::string& t : texts)
        if (t.size() > longest.size()) longest = t;
    return longest;
}

Label* At(const std::string& path) {
    engine::GameObject* go = engine::Engine::Current().ActiveScene().Find("UI Root/" + path, true);
    return go ? go->GetComponent<Label>() : nullptr;
}

// Every label the HUD can show at once, each with the longest text and the largest size it can reach in a
// run, shown together; the banner hanging down. None may leave the screen or touch another.
std::vector<std::string> WorstCaseProblems() {
    const struct {
        const char* path;
        std::string text;
        int size;  // 0: as built
    } worst[] = {
        {"HUD/TotalScore/Label", "888888", 175},
        {"HUD/LabelCupcake", "888", 0},
        {"HUD/Timer", "8:88:88", 0},
        {"HUD/TopCenter/CollectablePanel/ObjCount", "88", 0},
        {"HUD/TopCenter/CollectablePanel/ObjCountTotal", " / 88", 0},
        {"HUD/LabelScore", "88888", 0},
        {"HUD/LabelPlaquage", Text("PERFECT"), 72},
        {"HUD/LabelMult", "x1.25", 72},
        {"HUD/LabelComboTxt", "COMBO", 66},
        {"HUD/LabelCombo", "x88", 66},
        {"TricksLabel",
         "..." + Text("360Flip") + " + " + Text("Bicycle") + " + " + Text("Kickflip") + " + " +
             Text("360Flip"),
         0},
        {"MiniPanelObj/Label", LongestObjective(), 0},
        {"MusicLabel", "Musique/music_08", 0},
    };
    for (const auto& w : worst) {
        Label* l = At(w.path);
        if (!l) continue;
        l->text = w.text;
        l->alpha = 1.0f;
        if (w.size) l->fontSize = w.size;
        l->transform().SetLocalScale(glm::vec3(1.0f));
    }
    if (engine::GameObject* banner =
            engine::Engine::Current().ActiveScene().Find("UI Root/MiniPanelObj", true))
        banner->transform().SetLocalPosition({0.0f, 320.0f, 0.0f});
    std::vector<std::string> problems = LabelBoxes::Problems(LabelBoxes::Visible(), UIRoot::ScreenSize());
    // The landed score takes the running score's place (they are never shown together): on its own, at the
    // top of its elastic swell.
    At("HUD/LabelScore")->alpha = 0.0f;
    Label* final = At("HUD/LabelFinalScore");
    final->text = "88888";
    final->fontSize = 135;
    final->alpha = 1.0f;
    for (const std::string& p : LabelBoxes::Problems(LabelBoxes::Visible(), UIRoot::ScreenSize()))
        problems.push_back(p);
    return problems;
}

// Every window shape (wide, 4:3, 3:2, very wide, portrait) in every language, in a level with the
// special-item counter (M1N13's batteries).
TEST(HudLayout, NoLabelLeavesTheScreenOrTouchesAnotherAtAnyShapeOrLanguage) {
    const struct { int w, h; } sizes[] = {{1280, 720}, {1024, 768}, {1200, 800}, {2560, 1080}, {720, 1280}};
    for (const auto& size : sizes) {
        for (const char* lang : {"en", "fr", "de", "es", "ar"}) {
            Screen screen(size.w, size.h);
            Language language(lang);
            LevelRun run("../../../content/levels/M1N13.json");
            ASSERT_EQ(run.problem, "");
            run.StartRun();
            run.Frames(30);
            for (const std::string& p : WorstCaseProblems())
                ADD_FAILURE() << size.w << "x" << size.h << " " << lang << ": " << p;
        }
    }
}

// Where every HUD part that follows the screen's shape stands, and how wide the fitted ones are.
std::vector<std::string> HudPlaces() {
    std::vector<std::string> places;
    for (const char* path :
         {"HUD/TotalScore", "HUD/LabelCupcake", "HUD/Timer", "HUD/PauseButton", "HUD/PushButton",
          "HUD/JumpButton", "HUD/LabelComboTxt", "HUD/LabelCombo", "HUD/ParticleCombo", "TricksLabel",
          "MiniPanelObj/Back", "MiniPanelObj/Label", "MiniPanelObj/Tick"}) {
        engine::GameObject* go =
            engine::Engine::Current().ActiveScene().Find(std::string("UI Root/") + path, true);
        if (!go) {
            places.push_back(std::string(path) + " missing");
            continue;
        }
        const glm::vec3 p = go->transform().LocalPosition();
        const auto* w = go->GetComponent<engine::ui::Widget>();
        places.push_back(std::string(path) + " " + std::to_string(p.x) + "," + std::to_string(p.y) + " w" +
                         std::to_string(w ? w->width : -1));
    }
    return places;
}

// A window that changes shape during a level: the HUD is laid out again, as if the level had been made at
// the new shape, and nothing overlaps or leaves the screen.
TEST(HudLayout, ReLaidOutWhenTheWindowChangesShape) {
    const struct { int w, h; } sizes[] = {{1024, 768}, {2560, 1080}, {1200, 800}, {720, 1280}, {1280, 720}};
    for (const char* lang : {"en", "ar"}) {
        Language language(lang);
        std::vector<std::vector<std::string>> built;
        for (const auto& size : sizes) {
            Screen screen(size.w, size.h);
            LevelRun run("../../../content/levels/M1N13.json");
            ASSERT_EQ(run.problem, "");
            built.push_back(HudPlaces());
        }
        LevelRun run("../../../content/levels/M1N13.json");
        ASSERT_EQ(run.problem, "");
        run.StartRun();
        run.Frames(10);
        for (std::size_t i = 0; i < std::size(sizes); ++i) {
            Screen screen(sizes[i].w, sizes[i].h);
            run.Frames(2);
            EXPECT_EQ(HudPlaces(), built[i]) << sizes[i].w << "x" << sizes[i].h << " " << lang;
            At("HUD/LabelFinalScore")->alpha = 0.0f;  // shown by the last check
            for (const std::string& p : WorstCaseProblems())
                ADD_FAILURE() << "resized to " << sizes[i].w << "x" << sizes[i].h << " " << lang << ": " << p;
        }
    }
}

// The batteries' counter shows a drawn picture (its edges stay smooth at any size), tilted as the other
// icons.
TEST(HudLayout, TheBatteryCounterShowsADrawnIcon) {
    LevelRun run("../../../content/levels/M1N13.json");
    ASSERT_EQ(run.problem, "");
    engine::GameObject* holder = engine::Engine::Current().ActiveScene().Find(
        "UI Root/HUD/TopCenter/CollectablePanel/AssetToCollect", true);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->transform().ChildCount(), 1);
    engine::GameObject* icon = holder->transform().GetChild(0)->gameObject();
    auto* sprite = icon->GetComponent<engine::ui::Sprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->spriteName, "item_battery");
    EXPECT_TRUE(engine::ui::SpriteAtlas::Instance().Has("item_battery"));
    EXPECT_NEAR(icon->transform().LocalEulerAngles().z, 330.0f, 0.01f);  // leaning right, as the others
}

// Windows beyond the laid-out shapes show the nearest one whole, centred between bars.
TEST(HudLayout, NarrowAndVeryWideWindowsAreBarredNotCut) {
    const struct {
        int w, h;
        glm::ivec2 screen, origin;
    } cases[] = {{1280, 720, {1280, 720}, {0, 0}},     {1024, 768, {1024, 768}, {0, 0}},
                 {720, 1280, {720, 540}, {0, 370}},    {800, 800, {800, 600}, {0, 100}},
                 {3440, 1000, {2333, 1000}, {553, 0}}, {2520, 1080, {2520, 1080}, {0, 0}}};
    for (const auto& c : cases) {
        Screen screen(c.w, c.h);
        EXPECT_EQ(UIRoot::ScreenSize(), c.screen) << c.w << "x" << c.h;
        EXPECT_EQ(UIRoot::ScreenOrigin(), c.origin) << c.w << "x" << c.h;
        EXPECT_GE(UIRoot::Aspect(), UIRoot::kMinAspect - 1e-3f);
        EXPECT_LE(UIRoot::Aspect(), UIRoot::kMaxAspect + 1e-3f);
        EXPECT_EQ(UIRoot::WindowToScreen(glm::vec2(c.origin) + glm::vec2(5, 7)), glm::vec2(5, 7));
    }
}

}  // namespace
