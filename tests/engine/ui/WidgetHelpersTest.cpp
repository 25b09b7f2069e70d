/*
 * Checks the helpers that tween widgets, find objects by path or name, and spawn timed copies, all
 * against a real engine and its active scene. Each test creates its objects directly in that
 * scene, calls the helpers, and steps time with Frames where a result depends on it. A frame is
 * 0.02 seconds, so durations turn into exact frame counts.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Lookup.h"
#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/WidgetTweens.h"

using namespace engine;

namespace {

// GoogleTest makes a new fixture for each test, so objects and tweens start from a new engine. The
// engine has to stay declared above the scene, since members are initialised in that order and the
// reference is taken from it.
class WidgetHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02);
    }
    Engine engine;
    Scene& scene = engine.ActiveScene();
};

TEST_F(WidgetHelpersTest, WidgetTweensStartFromTheCurrentValueAndStopWithTheirWidget) {
    GameObject* go = scene.CreateObject("Badge");
    auto* sprite = go->AddComponent<ui::Sprite>();
    auto* label = go->AddComponent<ui::Label>();
    sprite->alpha = 0.2f;
    label->fontSize = 20;
    go->transform().SetLocalScale({2.0f, 3.0f, 4.0f});
    go->transform().SetLocalPosition({5.0f, 6.0f, 7.0f});

    ui::Fade(sprite, 1.0f, 0.2f).SetEase(Ease::Linear);
    ui::FontSize(label, 31.0f, 0.2f).SetEase(Ease::Linear);
    Tweens::ScaleAxis(go->transform(), 1, 0.0f, 0.2f).SetEase(Ease::Linear);
    Tweens::MoveLocalAxis(go->transform(), 0, 15.0f, 0.2f).SetEase(Ease::Linear);
    // Five frames are 0.1 of the 0.2 seconds, so linear tweens stand half way: alpha 0.2 + 0.4 =
    // 0.6, scale y 3 to 1.5, x from 5 to 10. The other axes must keep their values.
    Frames(5);
    EXPECT_NEAR(sprite->alpha, 0.6f, 1e-4f);
    EXPECT_EQ(label->fontSize, 26) << "whole points: 25.5 rounds up";
    const glm::vec3 scale = go->transform().LocalScale(), place = go->transform().LocalPosition();
    EXPECT_EQ(scale.x, 2.0f);
    EXPECT_NEAR(scale.y, 1.5f, 1e-5f);
    EXPECT_EQ(scale.z, 4.0f);
    EXPECT_NEAR(place.x, 10.0f, 1e-5f);
    EXPECT_EQ(glm::vec2(place.y, place.z), glm::vec2(6.0f, 7.0f));
    Frames(10);
    EXPECT_FLOAT_EQ(sprite->alpha, 1.0f);
    EXPECT_EQ(label->fontSize, 31);
    EXPECT_EQ(go->transform().LocalScale(), glm::vec3(2.0f, 0.0f, 4.0f));

    ui::Fade(sprite, 0.0f, 1.0f);
    // Three frames are 0.06 seconds of a one-second fade, so the count can reach zero only because
    // the sprite is gone, not because the fade ended.
    engine.Destroy(sprite);
    Frames(3);
    EXPECT_EQ(Tweens::Manager().Count(), 0u) << "the target's end stops the tween quietly";

    // A null widget still yields a Tween that takes chained settings, so callers need no check of
    // their own.
    Tween none = ui::Fade(nullptr, 1.0f, 0.1f).SetDelay(1.0f).SetId("x");
    EXPECT_FALSE(none.IsRunning());
    EXPECT_FALSE(ui::FontSize(nullptr, 1.0f, 0.1f).IsRunning());
}

TEST_F(WidgetHelpersTest, FindLooksInTheSceneThenAmongSurvivorsInactiveOnesToo) {
    GameObject* root = scene.CreateObject("UI Root");
    GameObject* hud = scene.CreateObject("HUD", root);
    GameObject* fill = scene.CreateObject("FillJump", hud);
    auto* disc = fill->AddComponent<ui::Sprite>();
    // Switching off the parent and the survivor makes the lookups below prove that inactive
    // objects are found.
    hud->SetActive(false);
    GameObject* keeper = scene.CreateObject("InformationContainer");
    auto* note = keeper->AddComponent<ui::Label>();
    engine.DontDestroyOnLoad(keeper);
    keeper->SetActive(false);

    EXPECT_EQ(Find<ui::Sprite>("UI Root/HUD/FillJump"), disc);
    EXPECT_EQ(Find<ui::Sprite>("HUD/FillJump"), disc) << "a path may start below a root";
    EXPECT_EQ(Find<ui::Label>("InformationContainer"), note);
    EXPECT_EQ(Find<ui::Label>("UI Root/HUD/FillJump"), nullptr) << "the object lacks that component";
    EXPECT_EQ(Find<ui::Sprite>("UI Root/Nothing"), nullptr);
    EXPECT_EQ(FindAnywhere("FillJump"), fill);
    // Here the path is relative to the given object and leaves out its name.
    EXPECT_EQ(FindBelow(root, "HUD/FillJump"), fill);
    EXPECT_EQ(FindBelow<ui::Sprite>(root, "HUD/FillJump"), disc);
    EXPECT_EQ(FindBelow(nullptr, "HUD"), nullptr);

    SetActive(disc, true);
    // The cast gives the null a type to choose the helper by; the call must simply do nothing.
    SetActive(static_cast<GameObject*>(nullptr), true);
    SetScale(hud, 0.5f);
    SetScale(disc, glm::vec3(1.0f, 2.0f, 3.0f));
    SetScale(static_cast<Component*>(nullptr), 1.0f);
    EXPECT_EQ(hud->transform().LocalScale(), glm::vec3(0.5f));
    EXPECT_EQ(fill->transform().LocalScale(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(WidgetHelpersTest, SpawnPlacesAnActiveCopyAndEndsItAfterItsLifetime) {
    GameObject* burst = scene.CreateObject("Burst");
    burst->SetActive(false);
    GameObject* zone = scene.CreateObject("Zone");
    zone->transform().SetLocalPosition({10.0f, 0.0f, 0.0f});

    // The offset is added to the parent's place: 10 + 1 = 11 across and 2 up. The last argument is
    // the lifetime, five frames long, so ten frames are well past it.
    GameObject* copy = Spawn(burst, &zone->transform(), {1.0f, 2.0f, 0.0f}, 0.1f);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Burst(Clone)");
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(copy->transform().Position(), glm::vec3(11.0f, 2.0f, 0.0f));
    EXPECT_FALSE(burst->ActiveSelf()) << "the template stays as it was";
    Frames(10);
    EXPECT_EQ(scene.Find("Zone/Burst(Clone)", true), nullptr);

    EXPECT_NE(Spawn(burst, nullptr), nullptr) << "no lifetime: it stays";
    Frames(10);
    // The first copy has already ended, so this match can only be the second, made without a
    // parent.
    EXPECT_NE(scene.Find("Burst(Clone)"), nullptr);
    EXPECT_EQ(Spawn(nullptr, nullptr), nullptr);
}

}  // namespace
