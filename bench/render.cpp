// Cost of a frame of a level: preparing what to draw (CPU only, as headless runs do) and a whole frame at
// 1280x720 through OpenGL (Mesa's software renderer on machines without a GPU).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Interpolated.h"
#include "engine/render/Light.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace {

using engine::GameObject;
using engine::ModelLibrary;

// A City level of 200 units: street, sidewalk, a row of buildings and props behind, 60 cupcakes, rails,
// the skater and the follow camera.
GameObject* BuildLevel(engine::Engine& engine, GameObject** camera) {
    // Passes on the null that Instantiate gives when there is no such model, and sets a position
    // only on a real object.
    auto place = [](const char* path, glm::vec3 at) {
        GameObject* go = ModelLibrary::Instantiate(path);
        if (go) go->transform().SetPosition(at);
        return go;
    };
    const auto* look = ModelLibrary::World("City");
    // Taken by reference, so the fog is set on the scene's own settings and not on a copy.
    auto& settings = engine::RenderSettings::Of(engine.ActiveScene());
    settings.fog = true;
    settings.fogColor = look->fogColor;
    engine.ActiveScene().CreateObject("Sun")->AddComponent<engine::Light>();
    const char* buildings[] = {"City/Building", "City/Building_Blue", "City/Building_Yellow",
                               "City/Building_Brick", "City/Shop"};
    // Pieces stand every 10 units from x = 0 to 190. The five buildings take turns, four of each,
    // and street lamps at even i alternate with trees at odd i.
    for (int i = 0; i < 20; ++i) {
        const float x = i * 10.0f;
        place("City/Street", {x, 0, 0});
        place("City/Sidewalk", {x, 0.1f, 4});
        place(buildings[i % 5], {x, 0, 9});
        place(i % 2 ? "City/Tree" : "City/StreetLamp", {x + 3, 0, 5});
    }
    for (int i = 0; i < 60; ++i) place("Props/Cupcake", {8.0f + i * 3.0f, 1.2f, 0});
    // Rails at x = 30, 60, ... 180, each stretched eightfold along the direction of travel.
    for (int i = 0; i < 6; ++i)
        place("Props/Rail", {30.0f + i * 30, 1.3f, 0.95f})->transform().SetLocalScale({8, 1, 1});

    GameObject* player = engine.ActiveScene().CreateObject("Player");
    player->transform().SetPosition({0, 1, 0});
    player->AddComponent<engine::Interpolated>();
    GameObject* root = engine.ActiveScene().CreateObject("root", player);
    root->transform().SetLocalPosition({-0.1f, -1.016f, 0});
    ModelLibrary::Instantiate("Characters/Rufus", &root->transform())->name = "Rufus_rig";
    ModelLibrary::Instantiate("Skates/skate", &player->transform())
        ->transform()
        .SetLocalPosition({-0.1f, -1.0f, 0});
    GameObject* cam = engine.ActiveScene().CreateObject("Main Camera");
    cam->tag = "MainCamera";
    // The same offset from the player that MoveTo keeps, so the view does not jump when the first
    // measured frame calls it.
    cam->transform().SetPosition({3, 2.8f, -9.5f});
    cam->AddComponent<engine::Camera>()->backgroundColor = look->sky;
    cam->AddComponent<engine::Interpolated>()->follow = player;
    *camera = cam;
    // Both objects belong to the engine's scene, so the two pointers must not outlive the engine.
    return player;
}

// The follow camera's rule: the skater's position plus a fixed offset.
void MoveTo(GameObject* player, GameObject* camera, float x) {
    player->transform().SetPosition({x, 1, 0});
    camera->transform().SetPosition({x + 3, 2.8f, -9.5f});
}

// No engine.Frame runs here, so the time covers moving the two objects and preparing the draw
// list, without game code or GL.
void BM_PrepareLevelFrame(benchmark::State& state) {
    engine::Time::Reset();
    engine::Engine engine;
    GameObject* camera = nullptr;
    GameObject* player = BuildLevel(engine, &camera);
    auto renderer = engine::Renderer::CreateNull();
    float x = 0.0f;
    for (auto _ : state) {
        // 0.2 units a frame, back to the start at 180, makes a lap of 900 frames that stays over
        // the street.
        x = std::fmod(x + 0.2f, 180.0f);
        MoveTo(player, camera, x);
        renderer->Draw(engine, 1280, 720);
        benchmark::DoNotOptimize(renderer->LastFrame().ItemCount());
    }
    // Both counters describe the last frame drawn, so they depend on where along the street the
    // run stopped.
    state.counters["items"] = renderer->LastFrame().ItemCount();
    state.counters["triangles"] = renderer->Triangles();
}
BENCHMARK(BM_PrepareLevelFrame)->Unit(benchmark::kMicrosecond);

// Calls the animators directly, with no frame and no drawing, so that only the animation is timed.
void BM_AnimateSkater(benchmark::State& state) {
    engine::Time::Reset();
    engine::Engine engine;
    GameObject* c = ModelLibrary::Instantiate("Characters/Rufus");
    GameObject* b = ModelLibrary::Instantiate("Skates/skate");
    auto* character = c->GetComponentInChildren<engine::Animator>();
    auto* board = b->GetComponentInChildren<engine::Animator>();
    int frame = 0;
    for (auto _ : state) {
        // A new trick starts after each second of animation. The character goes through 22 and the
        // board through 7, so they drift apart: frame 60 sets Jump2 on both, frame 420 sets Jump8
        // and Jump1.
        if (++frame % 60 == 0) {
            character->SetTrigger("Jump" + std::to_string(frame / 60 % 22 + 1));
            board->SetTrigger("Jump" + std::to_string(frame / 60 % 7 + 1));
        }
        character->Advance(1.0f / 60.0f);
        board->Advance(1.0f / 60.0f);
    }
}
BENCHMARK(BM_AnimateSkater)->Unit(benchmark::kMicrosecond);

void BM_FullFrame1280x720(benchmark::State& state) {
    engine::Window::Options o;
    o.width = 1280;
    o.height = 720;
    o.offscreen = true;
    std::string error;
    // The window brings the GL context, so it must exist before CreateOpenGL. Where none can be
    // made, the benchmark is reported as skipped with the reason.
    auto window = engine::Window::Create(o, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Time::Reset();
    {
        // The inner block destroys the renderer and the engine while the window and its context
        // still exist.
        engine::Engine engine;
        GameObject* camera = nullptr;
        GameObject* player = BuildLevel(engine, &camera);
        auto renderer = engine::Renderer::CreateOpenGL(static_cast<int>(state.range(0)));
        renderer->Draw(engine, 1280, 720);  // uploads
        // Waits until the uploads are complete, so that they do not run on into the first measured
        // frame.
        glFinish();
        float x = 0.0f;
        for (auto _ : state) {
            x = std::fmod(x + 0.2f, 180.0f);
            MoveTo(player, camera, x);
            engine.Frame(1.0 / 60.0);
            renderer->Draw(engine, 1280, 720);
            // GL calls may return before their work is done. Waiting here makes each iteration
            // include the drawing itself and not just the queuing of commands.
            glFinish();
        }
        state.counters["triangles"] = renderer->Triangles();
        // Names the GL renderer beside the result, since times from a software renderer and from a
        // GPU cannot be compared.
        state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
}
// Argument: multisampling (1: none, 4: what headless screenshots use).
BENCHMARK(BM_FullFrame1280x720)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
