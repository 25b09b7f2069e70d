#pragma once

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "DeveloperOverlay.h"
#include "Options.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/platform/Window.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ImmediateLayer.h"
#include "engine/ui/UIRenderer.h"
#include "scenes/Game.h"

// One run of the game, from the engine to the exit: the window (or none), the first scene, the frames, and
// what the command line asked to keep of them (screenshot, recording, label boxes, the --json result).
// Built once the process is set up (data folder, log, clocks); the members are declared in the order they
// are made, so that they go in the reverse order.
class GameRun {
public:
    // What stopped a run short: the message for the command line. Nothing when it ran to its end.
    using Failure = std::optional<std::string>;

    GameRun(const Options& options, std::optional<engine::InputTimeline>& timeline, int fps);
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Every stage in start-up order, the frames, then the outputs and the shutdown of the libraries.
    Failure Play();

private:
    Failure OpenGame();
    Failure OpenWindow();
    void MakeLayers();
    void MakeRenderer();
    void StartRecording();
    Failure OpenFirstScene();
    void UseLanguageOfRun();
    Failure OpenLabelBoxes();

    Failure RunFrames();
    bool Frame();
    bool ReadInputs();
    void ResizeIfAsked();
    double FrameSeconds();
    void WriteLabelBoxes();
    bool Present(bool lastFrame);
    bool KeepGoing() const;
    bool Changes(std::vector<engine::PixelRect>& rects);
    void DrawFrame(bool withImmediate);
    glm::ivec2 DrawableSize() const;

    Failure Finish();
    void PrintResult();
    void TearDown();

    const Options& o_;
    std::optional<engine::InputTimeline>& timeline_;
    const int fps_;

    engine::Engine engine_;
    engine::InputSystem input_;  // keyboard, mouse, touch screen, gamepads
    game::LaunchOptions launch_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::ui::UIRenderer> ui_;
    std::optional<engine::ui::ImmediateLayer> immediate_;
    std::optional<DeveloperOverlay> overlay_;
    std::unique_ptr<engine::Renderer> renderer_;

    int frames_ = 0;
    engine::InputTimeline recorded_;
    std::unique_ptr<engine::InputTimeline::Recorder> recorder_;
    std::ofstream labelBoxes_;

    // When a headless run stops and how its frames are timed, set as the frames start.
    struct Pacing {
        bool levelRun = false;
        int lastInput = -1;
        int giveUpAt = 0;
        double headlessStep = 0.0;
        std::chrono::steady_clock::time_point last, started;
    } pace_;
    bool inParts_ = false;                  // frames drawn only where they changed (a software driver)
    std::vector<engine::PixelRect> damage_;  // where this frame differs from the last drawn
    bool immediateShown_ = false;           // the immediate-mode layer was on the last frame drawn
    Failure failure_;  // what stopped the frames, when something did
};
