#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EndScreenRun.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/LabelBoxes.h"
#include "engine/ui/UIInput.h"
#include "ui/level/MenuManager.h"

namespace {

using engine::ui::UIRoot;

struct Size {
    int w, h;
};
std::string Name(Size s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h);
}

// Where every part of the end screen stands and how big it is, the layers over the whole screen included.
void PlacesBelow(engine::GameObject& go, std::vector<std::string>& places) {
    const glm::vec3 p = go.transform().LocalPosition();
    std::string place = engine::ui::PathOf(go) + " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                        std::to_string(p.z);
    if (const auto* w = go.GetComponent<engine::ui::Widget>())
        place += " " + std::to_string(w->width) + "x" + std::to_string(w->height);
    if (const auto* m = go.GetComponent<engine::MeshRenderer>(); m && m->mesh)
        place +=
            " mesh " + std::to_string(m->mesh->BoundsMin().x) + ".." + std::to_string(m->mesh->BoundsMax().x);
    places.push_back(place);
    for (int i = 0; i < go.transform().ChildCount(); ++i)
        PlacesBelow(*go.transform().GetChild(i)->gameObject(), places);
}
std::vector<std::string> Places(const EndScreenRun& run) {
    std::vector<std::string> places;
    for (const char* root : {"EndLevelUI", "PauseMenuHUD/Dim", "ChangeMode/DarkScreen", "LoadingScreen/Back"})
        if (engine::GameObject* go = run.Find(root)) PlacesBelow(*go, places);
    return places;
}

// Starts the run from the start menu, as a player does.
void Start(EndScreenRun& run) {
    ASSERT_TRUE(run.RunUntil([] { return R::get->menu->onWaitAfterObjectives; }));
    run.Press(engine::Key::W);
    ASSERT_TRUE(run.main().onPlay);
}

// Shows the end screen (a win or a crash) and lets its panels come in.
void End(EndScreenRun& run, bool win) {
    win ? run.Win() : run.Crash();
    run.Seconds(2.5f);
}

// A level started at one shape and resized through the others shows its end screens as if the level had been
// made at the last shape: every part in the same place, and no text off the screen or over another.
TEST(EndScreenLayout, FollowsTheWindowWhenItChangesShapeDuringALevel) {
    const Size sizes[] = {{1280, 720}, {1024, 768}, {2560, 1080}, {720, 1280}};
    constexpr int kShapes = static_cast<int>(std::size(sizes));
    for (const char* lang : {"en", "ar"}) {
        for (bool win : {true, false}) {
            for (int last = 0; last < kShapes; ++last) {
                const Size at = sizes[last];
                const std::string what = Name(at) + " " + lang + (win ? " win" : " crash");
                std::vector<std::string> fresh;
                {
                    EndScreenRun run({.lang = lang});
                    ASSERT_EQ(run.problem, "");
                    UIRoot::SetScreenSize(at.w, at.h);
                    engine::Engine::Current().LoadScene(engine::SceneManager::GetActiveSceneName());
                    Start(run);
                    End(run, win);
                    fresh = Places(run);
                }
                EndScreenRun run({.lang = lang});  // made at 16:9
                ASSERT_EQ(run.problem, "");
                Start(run);
                for (int k = 1; k <= kShapes; ++k) {  // every shape, the last one last
                    const Size s = sizes[(last + k) % kShapes];
                    UIRoot::SetScreenSize(s.w, s.h);
                    run.Frames(2);
                }
                End(run, win);
                EXPECT_EQ(Places(run), fresh) << what;
                for (const std::string& p : engine::ui::LabelBoxes::Problems(
                         engine::ui::LabelBoxes::Visible(), UIRoot::ScreenSize()))
                    ADD_FAILURE() << what << ": " << p;
                UIRoot::SetScreenSize(1280, 720);
            }
        }
    }
}

// The screen already shown when the window changes shape is placed again too.
TEST(EndScreenLayout, ShownScreenFollowsTheWindow) {
    const Size sizes[] = {{1024, 768}, {2560, 1080}, {720, 1280}, {1280, 720}};
    EndScreenRun run({});
    ASSERT_EQ(run.problem, "");
    Start(run);
    End(run, true);
    for (Size s : sizes) {
        UIRoot::SetScreenSize(s.w, s.h);
        run.Frames(2);
        for (const std::string& p :
             engine::ui::LabelBoxes::Problems(engine::ui::LabelBoxes::Visible(), UIRoot::ScreenSize()))
            ADD_FAILURE() << Name(s) << ": " << p;
    }
    UIRoot::SetScreenSize(1280, 720);
}

}  // namespace
