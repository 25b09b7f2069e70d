#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/Label.h"
#include "gameplay/Player.h"
#include "i18n/Lang.h"
#include "level/Main.h"
#include "level/R.h"
#include "progress/SaveManager.h"
#include "scenes/Game.h"
#include "ui/level/MenuManager.h"

// A fixture level played headless, one physics step per frame, through the game's own seam and the
// keyboard device, as `cupcake-skate --headless --level-file` plays it.
class LevelRun {
public:
    explicit LevelRun(const std::string& fixture, bool autoPush = false) {
        engine::Time::Reset();
        engine::Log::SetQuiet(true);
        // Level starts save the game: into a folder of this test program's own, removed at its end.
        static const struct DataFolder {
            std::filesystem::path path =
                std::filesystem::temp_directory_path() / ("cupcake-levelrun-" + std::to_string(::getpid()));
            DataFolder() { std::filesystem::remove_all(path); }
            ~DataFolder() {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        } data;
        engine::DataFolder::Set(data.path);
        // Every case from a fresh save: a run's end saves, and a setting one case changed must not reach the
        // next.
        std::filesystem::remove(data.path / "Save.dat");
        engine_ = std::make_unique<engine::Engine>();
        keyboard_ = std::make_unique<engine::Keyboard>();
        game::RegisterScenes();
        game::LaunchOptions options;
        // A fixture of the test's folder, or a level file written by the test (an absolute path).
        options.levelFile =
            fixture.starts_with('/') ? fixture : std::string(CUPCAKE_TEST_DATA) + "/" + fixture;
        options.headless = true;
        problem = game::Validate(options);
        if (!problem.empty()) return;
        const std::string scene = game::Prepare(options);
        // The save is shared by the program's runs: each starts in the normal mode, whatever the last chose.
        SaveManager::singleton->_modeAutoPush = autoPush;
        SaveManager::singleton->_gameMode = "hard";
        engine_->LoadScene(scene);
    }
    ~LevelRun() {
        engine_.reset();
        keyboard_.reset();
    }

    Player& player() const { return *R::get->player; }
    Main& main() const { return *R::get->main; }
    MenuManager& hud() const { return *R::get->menu; }
    // The grade the HUD shows for the last landing (Player::kOk, kGood, kPerfect), -1 before any.
    int Grade() const {
        const std::string& shown = hud().labelPlaquage->text;
        for (int note : {Player::kOk, Player::kGood, Player::kPerfect})
            if (shown == Lang::Get(note == Player::kOk ? "OK" : note == Player::kGood ? "GOOD" : "PERFECT"))
                return note;
        return -1;
    }
    int frame() const { return frame_; }

    // Key changes fed before the next frame.
    void Down(engine::Key key) { queued_.push_back({key, true}); }
    void Up(engine::Key key) { queued_.push_back({key, false}); }

    void Frame() {
        keyboard_->BeginFrame();
        for (auto [key, down] : std::exchange(queued_, {})) keyboard_->SetKey(key, down);
        engine_->Frame(0.02);
        ++frame_;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames fed from a timeline, in the program's order: edges cleared, the frame's events, the frame.
    void Play(const engine::InputTimeline& timeline, int frames) {
        for (int i = 0; i < frames; ++i) {
            keyboard_->BeginFrame();
            timeline.Apply(frame_, *keyboard_);
            engine_->Frame(0.02);
            ++frame_;
        }
    }
    // A key pressed for one frame.
    void Tap(engine::Key key) {
        Down(key);
        Frame();
        Up(key);
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Waits for the start menu and starts the run with W, as a player would, closing the tutorial of the
    // first levels with W first.
    void StartRun() {
        RunUntil([this] { return hud().onWaitAfterObjectives || hud().TutorialClosable(); });
        if (hud().TutorialClosable()) {
            Tap(engine::Key::W);
            RunUntil([this] { return hud().onWaitAfterObjectives; });
        }
        Tap(engine::Key::W);
    }
    // Holds the main button for `steps` physics steps, then lets go before the next one.
    void Jump(int chargeSteps) {
        Down(engine::Key::Space);
        Frames(chargeSteps);
        Up(engine::Key::Space);
        Frame();
    }

    std::string problem;

private:
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Keyboard> keyboard_;
    std::vector<std::pair<engine::Key, bool>> queued_;
    int frame_ = 0;
};
