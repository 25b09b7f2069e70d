// cupcake-skate: the game in a window, or headless for tests, replays and benchmarks.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include <malloc.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include "DeveloperOverlay.h"
#include "Options.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioCheck.h"
#include "engine/audio/Synthesizer.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/BundleService.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/ImmediateLayer.h"
#include "engine/ui/LabelBoxes.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIRoot.h"
#include "frontend/BundleSettings.h"
#include "gameplay/Ghost.h"
#include "gameplay/PlayerTrace.h"
#include "i18n/Lang.h"
#include "scenes/Game.h"
#include "scenes/InformationContainer.h"

namespace {

int Fail(const std::string& message) {
    std::cerr << "cupcake-skate: " << message << '\n';
    return 2;
}

// A headless level run without --frames plays until the run is settled and the timeline has been played,
// and gives up this long (in seconds of play) after the last input.
constexpr int kHeadlessGraceSeconds = 120;
// A headless --download-level run waits this long (real time) for its level.
constexpr int kDownloadGiveUpSeconds = 60;

}  // namespace

int main(int argc, char** argv) {
    // Large buffers (sound being made, sprite pages being unpacked, the driver's textures) are mapped on
    // their own and given back when freed, rather than left as holes in the heap that keep their pages.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    Options o;
    if (auto code = ParseOptions(argc, argv, o)) return *code;

    if (!o.texts.empty()) {
        engine::Log::SetQuiet(true);
        Lang::Init();
        auto table = Lang::TableAsJson(o.texts);
        if (!table) return Fail("--texts: unknown language code '" + o.texts + "' (en, fr, de, es, ar)");
        std::cout << *table << std::endl;
        return 0;
    }

    std::optional<engine::InputTimeline> timeline;
    if (!o.inputs.empty()) {
        std::string error;
        timeline = engine::InputTimeline::Load(o.inputs, &error);
        if (!timeline) return Fail(error);
    }
    const int fps = o.fps.value_or(timeline && timeline->fps ? *timeline->fps : 60);
    // A timeline plays at the size it was made at (the layouts decide when a button can be pressed).
    if (timeline && timeline->size && !o.sizeGiven) {
        o.width = timeline->size->x;
        o.height = timeline->size->y;
    }

    if (!o.dataDir.empty()) engine::DataFolder::Set(o.dataDir);
    Ghost::enabled = !o.noGhost;
    engine::Log::SetQuiet(o.json);
    engine::Log::OpenFile(engine::DataFolder::Path() / "log.txt");
    engine::Random::InitState(
        o.seed.value_or(o.headless ? 1u : static_cast<unsigned>(std::random_device{}())));
    if (!o.now.empty()) {
        auto start = engine::DateTime::Parse(o.now);
        if (!start)
            return Fail("--now: expected an ISO 8601 date-time such as 2026-12-22T10:00:00, not '" + o.now +
                        "'");
        engine::DeviceClock::SetStart(*start);
    } else if (o.headless) {
        engine::DeviceClock::SetStart(engine::DateTime::FromCivil(2026, 1, 1, 12, 0, 0));
    }

    // Analytics: a journal in the data folder (sending only when a setting names an address).
    auto analytics = game::MakeAnalyticsClient();
    // Level bundles: the content server a setting names, else the bundles the build packed.
    auto bundles = BundleSettings::MakeService();

    engine::Time::Reset();
    engine::ui::UIRoot::SetScreenSize(o.width, o.height);  // headless layout and taps follow --size
    engine::Engine engine;
    engine::InputSystem input;  // keyboard, mouse, touch screen, gamepads
    // Sound: the device in a window (SDL's dummy driver without a sound card); headless never opens one.
    engine::Audio::Open(o.headless ? engine::Audio::Mode::Null : engine::Audio::Mode::Device);
    game::RegisterScenes();
    engine::AudioCheck::RegisterScene();  // --scene AudioCheck: every clip in turn
    game::LaunchOptions launch{o.level, o.levelFile, o.scene, o.headless, o.downloadLevel};
    if (std::string problem = game::Validate(launch); !problem.empty()) return Fail(problem);

    if (!o.trace.empty()) {
        std::string error;
        if (!PlayerTrace::Open(o.trace, &error)) return Fail(error);
    }

    // A window when playing; a hidden offscreen one when a headless run must produce pixels.
    std::unique_ptr<engine::Window> window;
    const bool needWindow = !o.headless || !o.screenshot.empty();
    if (needWindow) {
        engine::Window::Options wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.fullscreen = o.fullscreen;
        wo.offscreen = o.headless;
        wo.maxFps = o.maxFps;
        if (!o.headless) wo.icon = (engine::ContentPath() / "sprites" / "app_icon.svg").string();
        std::string error;
        window = engine::Window::Create(wo, &error);
        if (!window) {
            return Fail(error + (o.headless ? "" : " (try --headless, or run under a display)"));
        }
        engine::ui::UIRoot::SetScreenSize(window->Width(), window->Height());
        // Keys by physical position, mouse, fingers and gamepads; the devices also feed the interface's pointer.
        window->events.Add([&input](const SDL_Event& e) { input.HandleEvent(e); });
        // Losing the focus lets go of everything held; the game hears of it through the application.
        window->focusChanged.Add([](bool regained) { engine::Application::SetFocused(regained); });
        if (!o.headless) {
            std::string error;
            if (!input.OpenGameControllers(engine::DataFolder::Path().string(), &error)) engine::Log::Warning(error);
        }
    }
    // The interface draws over the 3D scene with its own pipeline.
    std::unique_ptr<engine::ui::UIRenderer> ui;
    if (window) {
        ui = std::make_unique<engine::ui::UIRenderer>();
    }
    // Test panels and the developer overlay, over everything; built headless too, so timelines can click them.
    engine::ui::ImmediateLayer immediate(window != nullptr);
    engine::LocalNotifications::UseDefaultBackend(o.headless);
    DeveloperOverlay overlay(o.debugOverlay);

    // Cameras read their aspect ratio from the screen size before the first frame is drawn.
    if (window) engine::ui::UIRoot::SetScreenSize(window->Width(), window->Height());
    engine::Screen::Set(engine::ui::UIRoot::ScreenSize().x, engine::ui::UIRoot::ScreenSize().y);
    // Headless screenshots keep their smoothing, whatever the driver.
    const int samples = o.headless ? 4 : o.multisample > 0 ? o.multisample : engine::Renderer::kAutoSamples;
    std::unique_ptr<engine::Renderer> renderer =
        window ? engine::Renderer::CreateOpenGL(samples) : engine::Renderer::CreateNull();

    // The game draws in the part of the window it lays out; bars (black) fill the rest.
    // Whether this frame shows exactly what the last one drawn showed (its lists are then kept for Draw).
    auto stillFrame = [&] {
        engine::ui::UIRoot::SetScreenSize(window->Width(), window->Height());
        const glm::ivec2 screen = engine::ui::UIRoot::ScreenSize();
        return renderer->PrepareStill(engine, screen.x, screen.y) && ui->PrepareStill(window->Width(), window->Height());
    };
    auto drawFrame = [&](bool withImmediate) {
        engine::ui::UIRoot::SetScreenSize(window->Width(), window->Height());
        const glm::ivec2 screen = engine::ui::UIRoot::ScreenSize();
        if (screen != engine::ui::UIRoot::WindowSize()) {
            glViewport(0, 0, window->Width(), window->Height());
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        renderer->Draw(engine, screen.x, screen.y);
        ui->Draw(window->Width(), window->Height());
        renderer->DrawOverInterface(screen.x, screen.y);
        if (withImmediate) immediate.Draw();
    };

    int frames = 0;
    engine::InputTimeline recorded;
    recorded.fps = fps;
    recorded.size = glm::ivec2(window ? window->Width() : o.width, window ? window->Height() : o.height);
    std::unique_ptr<engine::InputTimeline::Recorder> recorder;
    if (!o.record.empty()) recorder = std::make_unique<engine::InputTimeline::Recorder>(input, recorded, frames);

    // --lang stands in for the device's language; headless runs never read the locale, so they come out the
    // same on every machine.
    if (!o.lang.empty() || o.headless) engine::SystemLanguage::Set(o.lang);
    const std::string first = game::Prepare(launch);
    // The start-up scene gives a new player the device's language; a scene or level opened directly takes
    // --lang as the language of the run, over the saved one.
    if (!o.lang.empty() && first != "LogoOnApplicationStart") {
        if (Lang::TableOf(o.lang))
            Lang::currentLang = o.lang;
        else
            engine::Log::Warning("--lang: no table for '" + o.lang + "'; the texts stay in '" + Lang::currentLang + "'");
    }
    if (!engine.LoadScene(first)) return Fail("unknown scene '" + first + "'");

    std::ofstream labelBoxes;
    if (!o.labelBoxes.empty()) {
        labelBoxes.open(o.labelBoxes);
        if (!labelBoxes) return Fail("--label-boxes: cannot write '" + o.labelBoxes + "'");
    }
    constexpr int kLabelBoxesEvery = 5;

    const bool levelRun = !game::Outcome().empty();
    const int lastInput = timeline ? timeline->LastFrame() : -1;
    const int giveUpAt = std::max(lastInput, 0) + kHeadlessGraceSeconds * fps;
    const double headlessStep = 1.0 / fps;
    auto last = std::chrono::steady_clock::now();
    const auto started = last;
    while (!o.frames || frames < *o.frames) {
        {
            engine::Engine::InputScope reading(engine);
            input.BeginFrame();
            if (window && !window->Offscreen() && !window->PollEvents()) break;
            if (timeline) {
                std::string error;
                if (!timeline->Apply(frames, &error)) return Fail(error);
            }
        }
        if (o.resizeAtFrame && frames == o.resizeAtFrame) {
            if (window) window->SetSize(o.resizeWidth, o.resizeHeight);
            engine::ui::UIRoot::SetScreenSize(o.resizeWidth, o.resizeHeight);
        }
        // A timeline made in a window replays that window's frame times.
        double dt = timeline ? timeline->FrameSeconds(frames, headlessStep) : headlessStep;
        if (!o.headless) {
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.Frame(dt);
        // A window's frame times go into its recording, so that it replays the same headless.
        if (recorder && !o.headless) recorded.dts.push_back(engine::Time::unscaledDeltaTimeAsDouble);
        engine::LocalNotifications::Update(engine::Time::realtimeSinceStartup);
        ++frames;
        if (labelBoxes.is_open() && frames % kLabelBoxesEvery == 0) {
            nlohmann::json boxes = nlohmann::json::array();
            for (const engine::ui::LabelBox& b : engine::ui::LabelBoxes::Visible())
                boxes.push_back(
                    {{"path", b.path}, {"text", b.text}, {"rect", {b.rect.x, b.rect.y, b.rect.z, b.rect.w}}});
            const glm::ivec2 screen = engine::ui::UIRoot::ScreenSize();
            nlohmann::json line{{"frame", frames}, {"screen", {screen.x, screen.y}}, {"boxes", boxes}};
            labelBoxes << line.dump() << '\n';
        }
        const bool lastFrame = (o.frames && frames == *o.frames) || (o.headless && !o.frames);
        overlay.Record(static_cast<float>(dt), engine.PhysicsStepsLastFrame());
        // The overlay stays out of screenshots unless the command line asked for it.
        const bool capturing = lastFrame && !o.screenshot.empty();
        immediate.Frame(window ? window->Width() : o.width, window ? window->Height() : o.height,
                        static_cast<float>(dt), !capturing || overlay.Asked());
        // A menu standing still keeps the frame on screen instead of drawing it again (the immediate-mode
        // layer is drawn afresh whenever it shows anything).
        if (window && !o.headless && !lastFrame && !window->Damaged() && !immediate.HasContent() &&
            stillFrame()) {
            window->Hold();
        } else if (window && (!o.headless || lastFrame)) {
            drawFrame(true);
            if (lastFrame && !o.screenshot.empty()) {
                std::string error;
                if (!engine::SaveScreenshot(o.screenshot, window->Width(), window->Height(), &error))
                    return Fail(error);
            }
            if (!o.headless) window->Swap();
        }
        if (o.headless && !o.frames) {
            // Without --frames: a bundle level is fetched until it opens or fails, a level plays until it is
            // settled, anything else plays one frame.
            if (!o.downloadLevel.empty()) {
                // The download runs in real time, whatever the frames' clock says.
                const bool late = std::chrono::steady_clock::now() - started > std::chrono::seconds(kDownloadGiveUpSeconds);
                if (!game::Downloading() || late) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (!levelRun) break;
            const bool inputsDone = frames > lastInput;
            if ((inputsDone && game::Outcome() != "running") || frames >= giveUpAt) break;
        }
    }

    engine::Synthesizer::Abandon();  // quitting never waits for music still being made
    if (!o.screenshot.empty() && !o.headless && window) {
        // A windowed run that ended by closing: capture what is on screen now.
        drawFrame(overlay.Asked() || !overlay.Shown());
        std::string error;
        if (!engine::SaveScreenshot(o.screenshot, window->Width(), window->Height(), &error))
            return Fail(error);
    }
    PlayerTrace::Close();
    recorder.reset();
    if (!o.record.empty()) {
        std::string error;
        if (!recorded.Save(o.record, &error)) return Fail(error);
    }

    if (o.json) {
        nlohmann::json result;
        result["scene"] = engine.ActiveScene().Name();
        result["frames"] = frames;
        game::DescribeRun(result);
        std::cout << result.dump() << std::endl;
    }
    // The desktop's notification service is let go while the libraries are all still up.
    engine::LocalNotifications::Reset();
    ui.reset();
    renderer.reset();
    window.reset();
    engine::Audio::Close();
    SDL_Quit();
    return 0;
}
