// A window keeps the frame it shows while nothing would change it: a menu standing still costs no drawing.
#include "RenderTestSupport.h"

#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIRoot.h"

namespace {

using engine::GameObject;

class StillFrameTest : public rendertest::GLTest {};

TEST_F(StillFrameTest, HeldUntilTheInterfaceTheSceneOrTheSizeChanges) {
    engine::ui::UIRenderer ui;
    engine::ui::Label* label = nullptr;
    engine_->RegisterScene("Menu", [&label](engine::Scene& scene) {
        GameObject* root = engine::ui::UIRoot::Create(scene);
        label = scene.CreateObject("Title", root)->AddComponent<engine::ui::Label>();
        label->text = "Cupcakes";
    });
    engine_->LoadScene("Menu");
    engine_->Frame(1.0 / 60.0);
    // Both parts answer, as the frame loop asks them, before drawing what changed.
    const auto still = [&](int w, int h) {
        std::vector<engine::PixelRect> rects;
        const bool scene = renderer_->PrepareDamage(*engine_, w, h, rects);
        const bool menu = ui.PrepareDamage(w, h, rects);
        return scene && menu && rects.empty();
    };
    const auto draw = [&](int w, int h) {
        renderer_->Draw(*engine_, w, h);
        ui.Draw(w, h);
    };
    EXPECT_FALSE(still(320, 180)) << "nothing drawn yet";
    draw(320, 180);
    engine_->Frame(1.0 / 60.0);
    EXPECT_TRUE(still(320, 180));
    EXPECT_FALSE(still(640, 360)) << "a new size";
    draw(640, 360);

    label->text = "Cupcakes 2";
    engine_->Frame(1.0 / 60.0);
    EXPECT_FALSE(still(640, 360)) << "a new text";
    draw(640, 360);
    EXPECT_TRUE(still(640, 360));

    engine::Camera* camera = engine_->ActiveScene().CreateObject("Main Camera")->AddComponent<engine::Camera>();
    engine_->Frame(1.0 / 60.0);
    EXPECT_FALSE(still(640, 360)) << "a camera";
    draw(640, 360);
    // A camera that has just moved (or come) is drawn whole once more.
    for (int i = 0; i < 2; ++i) {
        engine_->Frame(1.0 / 60.0);
        still(640, 360);
        draw(640, 360);
    }
    engine_->Frame(1.0 / 60.0);
    EXPECT_TRUE(still(640, 360)) << "a camera standing still";
    camera->transform().SetLocalPosition({0, 1, 0});
    engine_->Frame(1.0 / 60.0);
    std::vector<engine::PixelRect> rects;
    EXPECT_FALSE(renderer_->PrepareDamage(*engine_, 640, 360, rects)) << "a camera moved: all of it";
}

}  // namespace
