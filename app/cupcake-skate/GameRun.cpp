// The stages of one run of the game, in the order they run (see GameRun.h).
#include "GameRun.h"

#include <algorithm>
#include <iostream>
#include <thread>

#include <SDL.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioCheck.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/Synthesizer.h"
#include "engine/core/Log.h"
#include "engine/core/StageClock.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/SdlLibrary.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Font.h"
#include "engine/ui/LabelBoxes.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRoot.h"
#include "gameplay/PlayerTrace.h"
#include "i18n/Lang.h"

namespace {

// A headless level run without --frames plays until the run is settled and the timeline has been played,
// and gives up this long (in seconds of play) after the last input.
constexpr int kHeadlessGraceSeconds = 120;
// A headless --download-level run waits this long (real time) for its level.
constexpr int kDownloadGiveUpSeconds = 60;
constexpr int kLabelBoxesEvery = 5;

}  // namespace

GameRun::GameRun(const Options& options, std::optional<engine::InputTimeline>& timeline, int fps)
    : o_(options), timeline_(timeline), fps_(fps) {}

GameRun::Failure GameRun::Play() {
    engine::StageClock::Mark("play");
    // Every first scene builds models: their files are parsed meanwhile.
    engine::ModelLibrary::ReadAhead();
    engine::AnimatorController::ReadAhead();
    // A headless replay reaches the labels that are laid out with the system's fonts (a landing's grade,
    // the end screen); a run that draws starts them as its window opens.
    if (o_.headless && timeline_ && o_.screenshot.empty()) engine::ui::Fonts::StartFontconfig();
    if (Failure f = OpenGame()) return f;
    engine::StageClock::Mark("game-opened");
    if (Failure f = OpenWindow()) return f;
    engine::StageClock::Mark("window-opened");
    MakeLayers();
    StartRecording();
    if (Failure f = OpenFirstScene()) return f;
    engine::StageClock::Mark("scene-loaded");
    MakeRenderer();
    engine::StageClock::Mark("renderers-made");
    if (Failure f = OpenLabelBoxes()) return f;
    if (Failure f = RunFrames()) return f;
    return Finish();
}

GameRun::Failure GameRun::OpenGame() {
    // Sound: the device in a window (SDL's dummy driver without a sound card); headless never opens one.
    engine::Audio::Open(o_.headless ? engine::Audio::Mode::Null : engine::Audio::Mode::Device);
    engine::AudioClips::ReadAhead();  // after Open, which may start the clips afresh
    game::RegisterScenes();
    engine::AudioCheck::RegisterScene();  // --scene AudioCheck: every clip in turn
    launch_ = {o_.level, o_.levelFile, o_.scene, o_.headless, o_.downloadLevel};
    if (std::string problem = game::Validate(launch_); !problem.empty()) return problem;

    if (!o_.trace.empty()) {
        std::string error;
        if (!PlayerTrace::Open(o_.trace, &error)) return error;
    }
    return std::nullopt;
}

// A window when playing; a hidden offscreen one when a headless run must produce pixels.
GameRun::Failure GameRun::OpenWindow() {
    if (o_.headless && o_.screenshot.empty()) return std::nullopt;
    // fontconfig and the interface's pages (read from their cache) get ready while the window opens and
    // the first scene loads; a run that draws nothing needs neither.
    engine::ui::Fonts::StartFontconfig();
    engine::ui::SpriteAtlas::Instance().StartReadingCache();
    engine::Window::Options wo;
    wo.width = o_.width;
    wo.height = o_.height;
    wo.fullscreen = o_.fullscreen;
    wo.offscreen = o_.headless;
    wo.maxFps = o_.maxFps;
    if (!o_.headless) wo.icon = (engine::ContentPath() / "sprites" / "app_icon.svg").string();
    std::string error;
    // An offscreen surface keeps the size it was made at: made as large as the run will need, it is then
    // set to the size to start at.
    const bool grows = o_.headless && o_.resizeAtFrame;
    if (grows) {
        wo.width = std::max(o_.width, o_.resizeWidth);
        wo.height = std::max(o_.height, o_.resizeHeight);
    }
    window_ = engine::Window::Create(wo, &error);
    if (!window_) return error + (o_.headless ? "" : " (try --headless, or run under a display)");
    if (grows) window_->SetSize(o_.width, o_.height);
    engine::ui::UIRoot::SetScreenSize(window_->Width(), window_->Height());
    // Keys by physical position, mouse, fingers and gamepads; the devices also feed the interface's pointer.
    window_->events.Add([this](const SDL_Event& e) { input_.HandleEvent(e); });
    // Losing the focus lets go of everything held; the game hears of it through the application.
    window_->focusChanged.Add([](bool regained) { engine::Application::SetFocused(regained); });
    if (!o_.headless) {
        std::string problem;
        if (!input_.OpenGameControllers(engine::DataFolder::Path().string(), &problem))
            engine::Log::Warning(problem);
    }
    return std::nullopt;
}

