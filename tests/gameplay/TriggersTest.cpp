#include <string>

#include <gtest/gtest.h>

#include "LevelRun.h"
#include "NullAudio.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenScale.h"
#include "gameplay/ColliderGrind.h"
#include "gameplay/PushButtonSprite.h"
#include "level/ObjGetXItem.h"
#include "level/ObjGrindSpecial.h"
#include "level/ObjJumpGap.h"
#include "level/ObjectiveManager.h"

#include "progress/PersonalisationInformation.h"
#include "ui/level/EndGameUI.h"

namespace {

int CountNamed(const std::string& name) {
    int n = 0;
    for (const auto& go : engine::Engine::Current().ActiveScene().Objects())
        if (go->name == name && !go->IsDestroyed()) ++n;
    return n;
}

float X(LevelRun& run) {
    return run.player().transform().Position().x;
}

// The sensor rolls under two front rails that overlap from 38 to 40: it stays touching from the first rail
// until it has left the second, and each rail it meets counts for the special grind, grabbed or not.
TEST(Triggers, SensorOverTwoRailsTouchesUntilItHasLeftBoth) {
    LevelRun run("tworails.json", true);
    run.StartRun();
    const ColliderGrind& sensor = *run.player().colliderGrind;
    bool sawTwo = false;
    while (X(run) < 64.0f && run.frame() < 2000) {
        run.Frame();
        const float x = X(run);
        sawTwo = sawTwo || sensor.nbTouchedRails == 2;
        if (x > 21.0f && x < 59.0f) {
            EXPECT_TRUE(sensor.touchingRail) << "at x " << x;
        }
        if (x > 41.0f && x < 59.0f) {
            EXPECT_EQ(sensor.nbTouchedRails, 1) << "at x " << x;
        }
    }
    EXPECT_TRUE(sawTwo);
    EXPECT_FALSE(sensor.touchingRail);
    EXPECT_EQ(sensor.nbTouchedRails, 0);
    EXPECT_EQ(run.player().state, "onGround");  // never grabbed
    auto& both = dynamic_cast<ObjGrindSpecial&>(*R::get->objManager->objectives[0]);
    EXPECT_EQ(both.okGrindRails, std::vector<bool>({true, true}));
    EXPECT_TRUE(both.completed);
    EXPECT_TRUE(R::get->objManager->objectives[1]->completed);   // the same rail listed twice
    EXPECT_FALSE(R::get->objManager->objectives[2]->completed);  // no rail was grabbed
}

// Two cupcakes a step apart: the count and label follow, the icon's bounce starts again from its beginning
// at the second, the two effects are spawned for each (the HUD one with the pick-up sound) and live as long
// as their templates say; the cupcakes are gone.
TEST(Triggers, CupcakesCountRestartTheBounceAndSpawnTheirEffects) {
    NullAudio audio;
    LevelRun run("pickups.json", true);
    engine::ui::TweenScale& bounce = *R::get->_cupcakesTweenScale;
    EXPECT_FALSE(bounce.IsEnabled());
    run.StartRun();
    ASSERT_TRUE(run.RunUntil([&] { return run.main().totalCupcake == 1; }));
    EXPECT_TRUE(bounce.IsEnabled());
    EXPECT_EQ(run.hud().labelCupcake->text, "1");
    run.Frame();
    const float progress = bounce.tweenFactor();
    EXPECT_GT(progress, 0.0f);
    ASSERT_TRUE(run.RunUntil([&] { return run.main().totalCupcake == 2; }, 10));
    EXPECT_TRUE(bounce.IsEnabled());
    EXPECT_LT(bounce.tweenFactor(), progress);  // restarted while still playing
    EXPECT_EQ(run.hud().labelCupcake->text, "2");
    run.Frame();
    EXPECT_EQ(engine::GameObject::Find("Cupackes")->transform().ChildCount(), 0);
    EXPECT_EQ(CountNamed("CupcakeFX(Clone)"), 2);
    EXPECT_EQ(CountNamed("CollectCupcakeFX(Clone)"), 2);
    const glm::vec3 hud = R::get->_cupcakesparticles->transform().Position();
    for (const auto& go : engine::Engine::Current().ActiveScene().Objects())
        if (go->name == "CollectCupcakeFX(Clone)") {
            EXPECT_EQ(go->transform().Position(), hud);
        }
    int cupcakeSounds = 0;
    for (const std::string& call : audio.On("Sound")) cupcakeSounds += call.find("Cupcake") != std::string::npos;
    EXPECT_EQ(cupcakeSounds, 2);
    EXPECT_TRUE(R::get->objManager->objectives[2]->completed);
    run.Frames(40);  // 0.8 s: past the templates' 0.75 s
    EXPECT_EQ(CountNamed("CupcakeFX(Clone)"), 0);
    EXPECT_EQ(CountNamed("CollectCupcakeFX(Clone)"), 0);
}

// The item listed twice counts twice for one pick-up; the HUD counter and the effect follow, the item goes.
// The long gap marker is jumped inside (left upwards, fallen into again) and still counts once.
TEST(Triggers, ItemListedTwiceCountsTwiceGapMarkerOnce) {
    LevelRun run("pickups.json", true);
    run.StartRun();
    auto& item = dynamic_cast<ObjGetXItem&>(*R::get->objManager->objectives[0]);
    auto& gap = dynamic_cast<ObjJumpGap&>(*R::get->objManager->objectives[1]);
    EXPECT_EQ(item.nbItems, 2);
    ASSERT_TRUE(run.RunUntil([&] { return X(run) > 22.0f; }));
    EXPECT_EQ(item.currentNbItems, 2);
    EXPECT_TRUE(item.completed);
    EXPECT_EQ(run.hud()._countObj, 1);  // one pick-up on the HUD counter
    EXPECT_EQ(engine::GameObject::Find("Items/b1"), nullptr);
    EXPECT_EQ(CountNamed("ItemFX(Clone)"), 1);

    ASSERT_TRUE(run.RunUntil([&] { return X(run) > 34.0f; }));
    EXPECT_EQ(gap.currentNbItems, 1);
    EXPECT_EQ(engine::GameObject::Find("Gaps/g1"), nullptr);
    run.Jump(10);
    // Out of the marker's top (2) with the capsule's foot, then back into it.
    ASSERT_TRUE(run.RunUntil([&] { return run.player().transform().Position().y > 3.2f; }, 100));
    ASSERT_TRUE(run.RunUntil([&] { return run.player().grounded; }, 200));
    EXPECT_LT(X(run), 68.0f);  // landed back within the marker's span
    run.Frames(5);
    EXPECT_EQ(gap.currentNbItems, 1);
    EXPECT_FALSE(gap.completed);
}

// The door opens and creaks once as the skater comes near, even with effect sounds off; the light switch
// dims the ambient light for good.
TEST(Triggers, DoorOpensAndLightDims) {
    engine::NullAudioBackend& audio = engine::Audio::OpenNull();
    LevelRun run("props.json", true);
    engine::GameObject::Find("InformationContainer")
        ->GetComponent<PersonalisationInformation>()
        ->_enableFXSounds = false;
    auto* door = engine::GameObject::Find("Doors/Door")->GetComponent<engine::Animator>();
    ASSERT_NE(door, nullptr);
    engine::RenderSettings& light = engine::RenderSettings::Of(engine::Engine::Current().ActiveScene());
    const glm::vec4 before = light.ambientLight;
    run.StartRun();
    ASSERT_TRUE(run.RunUntil([&] { return X(run) > 14.0f; }));
    EXPECT_EQ(door->CurrentStateName(), "Closed");
    ASSERT_TRUE(run.RunUntil([&] { return X(run) > 22.0f; }));
    EXPECT_EQ(door->CurrentStateName(), "Open");
    int creaks = 0;
    for (const engine::AudioCall& call : audio.CallsFor("Door"))
        if (call.op == engine::AudioCall::Op::PlayOneShot && call.clip == "Sons/Menu/door_open") ++creaks;
    EXPECT_EQ(creaks, 1);
    EXPECT_EQ(light.ambientLight, before);
    ASSERT_TRUE(run.RunUntil([&] { return X(run) > 32.0f; }));
    EXPECT_EQ(light.ambientLight, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    ASSERT_TRUE(run.RunUntil([&] { return X(run) > 45.0f; }));
    EXPECT_EQ(light.ambientLight, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    engine::Audio::Close();
}

// The car drives along its heading at its speed over the ground without harm, turns back at the end zone to
// its start zone's depth (x and height kept), and crosses again; a car in the skater's way crashes it.
TEST(Triggers, CarsCrossTheLevelAndCrashTheSkater) {
    LevelRun run("props.json", true);
    engine::GameObject* car = nullptr;
    for (const auto& go : engine::Engine::Current().ActiveScene().Objects())
        if (go->name == "Car" && go->transform().Position().x == 50.0f) car = go.get();
    ASSERT_NE(car, nullptr);
    run.Frame();
    const glm::vec3 start = car->transform().Position();
    run.Frames(10);
    EXPECT_NEAR(car->transform().Position().z - start.z, 10.0f * 0.2f, 1e-3f);
    float farthest = -100.0f;
    int turns = 0;
    float last = car->transform().Position().z;
    for (int i = 0; i < 250; ++i) {  // 5 s: two crossings and a half
        run.Frame();
        const glm::vec3 p = car->transform().Position();
        farthest = std::max(farthest, p.z);
        if (p.z < last) {
            ++turns;
            EXPECT_NEAR(p.z, -12.0f, 0.25f);
            EXPECT_EQ(p.x, 50.0f);
            EXPECT_EQ(p.y, 0.0f);
        }
        last = p.z;
    }
    EXPECT_EQ(turns, 2);
    EXPECT_LT(farthest, 8.5f);
    EXPECT_FALSE(run.player().hasCrashed);  // the ground under the car is no crash

    // The parked car at x 150 stops the run.
    run.StartRun();
    ASSERT_TRUE(run.RunUntil([&] { return run.player().hasCrashed; }, 4000));
    EXPECT_GT(X(run), 100.0f);
    run.Frames(50);  // the stopped skater does not report a stall on top
    EXPECT_EQ(R::get->_endGameUI->_typeOfScreenLabelName->text, "Game over");
}

// The follow camera keeps its offset to the skater after every frame, on all three axes, through a jump.
TEST(Triggers, CameraKeepsItsOffsetToTheSkater) {
    LevelRun run("flat.json", true);
    engine::Transform& camera = engine::GameObject::Find("Main Camera")->transform();
    const glm::vec3 offset = camera.Position() - run.player().transform().Position();
    run.StartRun();
    run.Frames(30);
    run.Jump(4);
    run.Frames(5);
    ASSERT_GT(run.player().transform().Position().y, 2.0f);
    const glm::vec3 now = camera.Position() - run.player().transform().Position();
    EXPECT_NEAR(now.x, offset.x, 1e-4f);
    EXPECT_NEAR(now.y, offset.y, 1e-4f);
    EXPECT_NEAR(now.z, offset.z, 1e-4f);
}

// The push button shows the landing-tap picture while the skater is in a trick, the push picture otherwise.
TEST(Triggers, PushButtonShowsTheLandingTapDuringATrick) {
    LevelRun run("flat.json", true);
    engine::Scene& scene = engine::Engine::Current().ActiveScene();
    auto sprite = [&](const char* name, const char* picture) {
        auto* s = scene.CreateObject(name)->AddComponent<engine::ui::Sprite>();
        s->spriteName = picture;
        return s;
    };
    engine::GameObject* button = scene.CreateObject("ButtonPush");
    button->AddComponent<engine::ui::Sprite>()->spriteName = "push";
    auto* pushButton = button->AddComponent<engine::ui::Button>();
    auto* picture = button->AddComponent<PushButtonSprite>();
    picture->_tacleSprite = sprite("Tacle", "tap");
    picture->_pushSprite = sprite("Push", "push");
    run.StartRun();
    run.Frames(20);
    EXPECT_EQ(pushButton->normalSprite, "push");
    run.Jump(4);
    ASSERT_EQ(run.player().state, "onTrick");
    EXPECT_EQ(pushButton->normalSprite, "tap");
    ASSERT_TRUE(run.RunUntil([&] { return run.player().state != "onTrick"; }, 200));
    run.Frame();
    EXPECT_EQ(pushButton->normalSprite, "push");
}

}  // namespace
