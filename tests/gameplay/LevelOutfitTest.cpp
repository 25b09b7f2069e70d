#include <string>

#include <gtest/gtest.h>

#include "LevelRun.h"
#include "engine/anim/Animator.h"
#include "gameplay/AnimationControllerPlayer.h"
#include "progress/PersonalisationInformation.h"

namespace {

const std::string kHead = "HIPS/Spine_01/Spine_02/Neck/Head/HatContainer";

PersonalisationInformation& Info() {
    return *engine::GameObject::Find("InformationContainer")->GetComponent<PersonalisationInformation>();
}
engine::GameObject* At(const std::string& path) {
    return engine::GameObject::Find(path);
}
void Wear(const std::string& character, const std::string& board, const std::string& hat) {
    Info()._playerSelectedPath = character;
    Info()._skateSelectedPath = board;
    Info()._hatSelectedPath = hat;
}

// The object the character model hangs from, as the level scene names it.
const std::string kSkinRoot = "Player/Perso/root";

TEST(LevelOutfit, TheSkaterAndTheEndScreenWearTheChosenOutfit) {
    LevelRun run("flat.json");
    Wear("Nessa", "hoverboard", "Viking_hat");
    engine::GameObject* builtSkin = At("Player/Perso/Rufus_rig");
    ASSERT_NE(builtSkin, nullptr);
    run.Frames(2);
    ASSERT_TRUE(Info()._doneOnceInGame);

    // The skater: the character under "root", renamed for the animation driver, with the hat on its head.
    EXPECT_EQ(At("Player/Perso/Rufus_rig"), nullptr);
    engine::GameObject* skin = At(kSkinRoot + "/Rufus_rig");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(At(kSkinRoot)->transform().LocalPosition(), glm::vec3(-0.1f, -1.016f, 0.0f));
    engine::GameObject* rig = At(kSkinRoot + "/Rufus_rig/Nessa_rig");
    ASSERT_NE(rig, nullptr);
    EXPECT_NE(At(kSkinRoot + "/Rufus_rig/Nessa_rig/" + kHead + "/Viking_hat"), nullptr);
    EXPECT_EQ(Info()._ingameHatContainer.Get(), At(kSkinRoot + "/Rufus_rig/Nessa_rig/" + kHead));
    // The board replaced, its moving part named as the driver looks for it.
    EXPECT_EQ(At("Player/Perso/rootSkate/skate"), nullptr);
    engine::GameObject* board = At("Player/Perso/rootSkate/hoverboard/skate");
    ASSERT_NE(board, nullptr);
    AnimationControllerPlayer& driver = *run.player().anim;
    EXPECT_EQ(driver._anim.Get(), rig->GetComponent<engine::Animator>());
    EXPECT_EQ(driver._animSkate.Get(), board->GetComponent<engine::Animator>());

    // The end screen's character: large, turned to the camera, idle, on the interface layer, with tears.
    engine::Transform& winner = At("EndLevelUI/WinnerRufus")->transform();
    ASSERT_EQ(winner.ChildCount(), 1);
    engine::GameObject* avatar = winner.GetChild(0)->gameObject();
    EXPECT_EQ(avatar->name, "Nessa");
    EXPECT_EQ(avatar->transform().LocalScale(), glm::vec3(14.0f));
    EXPECT_NEAR(avatar->transform().LocalEulerAngles().y, 180.0f, 1e-3f);
    EXPECT_EQ(avatar->layer, 5);
    EXPECT_EQ(avatar->GetComponentInChildren<engine::Animator>()->CurrentStateName(), "rufus_idle");
    engine::Transform* head = avatar->transform().Find("Nessa_rig/" + kHead);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(Info()._tearsObject.Get(), nullptr);
    EXPECT_EQ(Info()._tearsObject->transform().Parent(), head);
    EXPECT_EQ(Info()._tearsObject->transform().LocalPosition(), glm::vec3(0.0f, 0.0f, -0.01f));

    // Once per visit.
    engine::GameObject* dressed = skin;
    run.Frames(3);
    EXPECT_EQ(At(kSkinRoot + "/Rufus_rig"), dressed);
}

// The default board is the scene's own and stays; "No_hat" makes no hat.
TEST(LevelOutfit, DefaultBoardKeptAndNoHat) {
    LevelRun run("flat.json");
    Wear("Rufus", "skate", "No_hat");
    engine::GameObject* builtBoard = At("Player/Perso/rootSkate/skate");
    ASSERT_NE(builtBoard, nullptr);
    run.Frames(2);
    ASSERT_TRUE(Info()._doneOnceInGame);
    EXPECT_EQ(At("Player/Perso/rootSkate/skate"), builtBoard);
    EXPECT_EQ(At(kSkinRoot + "/Rufus_rig/Rufus_rig/" + kHead)->transform().ChildCount(), 0);
    EXPECT_EQ(Info()._ingameHatContainer.Get(), nullptr);
}

// A step that fails (here: no end-screen character yet) leaves the scene as built and is tried again on the
// next frame.
TEST(LevelOutfit, RetriedOnTheNextFrameAfterAFailedStep) {
    LevelRun run("flat.json");
    Wear("Nessa", "skate", "No_hat");
    At("EndLevelUI/WinnerRufus")->SetActive(false);
    run.Frames(3);
    EXPECT_FALSE(Info()._doneOnceInGame);
    EXPECT_NE(At("Player/Perso/Rufus_rig"), nullptr);
    engine::GameObject::Find("EndLevelUI")->transform().Find("WinnerRufus")->gameObject()->SetActive(true);
    run.Frame();
    EXPECT_TRUE(Info()._doneOnceInGame);
    EXPECT_NE(At(kSkinRoot + "/Rufus_rig/Nessa_rig"), nullptr);
}

// The tutorials of the first levels close for a player who has gone past them, into the start menu, which
// then waits for the first input as in any other level; the start button is on.
TEST(LevelOutfit, PassedTutorialsCloseIntoTheStartMenu) {
    const struct {
        const char* level;
        int maxLevelUnlocked;
        bool passed;
    } cases[] = {{"M1N1", 1, false}, {"M1N1", 2, true},  {"M1N2", 2, false},
                 {"M1N2", 3, true},  {"M1N3", 3, false}, {"M1N3", 16, true}};
    for (const auto& c : cases) {
        LevelRun run(std::string("../../content/levels/") + c.level + ".json");
        ASSERT_EQ(run.problem, "");
        SaveManager::singleton->_maxLevelUnlocked = c.maxLevelUnlocked;
        run.Frames(2);
        const std::string name = std::string(c.level) + " " + std::to_string(c.maxLevelUnlocked);
        EXPECT_EQ(engine::Engine::Current().ActiveScene().Find("UI Root/Tuto", true)->ActiveSelf(), !c.passed)
            << name;
        // The close, 0.2 s, and the three objective panels.
        run.Frames(70);
        EXPECT_EQ(run.hud().onWaitAfterObjectives, c.passed) << name;
        if (c.passed) {
            EXPECT_TRUE(At("UI Root/ObjHUD/StartGame")->ActiveSelf()) << name;
            run.Tap(engine::Key::W);
            EXPECT_TRUE(run.main().onPlay) << name;
        }
    }
}

}  // namespace