void GameRun::MakeLayers() {
    // Test panels and the developer overlay, over everything; built headless too, so timelines can click
    // them.
    immediate_.emplace(window_ != nullptr);
    engine::LocalNotifications::UseDefaultBackend(o_.headless);
    overlay_.emplace(o_.debugOverlay);
    // Cameras read their aspect ratio from the screen size before the first frame is drawn.
    if (window_) engine::ui::UIRoot::SetScreenSize(window_->Width(), window_->Height());
    engine::Screen::Set(engine::ui::UIRoot::ScreenSize().x, engine::ui::UIRoot::ScreenSize().y);
}

void GameRun::MakeRenderer() {
    // The interface's pages are got ready on threads while the renderers are made and the first frame's
    // 3D is drawn.
    if (window_) engine::ui::UIRenderer::PreparePages(window_->Width(), window_->Height());
    // The interface draws over the 3D scene with its own pipeline.
    if (window_) ui_ = std::make_unique<engine::ui::UIRenderer>();
    // Headless screenshots keep their smoothing, whatever the driver.
    const int samples = o_.headless          ? 4
                        : o_.multisample > 0 ? o_.multisample
                                             : engine::Renderer::kAutoSamples;
    renderer_ = window_ ? engine::Renderer::CreateOpenGL(samples) : engine::Renderer::CreateNull();
    // A window that keeps its picture draws a frame where little moves only where it moved.
    inParts_ = window_ && !o_.headless && window_->KeepsFrame() && renderer_->DrawsInParts();
}

void GameRun::StartRecording() {
    recorded_.fps = fps_;
    recorded_.size = DrawableSize();
    if (!o_.record.empty())
        recorder_ = std::make_unique<engine::InputTimeline::Recorder>(input_, recorded_, frames_);
}

GameRun::Failure GameRun::OpenFirstScene() {
    // --lang stands in for the device's language; headless runs never read the locale, so they come out the
    // same on every machine.
    if (!o_.lang.empty() || o_.headless) engine::SystemLanguage::Set(o_.lang);
    const std::string first = game::Prepare(launch_);
    // The start-up scene gives a new player the device's language; a scene or level opened directly takes
    // --lang as the language of the run, over the saved one.
    if (!o_.lang.empty() && first != "LogoOnApplicationStart") UseLanguageOfRun();
    if (!engine_.LoadScene(first)) return "unknown scene '" + first + "'";
    return std::nullopt;
}

void GameRun::UseLanguageOfRun() {
    if (Lang::TableOf(o_.lang))
        Lang::currentLang = o_.lang;
    else
        engine::Log::Warning("--lang: no table for '" + o_.lang + "'; the texts stay in '" +
                             Lang::currentLang + "'");
}

GameRun::Failure GameRun::OpenLabelBoxes() {
    if (o_.labelBoxes.empty()) return std::nullopt;
    labelBoxes_.open(o_.labelBoxes);
    if (!labelBoxes_) return "--label-boxes: cannot write '" + o_.labelBoxes + "'";
    return std::nullopt;
}

GameRun::Failure GameRun::RunFrames() {
    pace_.levelRun = !game::Outcome().empty();
    pace_.lastInput = timeline_ ? timeline_->LastFrame() : -1;
    pace_.giveUpAt = std::max(pace_.lastInput, 0) + kHeadlessGraceSeconds * fps_;
    pace_.headlessStep = 1.0 / fps_;
    pace_.last = std::chrono::steady_clock::now();
    pace_.started = pace_.last;
    while (!o_.frames || frames_ < *o_.frames) {
        if (!Frame()) break;
    }
    return failure_;
}

