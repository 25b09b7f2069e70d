/*
 * Sends pointer events at screen pixels and checks which widget receives them, through presses,
 * clicks, drags and taps by object path. Each test builds a scene with the fixture, places widgets
 * in virtual units and turns those into pixels with Pixel. A frame is run after the events before
 * the counters are read. The counters are locals captured by reference in the widgets' callbacks,
 * so they show what was delivered, while Raycast shows what the hit test alone finds.
 */
#include <string>

#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using namespace engine::ui;

namespace {
// Down and up arrive with no frame between them, the shortest tap there can be.
void Tap(glm::vec2 pixel) {
    UIInput::PointerDown(7, pixel);
    UIInput::PointerUp(7, pixel);
}
}  // namespace

TEST_F(UIFixture, TheTopMostEnabledWidgetTakesTheTap) {
    int low = 0, high = 0, popup = 0;
    Button *lowButton = nullptr, *highButton = nullptr;
    GameObject* blocker = nullptr;
    Build([&](Scene& scene, GameObject* root) {
        lowButton = MakeButton(scene, root, "Low", {0, 0}, {200, 100}, 1, &low);
        // Low spans x -100 to 100 and High -40 to 160, so the taps below at x 30 meet both and the
        // one at x -80 meets Low alone.
        highButton = MakeButton(scene, root, "High", {60, 0}, {200, 100}, 5, &high);
        // A panel above the root draws (and is hit) above every widget of the root, whatever their depths.
        GameObject* panelGo = scene.CreateObject("Popup", root);
        panelGo->AddComponent<Panel>()->depth = 10;
        MakeButton(scene, panelGo, "Ok", {300, 0}, {100, 100}, 0, &popup);
        // Has the highest depth of all but lies in the root's panel, so it must lose to Ok at
        // depth 0. It has no counter: if it took the tap, popup would stay at 0.
        MakeButton(scene, root, "Under", {300, 0}, {100, 100}, 50, nullptr);
        blocker = scene.CreateObject("DarkScreen", root);
        auto* dark = blocker->AddComponent<Sprite>();
        dark->spriteName = "white";
        dark->SetDimensions(2000, 1000);
        dark->depth = 20;
        dark->alpha = 0.0f;  // transparent, yet it blocks once its hit box is on
        // Off at first, as the layer covers the whole screen and would take the taps meant for the
        // buttons.
        blocker->AddComponent<HitBox>()->SetEnabled(false);
    });

    struct Case {
        const char* what;
        glm::vec2 at;
        int expectLow, expectHigh, expectPopup;
    };
    const Case cases[] = {
        {"overlap: higher depth wins", {30, 0}, 0, 1, 0},
        {"only the low button there", {-80, 0}, 1, 0, 0},
        {"panel depth beats widget depth", {300, 0}, 0, 0, 1},
        {"nothing there", {-500, 300}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The counters are cleared for each case, so that a click from an earlier one cannot pass
        // for this one's.
        low = high = popup = 0;
        Tap(Pixel(c.at));
        Frames(1);
        EXPECT_EQ(low, c.expectLow) << c.what;
        EXPECT_EQ(high, c.expectHigh) << c.what;
        EXPECT_EQ(popup, c.expectPopup) << c.what;
    }

    // A disabled button neither reacts nor blocks: the one below gets the tap.
    low = high = 0;
    highButton->isEnabled = false;
    Tap(Pixel({30, 0}));
    Frames(1);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(UIInput::Raycast(Pixel({30, 0}))->name, "Low");

    // The darkening layer's hit box blocks everything below it.
    low = 0;
    blocker->GetComponent<HitBox>()->SetEnabled(true);
    Tap(Pixel({-80, 0}));
    Frames(1);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(UIInput::Raycast(Pixel({-80, 0})), blocker);
}

TEST_F(UIFixture, ATapClicksOnceAndOnlyWhenReleasedOverTheSameWidget) {
    int clicks = 0, presses = 0, releases = 0;
    Build([&](Scene& scene, GameObject* root) {
        Button* b = MakeButton(scene, root, "Jump", {0, 0}, {200, 200}, 1, &clicks);
        auto* trigger = b->gameObject()->AddComponent<EventTrigger>();
        trigger->onPress.Add([&] { ++presses; });
        trigger->onRelease.Add([&] { ++releases; });
    });
    const glm::vec2 centre = Pixel({0, 0});
    UIInput::PointerDown(1, centre);
    // A frame between press and release lets the pressed state be seen before the click.
    Frames(1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    EXPECT_EQ(E().Find("UI Root/Jump")->GetComponent<Button>()->GetState(), Button::State::Pressed);
    UIInput::PointerUp(1, centre);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(releases, 1);

    // Sliding off before letting go releases without clicking.
    UIInput::PointerDown(1, centre);
    // The button reaches 100 units from its centre, so this point is well outside it. The release
    // still goes to the widget that was pressed, hence the second one counted below.
    UIInput::PointerMove(1, Pixel({500, 300}));
    UIInput::PointerUp(1, Pixel({500, 300}));
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(releases, 2);
}

TEST_F(UIFixture, TapWidgetGoesThroughTheHitTestAndReportsWhatStopsIt) {
    int next = 0;
    GameObject* cover = nullptr;
    Build([&](Scene& scene, GameObject* root) {
        GameObject* end = scene.CreateObject("EndLevelUI", root);
        GameObject* panel = scene.CreateObject("ObjectivesPanel", end);
        panel->transform().SetLocalPosition({100, -50, 0});
        MakeButton(scene, panel, "NextLevel", {20, 10}, {120, 80}, 3, &next);
        MakeButton(scene, panel, "Home", {-200, 10}, {120, 80}, 3, nullptr)->isEnabled = false;
        cover = scene.CreateObject("Cover", root);
        // The same centre as NextLevel: 100 + 20 = 120 and -50 + 10 = -40. The cover is smaller
        // than the button, yet it stops a tap aimed at the middle, its depth 9 being above 3.
        cover->transform().SetLocalPosition({120, -40, 0});
        auto* s = cover->AddComponent<Sprite>();
        s->spriteName = "panel";
        s->SetDimensions(50, 50);
        s->depth = 9;
        cover->AddComponent<HitBox>();
        // Inactive until the last check, so that the first tap gets through.
        cover->SetActive(false);
    });

    std::string error;
    // "EndLevelUI" sits under "UI Root": the path is found from any level, as the game's paths are written.
    ASSERT_TRUE(UIInput::TapWidget("EndLevelUI/ObjectivesPanel/NextLevel", &error)) << error;
    Frames(1);
    EXPECT_EQ(next, 1);

    EXPECT_FALSE(UIInput::TapWidget("EndLevelUI/ObjectivesPanel/Missing", &error));
    EXPECT_NE(error.find("no active object 'EndLevelUI/ObjectivesPanel/Missing'"), std::string::npos)
        << error;
    EXPECT_FALSE(UIInput::TapWidget("EndLevelUI/ObjectivesPanel/Home", &error));
    EXPECT_NE(error.find("disabled"), std::string::npos) << error;
    EXPECT_FALSE(UIInput::TapWidget("EndLevelUI/ObjectivesPanel", &error));
    EXPECT_NE(error.find("no button or hit box"), std::string::npos) << error;

    cover->SetActive(true);
    EXPECT_FALSE(UIInput::TapWidget("UI Root/EndLevelUI/ObjectivesPanel/NextLevel", &error));
    EXPECT_NE(error.find("covered by 'UI Root/Cover'"), std::string::npos) << error;
    // A frame is run so that a click sent by mistake would be counted before the check.
    Frames(1);
    EXPECT_EQ(next, 1) << "a refused tap sends nothing";
}

TEST_F(UIFixture, DraggingAScrollViewMovesItsContentCancelsTheClickAndGlides) {
    int clicks = 0;
    ScrollView* scroll = nullptr;
    Build([&](Scene& scene, GameObject* root) {
        GameObject* view = scene.CreateObject("PanelChars", root);
        auto* panel = view->AddComponent<Panel>();
        panel->clipping = true;
        panel->SetDimensions(400, 200);
        scroll = view->AddComponent<ScrollView>();
        // Centres run from -150 to 750, so the content is 990 wide, from -195 to 795, in a window
        // from -200 to 200. It can slide 595 to the left before its right edge meets the window's.
        for (int i = 0; i < 10; ++i)
            MakeButton(scene, view, ("Item" + std::to_string(i)).c_str(), {-150.0f + i * 100.0f, 0}, {90, 90},
                       1, &clicks);
    });
    Frames(1);
    GameObject* view = E().Find("UI Root/PanelChars");
    const float startX = view->transform().LocalPosition().x;

    // Item5 starts outside the window (x 350 > 200): it cannot be tapped there.
    EXPECT_NE(UIInput::Raycast(Pixel({350, 0})), E().Find("UI Root/PanelChars/Item5"));

    // The drag starts on a button inside the view.
    UIInput::PointerDown(1, Pixel({50, 0}));
    // Ten moves of 30 units with a frame after each, so the drag has a speed over time and is not
    // a single jump.
    for (int i = 1; i <= 10; ++i) {
        UIInput::PointerMove(1, Pixel({50 - 30.0f * i, 0}));
        Frames(1);
    }
    const float released = view->transform().LocalPosition().x;
    EXPECT_NEAR(released - startX, -300.0f, 1.0f) << "the content follows the finger";
    // The clip window stays where it was on screen while the content slid.
    EXPECT_NEAR(view->GetComponent<Panel>()->clipOffset.x, 300.0f, 1.0f);
    UIInput::PointerUp(1, Pixel({-250, 0}));
    Frames(1);
    EXPECT_EQ(clicks, 0) << "a drag is no tap";

    Frames(30);
    EXPECT_LT(view->transform().LocalPosition().x, released - 20.0f) << "it glides on after the release";
    // Four more seconds for the glide to die down; the bounds are compared only once the view is
    // at rest.
    Frames(240);
    EXPECT_FALSE(scroll->IsMoving());
    // The content never leaves the window: its right edge stops at the window's.
    const glm::vec4 content = scroll->ContentBounds(), window = view->GetComponent<Panel>()->ClipRect();
    // z is the right edge of both rectangles. Content that had slid too far would end left of the
    // window's edge and leave a gap.
    EXPECT_GE(content.z, window.z - 1.0f);

    // Moving only a little is still a tap.
    Button* item = E().Find("UI Root/PanelChars/Item6")->GetComponent<Button>();
    glm::vec2 p;
    // Asks for the item's present place on screen, since the length of the glide is not fixed.
    ASSERT_TRUE(UIInput::ScreenPoint(*item->gameObject(), p));
    UIInput::PointerDown(1, p);
    UIInput::PointerMove(1, p + glm::vec2(3, 0));
    UIInput::PointerUp(1, p + glm::vec2(3, 0));
    Frames(1);
    // The ten items share one counter, so this also shows that the drag never clicked any of them.
    EXPECT_EQ(clicks, 1);
}
