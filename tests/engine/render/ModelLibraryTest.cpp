/*
 * Loads the models of the library by path and checks the child names and components found on them.
 * The name tables must agree with the library in both directions: each name has to load, and the
 * number of paths under the prefix has to equal the table's size. ModelLibrary is used through
 * static calls, so its loaded content and last error outlive a test, while the engine is new for
 * each one. The last test swaps the content folder and therefore has to put the normal one back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"

namespace {

using engine::GameObject;
using engine::ModelLibrary;

// The item path names of the catalogue: every one must load.
const char* kCharacters[] = {"Hollis", "Wren",  "Juno",     "Tilda",     "Bettina",     "Corvaldi", "Rolf",
                             "Dex",    "Greta", "Dad",      "Osmond",    "Quentin",     "Marisol",  "Mom",
                             "Nessa",  "Rufus", "Slipgrip", "DarkRufus", "MissOpaline", "Grandma",  "Coach"};
// A board added to or removed from the library needs the same change here, since the count is
// compared as well as the names.
const char* kBoards[] = {"silver_surf",
                         "hotDog",
                         "miniCruiser_blue",
                         "miniCruiser_red",
                         "miniCruiser_yellow",
                         "miniCruiser_orange",
                         "miniCruiser_purple",
                         "miniCruiser_green",
                         "skate_fire",
                         "skate_king",
                         "skate_pink",
                         "skate_rainbow",
                         "skate_yellow",
                         "skate_red",
                         "surfBoard_blue",
                         "surfBoard_orange",
                         "woodboard",
                         "branchSkate",
                         "skate_turbo_9000",
                         "hoverboard",
                         "skate_blue",
                         "skate_painted",
                         "skate",
                         "Tilda_Skate",
                         "crossBoard_A",
                         "crossBoard_B",
                         "crossBoard_C",
                         "longboard_A",
                         "longboard_B",
                         "madMAx",
                         "skate_banana",
                         "skateChar_A",
                         "skateChar_B"};
// "No_hat" is an ordinary entry: it must load and have a "Hat" child like the others.
const char* kHats[] = {
    "Casserole_hat",    "Construction_hat", "Cool_hat",       "Frontier_hat", "Drinking_hat",
    "Dorian_hat",       "Feather_hat",      "Fedora1_hat",    "Fedora2_hat",  "Fez1_hat",
    "Fez2_hat",         "Fez3_hat",         "Girl_hat",       "Girl1_hat",    "hautDeForme_hat",
    "HautDeForme1_hat", "Helice_hat",       "Indiana1_hat",   "Indiana2_hat", "Nessa_hat",
    "Magic_hat",        "Melon_hat",        "Ridiculous_hat", "Thornby_hat",  "Sombrero_hat",
    "Brisa_hat",        "Viking_hat",       "Wings_hat",      "Benedek_hat",  "Rufus_hat",
    "Bombe_hat",        "Bonnet_hat",       "Cap_hat",        "No_hat",       "christmas_hat"};

class ModelLibraryTest : public ::testing::Test {
protected:
    engine::Engine engine_;
};

TEST_F(ModelLibraryTest, EveryCharacterHasTheRigTheGameLooksUp) {
    // Loading the names alone would not notice a character missing from the table; the equal count
    // does.
    EXPECT_EQ(ModelLibrary::Paths("Characters/").size(), std::size(kCharacters));
    for (const char* name : kCharacters) {
        GameObject* model = ModelLibrary::Instantiate(std::string("Characters/") + name);
        // This has to stop the test, because the lines below use the pointer. LastError is added
        // to the message to give the reason for a failed load.
        ASSERT_NE(model, nullptr) << name << ": " << ModelLibrary::LastError();
        EXPECT_EQ(model->name, name);
        engine::Transform* rig = model->transform().Find(std::string(name) + "_rig");
        ASSERT_NE(rig, nullptr) << name;
        // The rig must be reachable both by name and by position, so nothing may be placed before
        // it among the model's children.
        EXPECT_EQ(model->transform().GetChild(0), rig) << "the rig is the first child";
        ASSERT_NE(rig->gameObject()->GetComponent<engine::Animator>(), nullptr) << name;
        // Find follows the path one child at a time, so renaming or inserting a single joint along
        // it makes the lookup fail.
        EXPECT_NE(rig->Find("HIPS/Spine_01/Spine_02/Neck/Head/HatContainer"), nullptr) << name;
        // The in-level path once the model is renamed "Rufus_rig" under the skater's root.
        model->name = "Rufus_rig";
        // The path starts at the model's children, so the model's new name plays no part in it.
        // For "Wren" the model is now "Rufus_rig", but its child is still "Wren_rig".
        EXPECT_NE(
            model->transform().Find(std::string(name) + "_rig/HIPS/Spine_01/Spine_02/Neck/Head/HatContainer"),
            nullptr);
    }
}

TEST_F(ModelLibraryTest, EveryBoardAndHatLoadsWithItsNamedParts) {
    EXPECT_EQ(ModelLibrary::Paths("Skates/").size(), std::size(kBoards));
    for (const char* name : kBoards) {
        GameObject* model = ModelLibrary::Instantiate(std::string("Skates/") + name);
        ASSERT_NE(model, nullptr) << name << ": " << ModelLibrary::LastError();
        engine::Transform* first = model->transform().GetChild(0);
        // The first child has the same name on every board, surfboards included, so one path fits
        // whichever board is loaded.
        EXPECT_EQ(first->gameObject()->name, "skate") << name;
        EXPECT_NE(first->gameObject()->GetComponent<engine::Animator>(), nullptr) << name;
        // A model with the right names and an animator but no mesh would pass the checks above and
        // draw nothing.
        EXPECT_FALSE(model->GetComponentsInChildren<engine::MeshRenderer>().empty()) << name;
    }
    EXPECT_EQ(ModelLibrary::Paths("Hats/").size(), std::size(kHats));
    for (const char* name : kHats) {
        GameObject* model = ModelLibrary::Instantiate(std::string("Hats/") + name);
        ASSERT_NE(model, nullptr) << name << ": " << ModelLibrary::LastError();
        EXPECT_NE(model->transform().Find("Hat"), nullptr) << name;
    }
}

TEST_F(ModelLibraryTest, EveryModelOfTheLibraryBuildsAndEachCopyIsFresh) {
    const auto paths = ModelLibrary::Paths();
    // The loop over all paths below can only try what the library lists, so a model that dropped
    // out would go unnoticed there. These names are asked for one by one to catch that.
    for (const char* p :
         {"ObjectivesAssets/Battery", "ObjectivesAssets/Coin", "ObjectivesAssets/Hat", "ObjectivesAssets/key",
          "UI/StarUnlocker", "UI/StarExplosion", "Tears", "Props/Cupcake", "City/TVBuilding",
          "Park/FootballGoal", "Park/RugbyPosts", "Park/Sandbox", "School/Light", "School/CafeteriaCounter",
          "School/Classroom", "Adventureland/FerrisWheel", "Adventureland/CoasterTrack"})
        EXPECT_TRUE(ModelLibrary::Has(p)) << p;
    for (const auto& path : paths)
        EXPECT_NE(ModelLibrary::Instantiate(path), nullptr) << path << ": " << ModelLibrary::LastError();

    GameObject* a = ModelLibrary::Instantiate("Hats/Viking_hat");
    GameObject* b = ModelLibrary::Instantiate("Hats/Viking_hat");
    // Both copies exist before the first is scaled, so the second would show 3 instead of 1 if
    // they shared their child objects.
    a->transform().GetChild(0)->SetLocalScale(3.0f);
    EXPECT_EQ(b->transform().GetChild(0)->LocalScale(), glm::vec3(1.0f));
    GameObject* parent = engine_.ActiveScene().CreateObject("Holder");
    GameObject* child = ModelLibrary::Instantiate("Tears", &parent->transform());
    EXPECT_EQ(child->transform().Parent(), &parent->transform());
}

TEST_F(ModelLibraryTest, AnUnknownPathGivesNothingAndSaysWhy) {
    EXPECT_FALSE(ModelLibrary::Has("Characters/Nobody"));
    // A missing model is reported by a null result, with the path in LastError, so a caller has to
    // test the pointer before using it.
    EXPECT_EQ(ModelLibrary::Instantiate("Characters/Nobody"), nullptr);
    EXPECT_NE(ModelLibrary::LastError().find("Characters/Nobody"), std::string::npos)
        << ModelLibrary::LastError();
}

TEST_F(ModelLibraryTest, ABrokenModelIsRefusedWithItsFileAndProblem) {
    const auto dir = std::filesystem::temp_directory_path() / "cupcake-models-test";
    // The output stream below creates the file but not its folders, so they have to exist first.
    std::filesystem::create_directories(dir / "models");
    // A good and a bad hat share one file to show that an error in one entry does not take its
    // neighbour with it. The shape "blob" and the hair style "spaghetti" are the unknown values,
    // and the messages below must name them.
    std::ofstream(dir / "models" / "broken.json")
        << R"({"hats": {"Bad_hat": {"parts": [{"shape": "blob"}]}, "Good_hat": {"parts": [{"shape": "box"}]}},
              "characters": {"Odd": {"hair": {"style": "spaghetti"}}}})";
    // The variable has to be set before Reload, which then loads the models from this folder in
    // place of the usual ones.
    setenv("CUPCAKE_CONTENT", dir.string().c_str(), 1);
    ModelLibrary::Reload();
    EXPECT_NE(ModelLibrary::Instantiate("Hats/Good_hat"), nullptr);
    EXPECT_EQ(ModelLibrary::Instantiate("Hats/Bad_hat"), nullptr);
    // The message must name the file as well as the problem, so that the faulty entry can be found
    // among many model files.
    EXPECT_NE(ModelLibrary::LastError().find("broken.json"), std::string::npos) << ModelLibrary::LastError();
    EXPECT_NE(ModelLibrary::LastError().find("unknown shape 'blob'"), std::string::npos)
        << ModelLibrary::LastError();
    EXPECT_EQ(ModelLibrary::Instantiate("Characters/Odd"), nullptr);
    EXPECT_NE(ModelLibrary::LastError().find("hair style 'spaghetti'"), std::string::npos)
        << ModelLibrary::LastError();
    // The order matters: with the variable still set, Reload would pick up the broken file again.
    // Without the reload, later tests in the same process would look for their models in this
    // small set.
    unsetenv("CUPCAKE_CONTENT");
    ModelLibrary::Reload();
    std::filesystem::remove_all(dir);
}

}  // namespace