// False when the run stops here (closed, settled, or failed: then `failure_` says why).
bool GameRun::Frame() {
    if (!ReadInputs()) return false;
    ResizeIfAsked();
    const double dt = FrameSeconds();
    engine_.Frame(dt);
    if (frames_ == 0) engine::StageClock::Mark("engine-frame");
    // A window's frame times go into its recording, so that it replays the same headless.
    if (recorder_ && !o_.headless) recorded_.dts.push_back(engine::Time::unscaledDeltaTimeAsDouble);
    engine::LocalNotifications::Update(engine::Time::realtimeSinceStartup);
    ++frames_;
    WriteLabelBoxes();
    const bool lastFrame = (o_.frames && frames_ == *o_.frames) || (o_.headless && !o_.frames);
    overlay_->Record(static_cast<float>(dt), engine_.PhysicsStepsLastFrame());
    // The overlay stays out of screenshots unless the command line asked for it.
    const bool capturing = lastFrame && !o_.screenshot.empty();
    const glm::ivec2 drawable = DrawableSize();
    immediate_->Frame(drawable.x, drawable.y, static_cast<float>(dt), !capturing || overlay_->Asked());
    if (!Present(lastFrame)) return false;
    return KeepGoing();
}

// False when the window was closed or the timeline could not be played (then `failure_` says why).
bool GameRun::ReadInputs() {
    engine::Engine::InputScope reading(engine_);
    input_.BeginFrame();
    if (window_ && !window_->Offscreen() && !window_->PollEvents()) return false;
    if (timeline_) {
        std::string error;
        if (!timeline_->Apply(frames_, &error)) {
            failure_ = error;
            return false;
        }
    }
    return true;
}

void GameRun::ResizeIfAsked() {
    if (!o_.resizeAtFrame || frames_ != o_.resizeAtFrame) return;
    if (window_) window_->SetSize(o_.resizeWidth, o_.resizeHeight);
    engine::ui::UIRoot::SetScreenSize(o_.resizeWidth, o_.resizeHeight);
}

double GameRun::FrameSeconds() {
    // A timeline made in a window replays that window's frame times.
    double dt = timeline_ ? timeline_->FrameSeconds(frames_, pace_.headlessStep) : pace_.headlessStep;
    if (!o_.headless) {
        const auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<double>(now - pace_.last).count() * o_.clockSpeed;
        pace_.last = now;
    }
    return dt;
}

void GameRun::WriteLabelBoxes() {
    if (!labelBoxes_.is_open() || frames_ % kLabelBoxesEvery != 0) return;
    nlohmann::json boxes = nlohmann::json::array();
    for (const engine::ui::LabelBox& b : engine::ui::LabelBoxes::Visible())
        boxes.push_back(
            {{"path", b.path}, {"text", b.text}, {"rect", {b.rect.x, b.rect.y, b.rect.z, b.rect.w}}});
    const glm::ivec2 screen = engine::ui::UIRoot::ScreenSize();
    nlohmann::json line{{"frame", frames_}, {"screen", {screen.x, screen.y}}, {"boxes", boxes}};
    labelBoxes_ << line.dump() << '\n';
}

// False when the screenshot of the last frame could not be written (then `failure_` says why).
bool GameRun::Present(bool lastFrame) {
    // A menu standing still keeps the frame on screen instead of drawing it again, and one where little
    // moves draws only that (the immediate-mode layer is drawn whole whenever it shows or showed anything).
    damage_.clear();
    const bool known = window_ && !o_.headless && !lastFrame && !window_->Damaged() &&
                       !immediate_->HasContent() && !immediateShown_ && Changes(damage_);
    if (known && damage_.empty()) {
        window_->Hold();
    } else if (window_ && (!o_.headless || lastFrame)) {
        immediateShown_ = immediate_->HasContent();
        // Drawn in parts, a frame is shown by copying out of the back buffer, whole (no parts) or not.
        std::vector<engine::PixelRect>* parts = inParts_ ? &damage_ : nullptr;
        if (!known) damage_.clear();
        engine::DrawInParts(window_->Width(), window_->Height(), parts, [&] { DrawFrame(true); });
        if (lastFrame && !o_.screenshot.empty()) {
            std::string error;
            if (!engine::SaveScreenshot(o_.screenshot, window_->Width(), window_->Height(), &error)) {
                failure_ = error;
                return false;
            }
        }
        if (!o_.headless) window_->Show(parts);
        if (frames_ == 1) engine::StageClock::Mark("shown");
    }
    return true;
}

