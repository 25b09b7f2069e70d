/*
 * Runs small scene and UI behaviours in a real engine and checks the transforms and tweens they
 * leave behind. Each test gives Build a function that creates its objects and keeps pointers to
 * them, then lets game time pass with Run. The fixture owns the engine, so those pointers are good
 * until TearDown or until their object is destroyed.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "ui/level/TweenScaleRepeat.h"
#include "ui/level/TweenTransparenceRepeat.h"
#include "ui/level/UpAndDownButtonScale.h"
#include "ui/level/autoDestroyParticle.h"
#include "ui/level/billboardFacing.h"
#include "ui/level/skyFollow.h"

namespace {

using engine::GameObject;

class Behaviours : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is shared by the whole program; without the reset a test would start with the clock
        // left by the one before it.
        engine::Time::Reset();
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override { engine_.reset(); }
    void Build(std::function<void(engine::Scene&)> build) {
        engine_->RegisterScene("Test", std::move(build));
        engine_->LoadScene("Test");
    }
    // Frames of 0.01 s.
    void Run(float seconds) {
        // Adding 0.5 before the cut rounds to the nearest frame, so a product just under a whole
        // number loses none: 0.25 s gives 25.5, cut to 25 frames.
        const int n = static_cast<int>(seconds * 100.0f + 0.5f);
        for (int i = 0; i < n; ++i) engine_->Frame(0.01);
    }
    std::unique_ptr<engine::Engine> engine_;
};

// Pressed twice within its wait, the control comes back 0.3 s after the second press only.
TEST_F(Behaviours, ButtonBounceWaitsForTheLastPress) {
    UpAndDownButtonScale* bounce = nullptr;
    Build([&](engine::Scene& scene) {
        bounce = scene.CreateObject("Button")->AddComponent<UpAndDownButtonScale>();
    });
    bounce->DoScale();
    Run(0.2f);
    EXPECT_NEAR(bounce->transform().LocalScale().x, 1.25f, 1e-4f);
    bounce->DoScale();
    Run(0.25f);  // 0.45 s after the first press: the first wait would have ended
    EXPECT_NEAR(bounce->transform().LocalScale().x, 1.25f, 1e-4f);
    Run(0.25f);  // 0.3 s after the second, plus the way back
    EXPECT_NEAR(bounce->transform().LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(Behaviours, SpawnedEffectGoesAfterItsTime) {
    // A weak reference turns false once its object is destroyed, which a plain pointer could not
    // show.
    engine::Weak<GameObject> fx;
    Build([&](engine::Scene& scene) {
        fx = scene.CreateObject("Effect");
        fx->AddComponent<autoDestroyParticle>();
    });
    Run(0.7f);
    EXPECT_TRUE(fx);
    // Alive at 0.7 s and gone at 0.8 s, so the lifetime must end between the two.
    Run(0.1f);
    EXPECT_FALSE(fx);
}

// After each play the tweens are set to go the other way, and wait switched off.
TEST_F(Behaviours, RepeatTweensTurnRoundAfterEachPlay) {
    engine::ui::TweenScale* grow = nullptr;
    engine::ui::TweenAlpha* fade = nullptr;
    TweenScaleRepeat* scaleRepeat = nullptr;
    TweenTransparenceRepeat* alphaRepeat = nullptr;
    Build([&](engine::Scene& scene) {
        GameObject* go = scene.CreateObject("Popup");
        go->AddComponent<engine::ui::Sprite>()->spriteName = "panel";
        grow = go->AddComponent<engine::ui::TweenScale>();
        grow->from = glm::vec3(0.0f);
        grow->to = glm::vec3(1.0f);
        fade = go->AddComponent<engine::ui::TweenAlpha>();
        fade->from = 0.0f;
        fade->to = 0.75f;
        scaleRepeat = go->AddComponent<TweenScaleRepeat>();
        alphaRepeat = go->AddComponent<TweenTransparenceRepeat>();
        grow->onFinished.Add(scaleRepeat, &TweenScaleRepeat::SetTweenFalse);
        fade->onFinished.Add(alphaRepeat, &TweenTransparenceRepeat::SetTweenFalse);
    });
    Run(1.1f);
    EXPECT_FALSE(grow->IsEnabled());
    EXPECT_EQ(grow->from, glm::vec3(1.0f));
    EXPECT_EQ(grow->to, glm::vec3(0.0f));
    EXPECT_EQ(grow->transform().LocalScale(), glm::vec3(1.0f)) << "reset to its new beginning";
    EXPECT_EQ(fade->from, 0.75f);
    EXPECT_EQ(fade->to, 0.0f);

    // Enabling a finished tween plays it again, this time between its swapped ends; the second end
    // swaps them back.
    grow->SetEnabled(true);
    fade->SetEnabled(true);
    Run(1.1f);
    EXPECT_EQ(grow->from, glm::vec3(0.0f));
    EXPECT_EQ(grow->to, glm::vec3(1.0f));
    EXPECT_EQ(fade->from, 0.0f);
    EXPECT_EQ(fade->to, 0.75f);
}

// The sky keeps its sideways distance from the camera; a billboard faces it about the vertical only.
TEST_F(Behaviours, SkyAndBillboardFollowTheCamera) {
    GameObject *camera = nullptr, *sky = nullptr, *board = nullptr;
    Build([&](engine::Scene& scene) {
        camera = scene.CreateObject("Main Camera");
        camera->transform().SetPosition({10.0f, 5.0f, -20.0f});
        sky = scene.CreateObject("Sky");
        sky->transform().SetPosition({40.0f, 30.0f, 80.0f});
        sky->AddComponent<skyFollow>();
        board = scene.CreateObject("Board");
        board->transform().SetPosition({10.0f, 0.0f, 0.0f});
        board->AddComponent<billboardFacing>();
    });
    // The camera moves 100 along x and 4 up. The sky began 30 to the right of it (40 - 10), so it
    // must land at 110 + 30 = 140 and keep its own height of 30.
    camera->transform().SetPosition({110.0f, 9.0f, -20.0f});
    Run(0.01f);
    EXPECT_EQ(sky->transform().Position(), glm::vec3(140.0f, 30.0f, 80.0f));
    const glm::vec3 facing = board->transform().TransformDirection({0, 0, 1});
    EXPECT_NEAR(facing.y, 0.0f, 1e-5f) << "upright";
    // From the board at (10, 0, 0) to the camera at (110, 9, -20) is (100, 9, -20); the height is
    // dropped because the board stays upright.
    const glm::vec3 toCamera = glm::normalize(glm::vec3(100.0f, 0.0f, -20.0f));
    EXPECT_NEAR(glm::dot(facing, toCamera), 1.0f, 1e-4f);
}

}  // namespace
