#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "EndScreenRun.h"
#include "engine/platform/ArabicShaper.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/LabelBoxes.h"
#include "ui/level/MenuNavigation.h"

namespace {

using engine::ui::UIRoot;

// A rectangle on screen, in pixels: minX, minY, maxX, maxY.
using Rect = glm::vec4;

Rect Union(Rect a, glm::vec2 p) {
    return {std::min(a.x, p.x), std::min(a.y, p.y), std::max(a.z, p.x), std::max(a.w, p.y)};
}
constexpr Rect kEmpty{1e30f, 1e30f, -1e30f, -1e30f};

UIRoot& Root() {
    return *UIRoot::All().front();
}

Rect WidgetRect(const EndScreenRun& run, const std::string& path) {
    Rect r = kEmpty;
    engine::GameObject* go = run.Find(path);
    if (!go) return r;
    for (const glm::vec3& c : go->GetComponent<engine::ui::Widget>()->WorldCorners())
        r = Union(r, Root().WorldToScreen(c));
    return r;
}

// Where the winner's figure is drawn, and how near the camera its nearest and farthest parts are.
struct Figure {
    Rect rect = kEmpty;
    float nearZ = 1e30f, farZ = -1e30f;
};
Figure WinnerFigure(const EndScreenRun& run) {
    Figure f;
    for (engine::MeshRenderer* m :
         run.Find("EndLevelUI/WinnerRufus")->GetComponentsInChildren<engine::MeshRenderer>()) {
        if (!m->mesh || !m->IsActiveAndEnabled()) continue;
        const glm::mat4 toWorld = m->transform().LocalToWorld();
        const glm::vec3 lo = m->mesh->BoundsMin(), hi = m->mesh->BoundsMax();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
            const glm::vec3 world = glm::vec3(toWorld * glm::vec4(corner, 1.0f));
            f.rect = Union(f.rect, Root().WorldToScreen(world));
            f.nearZ = std::min(f.nearZ, world.z);
            f.farZ = std::max(f.farZ, world.z);
        }
    }
    return f;
}

bool Overlap(Rect a, Rect b) {
    return std::min(a.z, b.z) > std::max(a.x, b.x) && std::min(a.w, b.w) > std::max(a.y, b.y);
}

// The figure on the win and crash screens is big (over a third of the screen's height), wholly on screen,
// clear of the score, cupcakes and objectives panels, and in front of the night behind the screen; in
// Arabic it stands at the place the scene gives for Arabic (its panels are not mirrored).
TEST(EndScreenLook, WinnerBigInFrontAndClearOfThePanels) {
    EXPECT_EQ(EndGameUI{}._rufusPlaceArabic, glm::vec3(-1000.0f, -120.0f, -182.0f));
    for (const char* lang : {"en", "ar"}) {
        for (bool win : {true, false}) {
            EndScreenRun run({.lang = lang});
            if (!win) {
                // The narrow layout too.
                engine::ui::UIRoot::SetScreenSize(1024, 768);
                engine::Engine::Current().LoadScene(engine::SceneManager::GetActiveSceneName());
            }
            win ? run.Win() : run.Crash();
            run.Seconds(2.5f);
            const Figure f = WinnerFigure(run);
            const glm::vec2 screen(UIRoot::ScreenSize());
            const std::string what = std::string(lang) + (win ? " win" : " crash");
            EXPECT_GT(f.rect.w - f.rect.y, screen.y / 3.0f) << what;
            EXPECT_GE(f.rect.x, 0.0f) << what;
            EXPECT_GE(f.rect.y, 0.0f) << what;
            EXPECT_LE(f.rect.z, screen.x) << what;
            EXPECT_LE(f.rect.w, screen.y) << what;
            for (const char* panel :
                 {"EndLevelUI/ScorePanel", "EndLevelUI/CupcakesAndTimePanel", "EndLevelUI/ObjectivesPanel"})
                EXPECT_FALSE(Overlap(f.rect, WidgetRect(run, panel))) << what << " " << panel;
            // The night is drawn behind the figure, as a 3D layer; the widget that fades it draws nothing.
            engine::GameObject* night = run.Find("EndLevelUI/Night");
            ASSERT_TRUE(night) << what;
            EXPECT_GT(night->transform().Position().z, f.farZ) << what;
            EXPECT_NEAR(night->GetComponent<engine::MeshRenderer>()->material.color.a, 0.85f, 1e-3f) << what;
            EXPECT_EQ(run.Find("EndLevelUI/Background")->GetComponent<engine::ui::Widget>()->FinalAlpha(),
                      0.0f);
            if (std::string(lang) == "ar")
                EXPECT_EQ(run.Find("EndLevelUI/WinnerRufus")->transform().LocalPosition(),
                          run.ui()._rufusPlaceArabic);
            engine::ui::UIRoot::SetScreenSize(1280, 720);
        }
    }
}

