/*
 * Builds a scene from a level fixture, drives it one frame at a time with queued key changes, and
 * hands the recorded trace back as parsed JSON lines. Key changes wait in a queue until the next
 * frame feeds them to the keyboard, so input takes effect only when frames are run. The engine,
 * the data folder and the trace are shared by the whole process, so one run has to be destroyed
 * before the next is built.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/DataFolder.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/PlayerTrace.h"
#include "level/LevelLoader.h"
#include "level/Main.h"
#include "level/R.h"
#include "scenes/Game.h"
#include "scenes/Skate1Scene.h"
#include "ui/level/MenuManager.h"

// A fixture level skated by the older controller, headless, at a chosen frame time, through the keyboard
// device, with its trace written to a file of the test's own and read back as a table of lines.
class MovementRun {
public:
    explicit MovementRun(const std::string& fixture, double frameSeconds = 0.02) : frame_(frameSeconds) {
        engine::Time::Reset();
        engine::Log::SetQuiet(true);
        // The process id keeps test programs running at the same time out of each other's files.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("cupcake-movement-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        engine::DataFolder::Set(folder);
        trace_ = folder / "trace.jsonl";
        engine_ = std::make_unique<engine::Engine>();
        keyboard_ = std::make_unique<engine::Keyboard>();
        std::string error;
        auto level = LevelLoader::Load(std::string(CUPCAKE_TEST_DATA) + "/" + fixture, &error);
        problem = error;
        if (!level) return;
        game::RegisterScenes();
        // The builder holds its own copy of the level, because it is called after the local one
        // may be gone.
        engine::SceneManager::Register("movement-fixture",
                                       [l = *level](engine::Scene& scene) { BuildMovementLevel(scene, l); });
        game::Prepare({});
        PlayerTrace::Open(trace_, nullptr);
        engine_->LoadScene("movement-fixture");
        // This frame counts too: frame() is already 1 when the constructor ends.
        Frame();  // the skater's start-up
        skater().StartLevel();
    }
    ~MovementRun() {
        PlayerTrace::Close();
        // Members would be destroyed in reverse order, keyboard first; the explicit resets take
        // the engine down while its keyboard still exists.
        engine_.reset();
        keyboard_.reset();
        std::error_code ec;
        std::filesystem::remove_all(trace_.parent_path(), ec);
    }

    PlayerMovement& skater() const {
        return *engine::GameObject::Find("Player")->GetComponent<PlayerMovement>();
    }
    Main& main() const { return *R::get->main; }
    MenuManager& hud() const { return *R::get->menu; }
    int frame() const { return frames_; }

    void Down(engine::Key key) { queued_.push_back({key, true}); }
    void Up(engine::Key key) { queued_.push_back({key, false}); }
    void Frame() {
        keyboard_->BeginFrame();
        for (auto [key, down] : std::exchange(queued_, {})) keyboard_->SetKey(key, down);
        engine_->Frame(frame_);
        ++frames_;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Tap(engine::Key key) {
        Down(key);
        Frame();
        // The release is only queued, so the key stays down until the next frame is run.
        Up(key);
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Pushes with W until rolling at `speed` or more.
    void RollAt(float speed) {
        RunUntil([this] { return skater().grounded; });
        // From rest, 16 takes three pushes of 6.5 (6.5, 13, 19.5, less friction). The loop has no
        // frame limit, so `speed` must lie below the push cap of 23.
        while (skater().speedHorizontal < speed) {
            Tap(engine::Key::W);
            RunUntil([this] { return !skater().pushPressed; });
        }
    }
    // Holds N for `frames` frames and lets go; answers once the jump has left the ground.
    void Jump(int frames) {
        Down(engine::Key::N);
        Frames(frames);
        Up(engine::Key::N);
        RunUntil([this] { return skater().onTrick && !skater().grounded; });
    }

    // The trace so far: step lines and event lines.
    std::vector<nlohmann::json> Trace() const {
        // Closing comes first so that the file is complete when read; call this once the steps of
        // interest have run.
        PlayerTrace::Close();
        std::vector<nlohmann::json> lines;
        std::ifstream in(trace_);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    std::string problem;

private:
    // Seconds per frame; the count of frames run is `frames_`.
    double frame_;
    std::filesystem::path trace_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Keyboard> keyboard_;
    std::vector<std::pair<engine::Key, bool>> queued_;
    int frames_ = 0;
};