// Without --frames: a bundle level is fetched until it opens or fails, a level plays until it is settled,
// anything else plays one frame.
bool GameRun::KeepGoing() const {
    if (!o_.headless || o_.frames) return true;
    if (!o_.downloadLevel.empty()) {
        // The download runs in real time, whatever the frames' clock says.
        const bool late =
            std::chrono::steady_clock::now() - pace_.started > std::chrono::seconds(kDownloadGiveUpSeconds);
        if (!game::Downloading() || late) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    if (!pace_.levelRun) return false;
    const bool inputsDone = frames_ > pace_.lastInput;
    return !((inputsDone && game::Outcome() != "running") || frames_ >= pace_.giveUpAt);
}

// Where this frame differs from the last one drawn, added to `rects` (false: anywhere); the lists are then
// kept for Draw.
bool GameRun::Changes(std::vector<engine::PixelRect>& rects) {
    engine::ui::UIRoot::SetScreenSize(window_->Width(), window_->Height());
    const glm::ivec2 screen = engine::ui::UIRoot::ScreenSize();
    const bool scene = renderer_->PrepareDamage(engine_, screen.x, screen.y, rects);
    return ui_->PrepareDamage(window_->Width(), window_->Height(), rects) && scene;
}

// The game draws in the part of the window it lays out; bars (black) fill the rest.
void GameRun::DrawFrame(bool withImmediate) {
    engine::ui::UIRoot::SetScreenSize(window_->Width(), window_->Height());
    const glm::ivec2 screen = engine::ui::UIRoot::ScreenSize();
    if (screen != engine::ui::UIRoot::WindowSize()) {
        glViewport(0, 0, window_->Width(), window_->Height());
        engine::FrameTarget::NoScissor();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    renderer_->Draw(engine_, screen.x, screen.y);
    if (frames_ == 1) engine::StageClock::Mark("3d-drawn");
    ui_->Draw(window_->Width(), window_->Height());
    if (frames_ == 1) engine::StageClock::Mark("ui-drawn");
    renderer_->DrawOverInterface(screen.x, screen.y);
    if (withImmediate) immediate_->Draw();
}

// The window's drawable, or the size the command line gave a run without one.
glm::ivec2 GameRun::DrawableSize() const {
    return window_ ? glm::ivec2(window_->Width(), window_->Height()) : glm::ivec2(o_.width, o_.height);
}

GameRun::Failure GameRun::Finish() {
    engine::Synthesizer::Abandon();  // quitting never waits for music still being made
    if (!o_.screenshot.empty() && !o_.headless && window_) {
        // A windowed run that ended by closing: capture what is on screen now.
        DrawFrame(overlay_->Asked() || !overlay_->Shown());
        std::string error;
        if (!engine::SaveScreenshot(o_.screenshot, window_->Width(), window_->Height(), &error)) return error;
    }
    PlayerTrace::Close();
    recorder_.reset();
    if (!o_.record.empty()) {
        std::string error;
        if (!recorded_.Save(o_.record, &error)) return error;
    }
    if (o_.json) PrintResult();
    TearDown();
    return std::nullopt;
}

void GameRun::PrintResult() {
    nlohmann::json result;
    result["scene"] = engine_.ActiveScene().Name();
    result["frames"] = frames_;
    game::DescribeRun(result);
    std::cout << result.dump() << std::endl;
}

void GameRun::TearDown() {
    engine::StageClock::Mark("teardown");
    // The desktop's notification service is let go while the libraries are all still up.
    engine::LocalNotifications::Reset();
    ui_.reset();
    renderer_.reset();
    window_.reset();
    engine::StageClock::Mark("window-closed");
    // The sound device is not waited for: nothing more is heard and the saves are written.
    const bool deviceLeft = engine::Audio::LeaveForExit();
    if (engine::SdlLibrary::Opened()) {
        if (deviceLeft)
            SDL_QuitSubSystem(SDL_INIT_EVERYTHING & ~SDL_INIT_AUDIO);
        else
            SDL_Quit();
    }
    engine::StageClock::Mark("sdl-quit");
}
