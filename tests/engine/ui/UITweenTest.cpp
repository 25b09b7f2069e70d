#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"

using namespace engine;
using namespace engine::ui;

TEST_F(UIFixture, ATweenComponentPlaysWhenEnabledAndReplaysAfterAReset) {
    TweenAlpha* fade = nullptr;
    Sprite* sprite = nullptr;
    int finished = 0;
    Build([&](Scene& scene, GameObject* root) {
        GameObject* go = scene.CreateObject("Background", root);
        sprite = go->AddComponent<Sprite>();
        sprite->spriteName = "panel";
        fade = go->AddComponent<TweenAlpha>();
        fade->from = 0.0f;
        fade->to = 1.0f;
        fade->duration = 0.5f;
        fade->delay = 0.25f;
        fade->onFinished.Add([&] { ++finished; });
        fade->SetEnabled(false);  // rests until the game enables it
    });
    Frames(10);
    EXPECT_FLOAT_EQ(sprite->alpha, 1.0f) << "a disabled tween does nothing";

    fade->SetEnabled(true);
    Frames(1);  // the first frame shows the start
    EXPECT_FLOAT_EQ(sprite->alpha, 0.0f);
    Frames(15);  // the delay
    EXPECT_FLOAT_EQ(sprite->alpha, 0.0f);
    Frames(15);  // half way
    EXPECT_NEAR(sprite->alpha, 0.5f, 0.04f);
    Frames(20);
    EXPECT_FLOAT_EQ(sprite->alpha, 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(fade->IsEnabled()) << "a finished tween switches itself off";

    // Enabled again without a reset, it has nothing left to play: it only finishes again.
    fade->SetEnabled(true);
    Frames(2);
    EXPECT_FLOAT_EQ(sprite->alpha, 1.0f);
    EXPECT_EQ(finished, 2);

    fade->ResetToBeginning();
    EXPECT_FLOAT_EQ(sprite->alpha, 0.0f) << "the reset shows the start at once";
    fade->SetEnabled(true);
    Frames(1 + 15 + 31);
    EXPECT_FLOAT_EQ(sprite->alpha, 1.0f);
    EXPECT_EQ(finished, 3);

    // In reverse it goes back to the start value.
    fade->PlayReverse();
    Frames(1 + 15 + 31);
    EXPECT_FLOAT_EQ(sprite->alpha, 0.0f);
    EXPECT_EQ(finished, 4);
}

TEST_F(UIFixture, ATweenCanToggleItselfFromItsFinishHandlerAndRunsDuringAPause) {
    // A panel that opens and closes with the same component, as the level panel of the map does.
    TweenScale* open = nullptr;
    GameObject* panel = nullptr;
    Build([&](Scene& scene, GameObject* root) {
        panel = scene.CreateObject("ExtraScreen", root);
        panel->transform().SetLocalScale(0.0f);
        open = panel->AddComponent<TweenScale>();
        open->from = glm::vec3(0.0f);
        open->to = glm::vec3(1.0f);
        open->duration = 0.25f;
        open->ease = Ease::OutBack;
        open->onFinished.Add([&] {
            std::swap(open->from, open->to);
            open->ResetToBeginning();
        });
        open->SetEnabled(false);
    });
    Time::timeScale = 0.0f;  // paused: interface tweens run on real time
    open->SetEnabled(true);
    Frames(20);
    EXPECT_EQ(panel->transform().LocalScale(), glm::vec3(1.0f));
    open->SetEnabled(true);
    Frames(20);
    EXPECT_EQ(panel->transform().LocalScale(), glm::vec3(0.0f));

    // On game time it waits for the clock.
    open->ignoreTimeScale = false;
    open->SetEnabled(true);
    Frames(20);
    EXPECT_EQ(panel->transform().LocalScale(), glm::vec3(0.0f));
    Time::timeScale = 1.0f;
    Frames(20);
    EXPECT_EQ(panel->transform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(UIFixture, LoopingTweensKeepGoing) {
    TweenPosition* bob = nullptr;
    Build([&](Scene& scene, GameObject* root) {
        bob = scene.CreateObject("Arrow", root)->AddComponent<TweenPosition>();
        bob->from = {0, 0, 0};
        bob->to = {0, 20, 0};
        bob->duration = 0.5f;
        bob->style = Tweener::Style::PingPong;
    });
    Frames(1 + 30);
    EXPECT_NEAR(bob->value().y, 20.0f, 0.5f);
    Frames(30);
    EXPECT_NEAR(bob->value().y, 0.0f, 0.5f);
    Frames(15);
    EXPECT_NEAR(bob->value().y, 10.0f, 0.7f);
    EXPECT_TRUE(bob->IsEnabled());
}
