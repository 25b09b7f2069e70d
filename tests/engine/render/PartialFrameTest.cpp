// A frame drawn only inside the rectangles that changed, over the last one, shows exactly what drawing it
// whole would.
#include <epoxy/gl.h>

#include "RenderTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIRoot.h"

namespace {

using engine::GameObject;

class PartialFrameTest : public rendertest::GLTest {};

// Rows stay bottom-up as OpenGL hands them over, which does no harm as the results are only
// compared with each other. The alignment of 1 keeps rows unpadded; with the default of 4, a width
// whose w * 3 is not a multiple of 4 would run past the vector.
std::vector<unsigned char> ReadBack(int w, int h) {
    std::vector<unsigned char> p(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, p.data());
    return p;
}

TEST_F(PartialFrameTest, DrawnInPartsOverTheLastFrameAsIfDrawnWhole) {
    constexpr int w = 320, h = 180;
    auto renderer = engine::Renderer::CreateOpenGL(1);  // straight into the window
    if (!renderer->DrawsInParts()) GTEST_SKIP() << "only a software driver draws frames in parts";
    engine::ui::UIRenderer ui;
    // The scene builder fills these two, and the cases below change the objects through them.
    engine::ui::Label* label = nullptr;
    std::vector<GameObject*> boxes;
    engine_->RegisterScene("Map", [&](engine::Scene& scene) {
        GameObject* camera = scene.CreateObject("Main Camera");
        camera->transform().SetPosition({0, 1, -8});
        camera->AddComponent<engine::Camera>();
        for (int i = 0; i < 3; ++i) {
            GameObject* box = scene.CreateObject("Box");
            box->transform().SetPosition({-3.0f + 3.0f * i, 0, 0});
            auto* r = box->AddComponent<engine::MeshRenderer>();
            r->mesh = engine::MeshBuilder::Box({1.5f, 1.5f, 1.5f});
            // The greens come to 0.3, 0.6 and 0.9 for the boxes at x = -3, 0 and 3. Only the last
            // is half transparent, for the case that moves it in front of its neighbour.
            r->material.color = {0.9f, 0.3f + 0.3f * i, 0.2f, i == 2 ? 0.5f : 1.0f};
            boxes.push_back(box);
        }
        GameObject* root = engine::ui::UIRoot::Create(scene);
        label = scene.CreateObject("Title", root)->AddComponent<engine::ui::Label>();
        label->text = "Cupcakes";
    });
    engine_->LoadScene("Map");
    const auto whole = [&] {
        renderer->Draw(*engine_, w, h);
        ui.Draw(w, h);
        return ReadBack(w, h);
    };
    engine_->Frame(1.0 / 60.0);
    std::vector<engine::PixelRect> rects;
    EXPECT_FALSE(renderer->PrepareDamage(*engine_, w, h, rects)) << "nothing drawn yet";
    whole();
    // A camera that has just come (or moved) is drawn whole once more.
    engine_->Frame(1.0 / 60.0);
    // One refusal is enough for a whole redraw; when the scene refuses, && leaves the interface
    // unasked.
    EXPECT_FALSE(renderer->PrepareDamage(*engine_, w, h, rects) && ui.PrepareDamage(w, h, rects));
    std::vector<unsigned char> last = whole();

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a box moves",
         [&] {
             boxes[0]->transform().SetLocalPosition({-2.5f, 0.5f, 0});
         }},
        {"a box changes colour",
         [&] { boxes[1]->GetComponent<engine::MeshRenderer>()->material.color.g = 0.1f; }},
        {"a see-through box passes in front of another",
         [&] {
             // The box now spans x from 0.25 to 1.75 and is nearer the camera, so it overlaps the
             // middle one, which ends at 0.75. Redrawing that part has to blend over the box
             // behind.
             boxes[2]->transform().SetLocalPosition({1, 0, -1});
         }},
        {"a box goes", [&] { boxes[0]->SetActive(false); }},
        {"a label changes", [&] { label->text = "Cakes"; }},
        {"a label moves away",
         [&] {
             label->transform().SetLocalPosition({350, -250, 0});
         }},
    };
    // The cases build on each other: no change is undone, and each starts from the whole frame the
    // previous one left in the window.
    for (const Case& c : cases) {
        c.change();
        engine_->Frame(1.0 / 60.0);
        rects.clear();
        // Kept in a variable so that the interface is asked too, whatever the scene answers; both
        // add to the same list.
        const bool scene = renderer->PrepareDamage(*engine_, w, h, rects);
        ASSERT_TRUE(ui.PrepareDamage(w, h, rects) && scene) << c.what << ": known where";
        ASSERT_FALSE(rects.empty()) << c.what;
        // A copy, since DrawInParts may change the list it gets. The check after it takes an empty
        // list to mean that the frame was drawn whole.
        std::vector<engine::PixelRect> parts = rects;
        engine::DrawInParts(w, h, &parts, [&] {
            renderer->Draw(*engine_, w, h);
            ui.Draw(w, h);
        });
        EXPECT_FALSE(parts.empty()) << c.what << ": drawn in parts, not whole";
        // Has to be read before whole() paints over it.
        const std::vector<unsigned char> drawn = ReadBack(w, h);
        // Without this, a change that never reached the screen would pass the comparison below.
        EXPECT_NE(drawn, last) << c.what << ": the change shows";
        last = whole();
        EXPECT_EQ(drawn, last) << c.what;
    }

    engine_->Frame(1.0 / 60.0);
    rects.clear();
    const bool scene = renderer->PrepareDamage(*engine_, w, h, rects);
    EXPECT_TRUE(ui.PrepareDamage(w, h, rects) && scene && rects.empty()) << "nothing changed";
}

