/*
 * Exercises menu navigation with a gamepad or keys, first as pure index arithmetic on grids of
 * cells, then in a small scene whose events are invoked by hand. In the scene tests an input event
 * changes the selected index, a validation clicks the button at that index, and the hand is placed
 * over it. The clock, the screen size and the input events are static and outlive each test, so
 * tests set them up or put them back. The last test runs the hand's animation alone, without
 * navigation.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRoot.h"
#include "gameplay/InputManager.h"
#include "ui/level/HandAnimation.h"
#include "ui/level/MenuNavigation.h"
#include "ui/level/UICoordinate.h"

namespace {

using Hub = InputManager;

// Compares by distance, so rounding in the transforms passes. It is also used negated, to show
// that the hand has stopped following.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b) < 1e-5f;
}

// The buttons are null, so the choice has to be made from coordinates alone. An entry's place in
// the list is the index by which the cases name it.
std::vector<UICoordinate> Grid(std::initializer_list<std::pair<int, int>> cells) {
    std::vector<UICoordinate> entries;
    for (auto [x, y] : cells) entries.emplace_back(nullptr, x, y);
    return entries;
}

TEST(MenuNavigation, ChoosingTheNextEntry) {
    MenuNavigation nav;  // an 8 x 6 grid
    // `current` and `expected` are indices into `entries`, not columns. A positive `dy` goes up,
    // towards larger y.
    struct Case {
        const char* what;
        std::vector<UICoordinate> entries;
        int current, dx, dy, expected;
    };
    // Entries 0 to 7 fill row 0, so index and column agree there; entry 8 stands alone above
    // column 3.
    const auto row9 = Grid({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {3, 1}});
    // In the weighted case, going up from (3,3), entry (4,5) is one column and two rows away, 10 +
    // 2 = 12, and beats (0,4) and (6,4), three columns and one row away, 30 + 1 = 31. Wrapping
    // left from column 0 gives 0 - 1 = -1, then -1 + 8 = 7.
    const Case cases[] = {
        // 7 + 1 = 8 is not above 9 - 1: no wrap, nothing further right, so the selection stays.
        {"right from column 7 of 9 entries", row9, 7, 1, 0, 7},
        {"right, the cell is taken", row9, 2, 1, 0, 3},
        {"left from column 0 wraps by the grid's width", row9, 0, -1, 0, 7},
        {"up to the entry above", row9, 3, 0, 1, 8},
        {"up from a column with nothing above: the nearest above", row9, 5, 0, 1, 8},
        {"down from the top row", row9, 8, 0, -1, 3},
        // Two entries: 1 + 1 = 2 is above 2 - 1, so the column wraps to 2 - 8 < 0, then back by 8.
        {"right with few entries wraps early", Grid({{0, 0}, {1, 0}}), 1, 1, 0, 1},
        {"up along the column past an empty row", Grid({{0, 0}, {0, 2}, {1, 1}}), 0, 0, 1, 1},
        {"down searches the column below", Grid({{2, 1}, {2, 4}, {3, 3}}), 1, 0, -1, 0},
        {"right searches the row beyond the cell", Grid({{0, 1}, {5, 1}, {1, 0}}), 0, 1, 0, 1},
        {"nearest: vertical distance counts the columns ten times", Grid({{3, 3}, {0, 4}, {4, 5}, {6, 4}}), 0,
         0, 1, 2},
        {"nearest: ties keep the earlier entry", Grid({{3, 3}, {2, 4}, {4, 4}}), 0, 0, 1, 1},
        {"nothing in that direction", Grid({{3, 3}, {1, 1}}), 0, 1, 0, 0},
        {"a single entry stays", Grid({{2, 2}}), 0, 0, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nav.ChangeMenuSelect(c.dx, c.dy, c.entries, c.current), c.expected) << c.what;
    // An empty list has to give 0 back rather than be indexed.
    EXPECT_EQ(nav.ChangeMenuSelect(1, 0, {}, 0), 0) << "no entries";
}

// Two buttons side by side, a hand and the navigation between them. The raw pointers refer to
// objects owned by the engine's scene, so they must not be used once `engine_` is reset.
class NavigationScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::ui::UIRoot::SetScreenSize(1280, 720);
        engine_ = std::make_unique<engine::Engine>();
        // This builder runs during LoadScene, so the pointers it fills are set by the time SetUp
        // returns.
        engine_->RegisterScene("Test", [this](engine::Scene& scene) {
            scene.CreateObject("InputManager")->AddComponent<InputManager>();
            engine::GameObject* root = engine::ui::UIRoot::Create(scene);
            auto button = [&](const char* name, glm::vec2 at, int* clicks) {
                engine::GameObject* go = scene.CreateObject(name, root);
                go->transform().SetLocalPosition({at, 0.0f});
                auto* s = go->AddComponent<engine::ui::Sprite>();
                s->spriteName = "button_green";
                s->SetDimensions(100, 100);
                auto* b = go->AddComponent<engine::ui::Button>();
                // The pointer is captured by value and leads to a fixture member, so it stays good
                // after the lambda `button` has returned.
                b->onClick.Add([clicks] { ++*clicks; });
                return b;
            };
            left_ = button("Left", {-200, 0}, &leftClicks);
            right_ = button("Right", {200, 0}, &rightClicks);
            trigger_ = right_->gameObject()->AddComponent<engine::ui::EventTrigger>();
            trigger_->onRelease.Add([this] { ++releases; });
            hand_ = scene.CreateObject("Hand", root);
            auto* anim = hand_->AddComponent<HandAnimation>();
            for (int i = 0; i < 2; ++i) {
                engine::GameObject* picture = scene.CreateObject("Picture", hand_);
                auto* s = picture->AddComponent<engine::ui::Sprite>();
                s->spriteName = "hand";
                s->SetDimensions(68, 80);
                picture->transform().SetLocalPosition({20.0f, -58.0f, 0.0f});  // under its button, as on the menus
                anim->allHands.push_back(s);
            }
            nav_ = scene.CreateObject("Navigation", root)->AddComponent<MenuNavigation>();
            // The order here gives the meaning of `buttonSelected`: 0 is left, 1 is right.
            nav_->UiArray = {UICoordinate(left_, 0, 0), UICoordinate(right_, 1, 0)};
            nav_->hand = hand_;
        });
        engine_->LoadScene("Test");
    }
    // Resetting an empty pointer does nothing, so a test may destroy the engine itself beforehand.
    void TearDown() override { engine_.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Frame(0.02);
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::ui::Button* left_ = nullptr;
    engine::ui::Button* right_ = nullptr;
    engine::ui::EventTrigger* trigger_ = nullptr;
    engine::GameObject* hand_ = nullptr;
    MenuNavigation* nav_ = nullptr;
    int leftClicks = 0, rightClicks = 0, releases = 0;
};

TEST_F(NavigationScene, ListensOnlyWhileEnabled) {
    // Fatal on failure, because the next check dereferences the instance.
    ASSERT_TRUE(Hub::instance);
    EXPECT_TRUE(Hub::instance->inMenu);
    nav_->SetEnabled(false);
    EXPECT_FALSE(Hub::instance->inMenu);
    Hub::rightEvent.Invoke();
    Hub::menuValidationEvent.Invoke();
    EXPECT_EQ(nav_->buttonSelected, 0);
    EXPECT_EQ(leftClicks, 0);
    nav_->SetEnabled(true);
    EXPECT_TRUE(Hub::instance->inMenu);
    // The events are static: a listener left behind would call into a destroyed component.
    engine_.reset();  // its scene goes: the events are left without it
    EXPECT_TRUE(Hub::menuValidationEvent.Empty());
    EXPECT_TRUE(Hub::rightEvent.Empty());
}

TEST_F(NavigationScene, TwoValidationsWithinACooldownClickOnce) {
    Frames(1);
    Hub::rightEvent.Invoke();
    ASSERT_EQ(nav_->buttonSelected, 1);
    Hub::menuValidationEvent.Invoke();
    EXPECT_EQ(rightClicks, 1);
    EXPECT_EQ(releases, 1);  // a gamepad press lets go of the button as well
    Frames(10);              // 0.2 s
    Hub::menuValidationEvent.Invoke();
    EXPECT_EQ(rightClicks, 1);
    // The refused press at 0.2 s must not restart the cool-down, or only 0.06 s would have passed
    // here and this press would be refused too.
    Frames(3);  // 0.26 s
    Hub::menuValidationEvent.Invoke();
    EXPECT_EQ(rightClicks, 2);
    EXPECT_EQ(leftClicks, 0);
    // The cool-down runs on real time: a paused game does not hold it.
    engine::Time::timeScale = 0.0f;
    // 13 frames of 0.02 s make 0.26 s of real time, while scaled time stands still.
    Frames(13);
    Hub::menuValidationEvent.Invoke();
    EXPECT_EQ(rightClicks, 3);
    // The scale is static and would otherwise stay at zero for later tests.
    engine::Time::timeScale = 1.0f;
}

TEST_F(NavigationScene, TheHandFollowsTheSelection) {
    Frames(1);
    EXPECT_FALSE(hand_->ActiveSelf());  // hidden until asked for
    EXPECT_TRUE(Near(hand_->transform().Position(), left_->transform().Position()));
    // The hand is checked without a frame in between, so the event itself has to show and place
    // it.
    Hub::rightEvent.Invoke();
    EXPECT_TRUE(hand_->ActiveSelf());
    EXPECT_TRUE(Near(hand_->transform().Position(), right_->transform().Position()));
    // While the panel is still moving, the hand keeps to its button.
    nav_->FollowSelection();
    right_->transform().SetLocalPosition({250.0f, 40.0f, 0.0f});
    Frames(1);
    EXPECT_TRUE(Near(hand_->transform().Position(), right_->transform().Position()));
    // Following lasts a limited time: it still holds one frame after the call and has ended 0.6 s
    // later, so the next move leaves the hand behind.
    Frames(30);
    right_->transform().SetLocalPosition({300.0f, 40.0f, 0.0f});
    Frames(1);
    EXPECT_FALSE(Near(hand_->transform().Position(), right_->transform().Position()));
    nav_->DeactivateSelectingHand();
    EXPECT_FALSE(hand_->ActiveSelf());
}

// A button at the screen's bottom edge: the hand points down at it from above rather than hang off the screen.
TEST_F(NavigationScene, TheHandStaysOnTheScreen) {
    Frames(1);
    // Moved before the event, since the hand is placed when the selection changes. Upright, a
    // picture 58 units below the hand would be centred at -340 - 58 = -398; turned over, at -340 +
    // 58 = -282.
    right_->transform().SetLocalPosition({200.0f, -340.0f, 0.0f});
    Hub::rightEvent.Invoke();
    EXPECT_LT(hand_->transform().LocalScale().y, 0.0f);
    for (const engine::ui::Sprite* picture : hand_->GetComponentsInChildren<engine::ui::Sprite>(true))
        for (const glm::vec3& corner : picture->WorldCorners()) {
            // Corners are converted to pixels so that they can be held against the 720 set as the
            // screen height.
            const glm::vec2 pixel = picture->Root()->WorldToScreen(corner);
            EXPECT_GE(pixel.y, 0.0f);
            EXPECT_LE(pixel.y, 720.0f);
        }
    Hub::leftEvent.Invoke();
    EXPECT_EQ(hand_->transform().LocalScale().y, 1.0f);  // the usual way up wherever there is room
}

TEST(HandAnimation, PicturesLoopFromTheSecond) {
    engine::Time::Reset();
    engine::Engine engine;
    std::vector<engine::ui::Sprite*> pictures;
    HandAnimation* anim = nullptr;
    engine.RegisterScene("Test", [&](engine::Scene& scene) {
        engine::GameObject* hand = scene.CreateObject("Hand");
        anim = hand->AddComponent<HandAnimation>();
        anim->timeBetweenSprites = 0.1f;
        for (int i = 0; i < 4; ++i) {
            auto* s = scene.CreateObject("Picture", hand)->AddComponent<engine::ui::Sprite>();
            anim->allHands.push_back(s);
            pictures.push_back(s);
        }
    });
    engine.LoadScene("Test");
    engine::GameObject* hand = anim->gameObject();
    EXPECT_FALSE(hand->ActiveSelf());  // it switches itself off; the navigation shows it
    hand->SetActive(true);
    // Gives -1 unless exactly one picture is enabled, so a frame with none or two showing spoils
    // the recorded order and fails the test.
    auto shown = [&] {
        int which = -1, count = 0;
        for (int i = 0; i < 4; ++i)
            if (pictures[i]->IsEnabled()) which = i, ++count;
        return count == 1 ? which : -1;
    };
    std::vector<int> order;
    // The frame limit makes a stalled animation fail instead of looping forever. Frames of 0.035 s
    // are shorter than the 0.1 s between pictures, so each picture can be seen.
    for (int frame = 0; order.size() < 9 && frame < 500; ++frame) {
        engine.Frame(0.035);
        // Records changes only, as a picture stays up for several frames. The empty check comes
        // first because `back()` needs an element.
        if (order.empty() || order.back() != shown()) order.push_back(shown());
    }
    // Picture 0 appears once as the lead-in; after 3 the loop returns to 1.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 1, 2, 3, 1, 2}));
    // It runs on real time, through a pause.
    engine::Time::timeScale = 0.0f;
    const int before = anim->actualID;
    for (int i = 0; i < 10; ++i) engine.Frame(0.035);
    EXPECT_NE(anim->actualID, before);
    engine::Time::timeScale = 1.0f;
}

}  // namespace
