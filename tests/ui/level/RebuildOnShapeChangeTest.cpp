#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/UIRoot.h"
#include "ui/level/RebuildOnShapeChange.h"

using engine::ui::UIRoot;

// A screen built for one shape is built again, once, when the window takes another; a frame at the same
// shape, or a resize that keeps the shape, builds nothing; a screen not ready waits until it is.
TEST(RebuildOnShapeChange, BuildsTheScreenAgainOnlyWhenTheShapeChanges) {
    engine::Time::Reset();
    UIRoot::SetScreenSize(1280, 720);
    int builds = 0;
    bool busy = false;  // a spin under way
    engine::Engine engine;
    engine.RegisterScene("Screen", [&](engine::Scene& scene) {
        ++builds;
        auto* rebuild = UIRoot::Create(scene)->AddComponent<RebuildOnShapeChange>();
        rebuild->ready = [&busy] { return !busy; };
        rebuild->Apply();
    });
    engine.LoadScene("Screen");
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02);
    };
    frames(3);
    EXPECT_EQ(builds, 1);
    UIRoot::SetScreenSize(1920, 1080);  // the same shape, larger
    frames(3);
    EXPECT_EQ(builds, 1);
    busy = true;
    UIRoot::SetScreenSize(1024, 768);
    frames(3);
    EXPECT_EQ(builds, 1);  // waits for the spin
    busy = false;
    frames(3);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Screen");
    UIRoot::SetScreenSize(1280, 720);
}