// A rectangle is two corners, (x, y) low and (z, w) high, not a corner and a size. Shared edges
// count as inside.
bool Inside(const engine::PixelRect& a, const engine::PixelRect& b) {
    return a.x >= b.x && a.y >= b.y && a.z <= b.z && a.w <= b.w;
}

// Whatever the merging, every rectangle asked for stays covered; past the limit the nearest merge, so that
// things far apart stay apart.
TEST(MergeRects, CoversEveryRectangleWithFewerOfThem) {
    using engine::PixelRect;
    struct Case {
        const char* what;
        std::vector<PixelRect> rects;
        std::size_t most, expected;
        long mostArea;  // of all the results together
    };
    std::vector<PixelRect> row, scattered;
    // The gaps are 70, 230, 250 and 250. Joining the first two gives 170 by 100, only 7000 more
    // than the pair covers; the other three keep 5000 each.
    for (int x : {0, 120, 400, 700, 1000}) row.push_back({x, 0, x + 50, 100});
    for (int i = 0; i < 40; ++i)
        scattered.push_back({(i * 37) % 600, (i * 53) % 400, (i * 37) % 600 + 4, (i * 53) % 400 + 4});
    const std::vector<Case> cases = {
        {"overlapping ones become one", {{0, 0, 10, 10}, {5, 5, 20, 20}}, 4, 1, 400},
        {"far apart ones stay apart", {{0, 0, 10, 10}, {500, 500, 510, 510}}, 4, 2, 200},
        {"empty ones go", {{0, 0, 0, 10}, {3, 3, 3, 3}, {0, 0, 8, 8}}, 4, 1, 64},
        // The first two are the nearest: their merge adds the least.
        {"past the limit, the nearest merge", row, 4, 4, 170 * 100 + 3 * 50 * 100},
        {"scattered all over, one box", scattered, 8, 1, 600 * 400},
    };
    for (const Case& c : cases) {
        // Merged in place, so the copy leaves the originals for the coverage check.
        std::vector<PixelRect> merged = c.rects;
        engine::MergeRects(merged, c.most);
        EXPECT_EQ(merged.size(), c.expected) << c.what;
        long area = 0;
        for (const PixelRect& m : merged) area += engine::Area(m);
        // Coverage alone would be satisfied by one huge box round everything; the area limit rules
        // that out.
        EXPECT_LE(area, c.mostArea) << c.what;
        for (const PixelRect& r : c.rects) {
            if (engine::Area(r) <= 0) continue;
            bool covered = false;
            // The rectangle must fit in a single result; being covered by two of them together
            // does not count.
            for (const PixelRect& m : merged) covered = covered || Inside(r, m);
            EXPECT_TRUE(covered) << c.what;
        }
    }
}

}  // namespace