// The objective texts stay inside their pills (clear of their borders and of the stars), also mirrored in
// Arabic and in the longest language.
TEST(EndScreenLook, ObjectiveTextsInsideTheirPills) {
    for (const char* lang : {"en", "de", "ar"}) {
        EndScreenRun run({.lang = lang});
        run.Meet({0});
        run.Win();
        run.Seconds(2.5f);
        for (int k = 1; k <= 3; ++k) {
            const std::string row = "EndLevelUI/ObjectivesPanel/Objectif" + std::to_string(k);
            engine::ui::Label* label = run.LabelAt(row + "/Label");
            ASSERT_TRUE(label);
            label->text = "Collect all the batteries of the whole level twice";
            Rect text;
            ASSERT_TRUE(engine::ui::LabelBoxes::Printed(*label, text)) << lang << " " << k;
            const Rect pill = WidgetRect(run, row);
            const std::string star = row + (k == 3 ? "/StarDisabeld" : "/StarDisabled");
            EXPECT_GE(text.x, pill.x + 6.0f) << lang << " " << k;
            EXPECT_LE(text.z, pill.z - 6.0f) << lang << " " << k;
            EXPECT_GE(text.y, pill.y) << lang << " " << k;
            EXPECT_LE(text.w, pill.w) << lang << " " << k;
            EXPECT_FALSE(Overlap(text, WidgetRect(run, star))) << lang << " " << k;
        }
    }
}

// Texts keep clear of the rims of what they sit in: the offers' labels in German on the crash and win
// screens, the start menu's two-line objectives.
TEST(EndScreenLook, TextsClearOfTheirRims) {
    for (bool win : {false, true}) {
        EndScreenRun run({.lang = "de"});
        win ? run.Win() : run.Crash();
        run.Seconds(2.5f);
        const std::string offer = win ? "EndLevelUI/CupcakesAndTimePanel/WinPopUp"
                                      : "EndLevelUI/CupcakesAndTimePanel/LoosePopUp/BoutonKeepCupcakes";
        const std::string label = win ? "EndLevelUI/CupcakesAndTimePanel/WinPopUp/LabelTimerWin"
                                      : "EndLevelUI/CupcakesAndTimePanel/LoosePopUp/LabelTimerLoose";
        Rect text;
        ASSERT_TRUE(engine::ui::LabelBoxes::Printed(*run.LabelAt(label), text)) << label;
        const Rect button = WidgetRect(run, offer);
        // The pill inside the offer's picture leaves a tenth of the picture's width on either side.
        const float rim = (button.z - button.x) * 0.1f;
        EXPECT_GE(text.x, button.x + rim) << label;
        EXPECT_LE(text.z, button.z - rim) << label;
    }
    EndScreenRun run({.lang = "de"});
    run.Seconds(2.0f);
    for (int k = 1; k <= 3; ++k) {
        const std::string panel = "UI Root/ObjHUD/Obj" + std::to_string(k);
        engine::ui::Label* label = run.LabelAt(panel + "/Label");
        label->text = "Lande 5 Tricks mit SEHR GUT oder PERFEKT und sammle alle Cupcakes";
        Rect text;
        ASSERT_TRUE(engine::ui::LabelBoxes::Printed(*label, text));
        const Rect pill = WidgetRect(run, panel + "/Back");
        EXPECT_GE(text.y, pill.y + 0.12f * (pill.w - pill.y)) << k;
        EXPECT_LE(text.w, pill.w - 0.12f * (pill.w - pill.y)) << k;
    }
}

