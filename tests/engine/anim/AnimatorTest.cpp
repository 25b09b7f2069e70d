/*
 * Checks the animator on the game's own character and board models, then the refusal of broken
 * controller descriptions. A case takes a model from ModelLibrary, sets a trigger or plays a
 * state, and steps the animator through Run in sixtieths of a second before it asks which state is
 * current or next. Other cases leave the clock alone: they play a state at a chosen moment and
 * compare bone positions or rotations to show that poses differ. The controller case needs neither
 * a model nor an engine and only parses JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/ModelLibrary.h"

namespace {

using engine::Animator;
using engine::GameObject;
using engine::ModelLibrary;

class AnimatorTest : public ::testing::Test {
protected:
    // The clock is static, so without this a case would begin with the time left by the one
    // before.
    void SetUp() override { engine::Time::Reset(); }

    // The character's or the board's state machine, on a fresh model.
    Animator* Character(const std::string& name = "Rufus") {
        GameObject* model = ModelLibrary::Instantiate("Characters/" + name);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the
        // caller gets null and the library's error is in the message.
        EXPECT_NE(model, nullptr) << ModelLibrary::LastError();
        return model ? model->GetComponentInChildren<Animator>() : nullptr;
    }
    Animator* Board(const std::string& name = "skate") {
        GameObject* model = ModelLibrary::Instantiate("Skates/" + name);
        EXPECT_NE(model, nullptr) << ModelLibrary::LastError();
        return model ? model->GetComponentInChildren<Animator>() : nullptr;
    }
    // Steps frame by frame so that fades and follow-up transitions happen as they would in play.
    // The small margin keeps float rounding from adding a step: 0.1 s takes 6 steps even if the
    // sixth sum falls just short of 0.1.
    static void Run(Animator* a, float seconds, float step = 1.0f / 60.0f) {
        for (float t = 0.0f; t < seconds - 1e-6f; t += step) a->Advance(step);
    }

    // GoogleTest builds the fixture anew for each case, so each case has its own engine, made
    // before SetUp runs.
    engine::Engine engine_;
};

struct TriggerCase {
    const char* trigger;
    const char* state;
};

TEST_F(AnimatorTest, EveryCharacterTriggerReachesItsState) {
    std::vector<TriggerCase> cases = {
        {"Push", "push"}, {"PreJump", "prejump"}, {"Land", "land"}, {"Air", "air"}, {"Grind", "grind"}};
    std::vector<std::string> names;
    for (int n = 1; n <= 22; ++n) names.push_back(std::to_string(n));
    // Five named triggers and 22 jumps make 27 pairs; Jump7, for example, must lead to trick7.
    std::vector<std::pair<std::string, std::string>> all;
    for (auto& c : cases) all.emplace_back(c.trigger, c.state);
    for (auto& n : names) all.emplace_back("Jump" + n, "trick" + n);

    for (const auto& [trigger, state] : all) {
        // A fresh character for each trigger, so that each one is fired from the rolling state and
        // not from where the last one led.
        Animator* a = Character();
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->IsInState(0, "skate")) << "the rolling state is the default";
        a->SetTrigger(trigger);
        // A step of no time lets the trigger fire without moving the fade on, so the target is
        // still the next state and not yet the current one.
        a->Advance(0.0f);
        EXPECT_EQ(a->NextStateName(0), state) << trigger;
        EXPECT_FALSE(a->IsTriggerSet(trigger)) << trigger << " is consumed by the transition it fired";
        Run(a, 0.2f);
        // The landing is excused because it is short and may already have led back to rolling.
        EXPECT_TRUE(a->IsInState(0, state) || state == std::string("land"))
            << trigger << " -> " << a->CurrentStateName(0);
    }
}

TEST_F(AnimatorTest, EveryBoardTriggerReachesItsState) {
    std::vector<std::pair<std::string, std::string>> all = {
        {"Land", "land"}, {"Air", "air"}, {"Grind", "grind"}};
    for (int n = 1; n <= 7; ++n) all.emplace_back("Jump" + std::to_string(n), "trick" + std::to_string(n));
    for (const auto& [trigger, state] : all) {
        Animator* a = Board();
        ASSERT_NE(a, nullptr);
        a->SetTrigger(trigger);
        Run(a, 0.1f);
        // After only 0.1 s a fade may still be running, so the target counts whether it is current
        // or next.
        EXPECT_TRUE(a->IsInState(0, state) || a->NextStateName(0) == state)
            << trigger << " -> " << a->CurrentStateName(0);
    }
}

TEST_F(AnimatorTest, MenuAndCarouselStatesExist) {
    Animator* character = Character();
    // A missing state would be easy to overlook otherwise, since Play with an unknown name just
    // keeps the current state.
    for (const char* s : {"rufus_idle", "rufus_win", "rufus_lose", "skate", "prejump", "land"})
        EXPECT_TRUE(character->HasState(0, s)) << s;
    for (int n = 1; n <= 22; ++n) EXPECT_TRUE(character->HasState(0, "trick" + std::to_string(n))) << n;
    Animator* board = Board();
    EXPECT_TRUE(board->HasState(0, "skate"));
    for (int n = 1; n <= 7; ++n) EXPECT_TRUE(board->HasState(0, "trick" + std::to_string(n))) << n;
}

TEST_F(AnimatorTest, APushReturnsToRollingAndTheLandingIsOverBeforeTheLandingPush) {
    Animator* a = Character();
    a->SetTrigger("Push");
    a->Advance(0.0f);
    Run(a, 0.1f);
    EXPECT_TRUE(a->IsInState(0, "push"));
    // Nothing is triggered here: 0.8 s after the start the push must have led back to rolling by
    // itself.
    Run(a, 0.7f);
    EXPECT_TRUE(a->IsInState(0, "skate")) << a->CurrentStateName(0);

    // The automatic push 0.275 s after a landing only works once the character rolls again.
    a->SetTrigger("Land");
    a->Advance(0.0f);
    Run(a, 0.27f);
    EXPECT_TRUE(a->IsInState(0, "skate")) << a->CurrentStateName(0);
}

TEST_F(AnimatorTest, ATriggerWithNoWayOutWaitsUntilItCanFire) {
    Animator* a = Character();
    a->Play("air");
    a->SetTrigger("Push");  // pushing happens from the rolling state only
    // For 18 frames the trigger finds no transition to fire. It must neither change the state nor
    // be dropped, and only the reset below takes it back.
    Run(a, 0.3f);
    EXPECT_TRUE(a->IsInState(0, "air"));
    EXPECT_TRUE(a->IsTriggerSet("Push"));
    a->ResetTrigger("Push");
    EXPECT_FALSE(a->IsTriggerSet("Push"));
}

TEST_F(AnimatorTest, NonLoopingTricksEndInTheAirPoseAndLoopingOnesKeepGoing) {
    Animator* a = Character();
    a->SetTrigger("Jump12");
    Run(a, 1.0f);
    EXPECT_TRUE(a->IsInState(0, "air")) << a->CurrentStateName(0);
    // Set while the character is in the air state, so this also needs a jump to be reachable from
    // there. The trick must still be running after 2 s, and it takes the landing to end it.
    a->SetTrigger("Jump1");
    Run(a, 2.0f);
    EXPECT_TRUE(a->IsInState(0, "trick1")) << a->CurrentStateName(0);
    a->SetTrigger("Land");
    Run(a, 0.5f);
    EXPECT_TRUE(a->IsInState(0, "skate")) << a->CurrentStateName(0);
}

TEST_F(AnimatorTest, CrossFadeKeepsTheOldStateCurrentUntilTheFadeEndsAndBlendsThePose) {
    Animator* a = Character();
    // Play poses the bones at once, without an Advance, which is why the two reference rotations
    // can be read directly after it.
    a->Play("rufus_idle");
    engine::Transform* arm = a->transform().Find("HIPS/Spine_01/Spine_02/Shoulder_L/Arm_L");
    ASSERT_NE(arm, nullptr);
    const glm::quat idle = arm->LocalRotation();
    a->Play("rufus_win");
    const glm::quat win = arm->LocalRotation();
    // Back to the idle pose, so that the fade starts from the rotation recorded above.
    a->Play("rufus_idle");

    a->CrossFade("rufus_win", 0.5f);
    Run(a, 0.25f);
    EXPECT_TRUE(a->IsInState(0, "rufus_idle"));
    EXPECT_TRUE(a->IsInTransition(0));
    // The angle of the rotation that leads from one pose to the other, in radians: 0 when they are
    // equal, and 0.2 is about 11 degrees.
    const float toIdle = glm::angle(arm->LocalRotation() * glm::inverse(idle));
    const float toWin = glm::angle(arm->LocalRotation() * glm::inverse(win));
    EXPECT_GT(toIdle, 0.2f) << "half-way, the arm has left the idle pose";
    EXPECT_GT(toWin, 0.2f) << "and has not reached the cheer yet";
    Run(a, 0.3f);
    EXPECT_TRUE(a->IsInState(0, "rufus_win"));
    EXPECT_FALSE(a->IsInTransition(0));
}

TEST_F(AnimatorTest, PlayOfAnUnknownStateKeepsTheCurrentOne) {
    Animator* a = Character();
    a->Play("rufus_idle");
    a->Play("moonwalk");
    EXPECT_TRUE(a->IsInState(0, "rufus_idle"));
}

// Where the hands, feet and head are, relative to the character's root, at a moment of a state.
std::vector<glm::vec3> Silhouette(Animator* a, const std::string& state, float normalizedTime) {
    // The time is a fraction of the state's length, so tricks of different durations are compared
    // at the same stage.
    a->Play(state, 0, normalizedTime);
    // Points are taken into the root's space, so that where the model stands in the world does not
    // count.
    const glm::mat4 toRoot = a->transform().WorldToLocal();
    std::vector<glm::vec3> points;
    for (const char* bone :
         {"HIPS/Spine_01/Spine_02/Neck/Head", "HIPS/Spine_01/Spine_02/Shoulder_L/Arm_L/Forearm_L/Hand_L",
          "HIPS/Spine_01/Spine_02/Shoulder_R/Arm_R/Forearm_R/Hand_R", "HIPS/UpLeg_L/Leg_L/Foot_L",
          "HIPS/UpLeg_R/Leg_R/Foot_R"}) {
        engine::Transform* t = a->transform().Find(bone);
        points.push_back(glm::vec3(toRoot * glm::vec4(t->Position(), 1.0f)));
    }
    return points;
}

// The largest gap between points of the same index, so one limb held differently is enough. Both
// lists must name the body parts in the same order, and b must be at least as long as a.
float Distance(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    float d = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, glm::distance(a[i], b[i]));
    return d;
}

TEST_F(AnimatorTest, TheCharacterTricksAreVisiblyDifferent) {
    Animator* a = Character();
    // Each trick is compared with every other at a few moments; the largest gap of a body part must be
    // clearly visible (a fifth of the character's height) at one of them at least.
    std::vector<std::vector<std::vector<glm::vec3>>> shapes(23);
    // Stored under the trick's own number, which leaves slot 0 of the 23 empty.
    for (int n = 1; n <= 22; ++n)
        for (float t : {0.2f, 0.4f, 0.6f}) shapes[n].push_back(Silhouette(a, "trick" + std::to_string(n), t));
    // Starting j after i compares each of the 231 pairs once and no trick with itself.
    for (int i = 1; i <= 22; ++i)
        for (int j = i + 1; j <= 22; ++j) {
            float best = 0.0f;
            for (std::size_t k = 0; k < shapes[i].size(); ++k)
                best = std::max(best, Distance(shapes[i][k], shapes[j][k]));
            EXPECT_GT(best, 0.35f) << "trick" << i << " and trick" << j << " look alike";
        }
    const auto rolling = Silhouette(a, "skate", 0.0f);
    // Index 1 is the middle moment, 0.4 of the trick.
    for (int n = 1; n <= 22; ++n)
        EXPECT_GT(Distance(shapes[n][1], rolling), 0.3f) << "trick" << n << " looks like rolling";
}

TEST_F(AnimatorTest, TheBoardTricksAreVisiblyDifferent) {
    Animator* a = Board();
    auto corners = [&](const std::string& state, float t) {
        a->Play(state, 0, t);
        // The board's movement is read from the animator object's own matrix, not from bones below
        // it.
        const glm::mat4 m = a->transform().LocalMatrix();
        std::vector<glm::vec3> points;
        // Three points that do not lie on one line: whatever way the board turns, at least one of
        // them moves.
        for (glm::vec3 p :
             {glm::vec3(0.6f, 0.05f, 0.15f), glm::vec3(-0.6f, 0.05f, -0.15f), glm::vec3(0.0f, 0.1f, 0.0f)})
            points.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
        return points;
    };
    for (int i = 1; i <= 7; ++i)
        for (int j = i + 1; j <= 7; ++j) {
            float best = 0.0f;
            // Both calls pose the same animator. This works because corners returns its points by
            // value before the other trick is played.
            for (float t : {0.25f, 0.5f, 0.75f})
                best = std::max(best, Distance(corners("trick" + std::to_string(i), t),
                                               corners("trick" + std::to_string(j), t)));
            EXPECT_GT(best, 0.15f) << "board trick" << i << " and trick" << j << " look alike";
        }
}

TEST_F(AnimatorTest, ACopiedModelAnimatesItsOwnBones) {
    GameObject* original = ModelLibrary::Instantiate("Characters/Juno");
    GameObject* copy = engine::Instantiate(*original);
    Animator* a = copy->GetComponentInChildren<Animator>();
    engine::Transform* head = copy->transform().Find("Juno_rig/HIPS/Spine_01/Spine_02/Neck/Head");
    engine::Transform* originalHead = original->transform().Find("Juno_rig/HIPS/Spine_01/Spine_02/Neck/Head");
    // Read before the copy plays, this one rotation serves both checks: the copy's head must leave
    // it by more than 0.2 rad while the original's stays within 0.0001.
    const glm::quat before = originalHead->LocalRotation();
    a->Play("rufus_lose");
    EXPECT_GT(glm::angle(head->LocalRotation() * glm::inverse(before)), 0.2f);
    EXPECT_NEAR(glm::angle(originalHead->LocalRotation() * glm::inverse(before)), 0.0f, 1e-4f);
}

TEST(AnimatorControllerTest, BrokenControllersAreRefusedWithTheFieldNamed) {
    // Each description is meant to fail for one reason. The transition to 'b', for instance, has
    // an exit time, so that its unknown target is what gets refused and not the lack of a
    // condition.
    const struct {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"layers": [{"states": [{"name": "a"}]}], "clips": {}})", "no clip named 'a'"},
        {R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b", "exitTime": 1}]}], "clips": {"a": {}}})",
         "transition to 'b'"},
        {R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"to": "a", "trigger": "Go"}]}], "clips": {"a": {}}})",
         "unknown parameter 'Go'"},
        {R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]}], "clips": {"a": {}}})",
         "needs a condition or an exit time"},
        {R"({"clips": {}})", "layers"},
    };
    for (const auto& c : cases) {
        try {
            engine::AnimatorController::FromJson("test", nlohmann::json::parse(c.json));
            // Reached only when FromJson did not throw.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::exception& e) {
            // A part of the message is enough, so its wording can change as long as it still names
            // the culprit.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
