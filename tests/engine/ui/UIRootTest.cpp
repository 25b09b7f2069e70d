/*
 * Checks how the interface root maps virtual units to pixels, in which order widgets are drawn,
 * and which sprite names the atlas knows. The layout tests create their objects in the callback
 * handed to Build, then use the pointers kept from it or look objects up by path. Screen size and
 * log capture are set through static calls, so they are shared state that has to be in place
 * before a result is read.
 */
#include <gtest/gtest.h>

#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRenderer.h"

using namespace engine;
using namespace engine::ui;

TEST_F(UIFixture, TheRootIs768HighAndAsWideAsTheScreenMakesIt) {
    GameObject* corner = nullptr;
    Build([&](Scene& scene, GameObject* root) {
        corner = scene.CreateObject("Corner", root);
        auto* s = corner->AddComponent<Sprite>();
        s->spriteName = "button_pause";
        s->SetDimensions(100, 100);
        corner->AddComponent<Button>();
    });
    struct Case {
        int w, h;
        float width;
        bool narrow;
    };
    const Case cases[] = {
        {1024, 768, 1024.0f, true},   // 4:3
        {1440, 960, 1152.0f, true},   // 3:2
        {1550, 1000, 1190.4f, true},  // exactly 1.55: still narrow
        {1280, 800, 1228.8f, false},  // 16:10
        {1920, 1080, 1365.33f, false},
    };
    UIRoot* root = E().Find("UI Root")->GetComponent<UIRoot>();
    for (const Case& c : cases) {
        // The size is static while the root is one object found before the loop, so the same root
        // has to follow each change without being rebuilt.
        UIRoot::SetScreenSize(c.w, c.h);
        EXPECT_NEAR(root->VirtualWidth(), c.width, 0.05f) << c.w << "x" << c.h;
        EXPECT_EQ(UIRoot::IsNarrow(), c.narrow) << c.w << "x" << c.h;
        EXPECT_NEAR(root->VirtualHeight(), 768.0f, 1e-4f);
        // A widget near the right edge of a narrow layout is at the same virtual place whatever the pixels.
        const float x = c.width * 0.5f - 60.0f;
        // World y runs up from the centre, screen y down from the top. At 1024x768, x is 512 - 60
        // = 452, so the point lands 1024 * (0.5 + 452 / 1024) = 964 pixels across and 768 * (0.5 -
        // 300 / 768) = 84 down.
        corner->transform().SetLocalPosition({x, 300, 0});
        const glm::vec2 p = root->WorldToScreen(corner->transform().Position());
        EXPECT_NEAR(p.x, c.w * (0.5f + x / c.width), 0.5f);
        EXPECT_NEAR(p.y, c.h * (0.5f - 300.0f / 768.0f), 0.5f);
        // Raycast takes the pixel position WorldToScreen returned, so placement and hit testing
        // must agree at each size.
        EXPECT_EQ(UIInput::Raycast(p), corner);
    }
}

TEST_F(UIFixture, MovingTheCameraMovesTheWholeInterface) {
    Build([&](Scene& scene, GameObject* root) { scene.CreateObject("Star", root); });
    UIRoot* root = E().Find("UI Root")->GetComponent<UIRoot>();
    Transform* star = &E().Find("UI Root/Star")->transform();
    Transform* camera = &E().Find("UI Root/Camera")->transform();
    const glm::vec2 before = root->WorldToScreen(star->Position());
    // The star is given no position and shows at the centre: 640 is half of a screen 1280 pixels
    // wide.
    EXPECT_NEAR(before.x, 640.0f, 1e-3f);
    camera->SetLocalPosition({10, 0, 0});  // ten virtual units to the right
    const glm::vec2 after = root->WorldToScreen(star->Position());
    // At 720 pixels high a virtual unit covers 720 / 768 = 0.9375 pixels, so the star moves 9.375
    // pixels to the left, to 630.625.
    EXPECT_NEAR(after.x, 640.0f - 10.0f * 720.0f / 768.0f, 1e-2f);
}

TEST_F(UIFixture, DrawingFollowsPanelsAndDepthsAndAlphaMultipliesDown) {
    Sprite *back = nullptr, *front = nullptr, *popup = nullptr, *hidden = nullptr, *missing = nullptr;
    Panel* panel = nullptr;
    Build([&](Scene& scene, GameObject* root) {
        auto sprite = [&](const char* name, GameObject* parent, int depth) {
            auto* s = scene.CreateObject(name, parent)->AddComponent<Sprite>();
            s->spriteName = "star";
            s->depth = depth;
            return s;
        };
        // Front is created before Back although its depth is larger, so creation order alone would
        // give the wrong list.
        front = sprite("Front", root, 30);
        back = sprite("Back", root, 2);
        GameObject* pop = scene.CreateObject("Popup", root);
        panel = pop->AddComponent<Panel>();
        panel->depth = 5;
        panel->alpha = 0.5f;
        popup = sprite("Inside", pop, 0);
        popup->alpha = 0.5f;
        hidden = sprite("Hidden", root, 1);
        hidden->SetEnabled(false);
        missing = sprite("Missing", root, 3);
        missing->spriteName = "no_such_picture";
    });
    Log::SetCapture(true);
    Log::ClearCapture();
    DrawList list;
    UIRenderer::Build(list, false);
    // The panel's depth outranks the widget's own: Inside has depth 0 but comes after Front at 30,
    // because its panel lies above. Hidden is left out, while Missing keeps its place at depth 3.
    EXPECT_EQ(list.drawn, (std::vector<const Widget*>{back, missing, front, popup}));
    // The panel's 0.5 times the sprite's own 0.5.
    EXPECT_FLOAT_EQ(popup->FinalAlpha(), 0.25f);
    // The unknown sprite is named in the log once and drawn from the placeholder.
    UIRenderer::Build(list, false);
    const std::string log = Log::Captured();
    EXPECT_NE(log.find("no sprite named 'no_such_picture'"), std::string::npos) << log;
    // The first and last match coincide, so two builds wrote the name only once.
    EXPECT_EQ(log.find("no_such_picture"), log.rfind("no_such_picture"));
    EXPECT_FALSE(missing->HasSprite());
    EXPECT_EQ(missing->Size(), SpriteAtlas::Instance().Placeholder().size);
    Log::SetCapture(false);

    // A disabled panel hides its children.
    panel->SetEnabled(false);
    // The same list is filled a third time and must hold just these three widgets, so Build starts
    // it afresh and does not append.
    UIRenderer::Build(list, false);
    EXPECT_EQ(list.drawn, (std::vector<const Widget*>{back, missing, front}));
}

TEST_F(UIFixture, EverySpriteNameTheGameAsksForIsInTheAtlas) {
    for (const char* name : {"button_map_locked",
                             "button_map_city",
                             "button_map_school",
                             "button_map_park",
                             "button_map_adventureland",
                             "multiplierActive2",
                             "multiplierInactive2",
                             "cupcake",
                             "cupcakeCrossed",
                             "validation",
                             "case",
                             "button_easyMode",
                             "button_normalMode",
                             "button_character",
                             "button_hat",
                             "button_skate",
                             "button_figure",
                             "BG_map",
                             "BG_mapeasy",
                             "christmas",
                             "like",
                             "app_icon"})
        EXPECT_TRUE(SpriteAtlas::Instance().Has(name)) << name;
    // The pushes' sizes come out as the screens ask: 318 by 159 for the offers.
    EXPECT_EQ(SpriteAtlas::Instance().Get("multiplierActive2").size, glm::vec2(318, 159));
}