// The hand's key prompt, wherever the hand points on the win and crash screens, is on screen and clear of
// every other text, wide and narrow, in every language (its key names are the language's).
TEST(EndScreenLook, HandPromptClearOfTheOtherTexts) {
    const auto arabic = [](const char* s) {
        return engine::ArabicShaper::Shape(s, {.keepDiacritics = false});
    };
    const std::pair<const char*, std::string> prompts[] = {{"en", "Space / Enter"},
                                                           {"de", "Leertaste / Eingabe"},
                                                           {"fr", "Espace / Entrée"},
                                                           {"es", "Espacio / Intro"},
                                                           {"ar", arabic("إدخال") + " / " + arabic("مسافة")}};
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1024, 768)}) {
        for (const auto& [lang, expected] : prompts) {
            for (bool win : {true, false}) {
                EndScreenRun run({.lang = lang});
                engine::ui::UIRoot::SetScreenSize(size.x, size.y);
                engine::Engine::Current().LoadScene(engine::SceneManager::GetActiveSceneName());
                run.main().StartLevel();
                run.Frame();
                win ? run.Win() : run.Crash();
                run.Seconds(2.5f);
                run.Press(engine::Key::RightArrow);  // the keyboard is the device in hand
                MenuNavigation& nav = *run.ui().menuNavigationManager;
                for (std::size_t entry = 0; entry < nav.UiArray.size(); ++entry) {
                    if (!nav.UiArray[entry].button) continue;
                    nav.buttonSelected = static_cast<int>(entry);
                    nav.SetHandToSelectedPosition();
                    run.Frame();
                    const std::string what = std::to_string(size.x) + " " + lang + (win ? " win" : " crash") +
                                             " entry " + std::to_string(entry);
                    std::vector<engine::ui::LabelBox> boxes = engine::ui::LabelBoxes::Visible();
                    const auto prompt = std::find_if(boxes.begin(), boxes.end(), [](const auto& b) {
                        return b.path == "UI Root/EndLevelUI/Hand/KeyPrompt";
                    });
                    ASSERT_NE(prompt, boxes.end()) << what;
                    EXPECT_EQ(prompt->text, expected) << what;
                    for (const std::string& p :
                         engine::ui::LabelBoxes::Problems({*prompt}, UIRoot::ScreenSize()))
                        ADD_FAILURE() << what << ": " << p;
                    for (const auto& other : boxes)
                        if (&other != &*prompt)
                            EXPECT_FALSE(Overlap(prompt->rect, other.rect)) << what << ": " << other.path;
                }
                engine::ui::UIRoot::SetScreenSize(1280, 720);
            }
        }
    }
}

// Every window shape lays the screens out whole: no button of the HUD, the win screen or the crash screen
// is cut by the screen's edge.
TEST(EndScreenLook, EveryButtonOnScreenAtEveryShape) {
    const glm::ivec2 sizes[] = {{1280, 720}, {1024, 768}, {2560, 1080}, {720, 1280}};
    for (glm::ivec2 size : sizes) {
        for (int screen = 0; screen < 3; ++screen) {
            EndScreenRun run({});
            engine::ui::UIRoot::SetScreenSize(size.x, size.y);
            engine::Engine::Current().LoadScene(engine::SceneManager::GetActiveSceneName());
            run.main().StartLevel();
            run.Frame();
            if (screen == 1) run.Win();
            if (screen == 2) run.Crash();
            run.Seconds(2.5f);
            const glm::vec2 pixels(UIRoot::ScreenSize());
            for (engine::ui::Button* b : engine::Engine::Current()
                                             .ActiveScene()
                                             .Find("UI Root", true)
                                             ->GetComponentsInChildren<engine::ui::Button>()) {
                auto* w = b->gameObject()->GetComponent<engine::ui::Widget>();
                if (!w || !w->Visible() || w->FinalAlpha() < 0.05f) continue;
                if (b->transform().LossyScale().x == 0.0f) continue;
                Rect r = kEmpty;
                for (const glm::vec3& c : w->WorldCorners()) r = Union(r, Root().WorldToScreen(c));
                if (r.z - r.x < 1.0f) continue;
                const std::string what = std::to_string(size.x) + "x" + std::to_string(size.y) + " screen " +
                                         std::to_string(screen) + ": " + engine::ui::PathOf(*b->gameObject());
                EXPECT_GE(r.x, -1.0f) << what;
                EXPECT_GE(r.y, -1.0f) << what;
                EXPECT_LE(r.z, pixels.x + 1.0f) << what;
                EXPECT_LE(r.w, pixels.y + 1.0f) << what;
            }
            engine::ui::UIRoot::SetScreenSize(1280, 720);
        }
    }
}

}  // namespace
