#pragma once

// Cases name only the options they change.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputTimeline.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/AnalyticsClient.h"
#include "engine/platform/DataFolder.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIRoot.h"
#include "gameplay/Player.h"
#include "gameplay/SoundManagerIngame.h"
#include "i18n/Lang.h"
#include "level/Main.h"
#include "level/Objective.h"
#include "level/ObjectiveManager.h"
#include "level/R.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveFile.h"
#include "progress/SaveManager.h"
#include "scenes/Game.h"
#include "services/AnalyticsData.h"
#include "services/MusicSound.h"
#include "ui/level/EndGameUI.h"
#include "ui/level/HeartsBehaviour.h"

// The analytics events a run sends, by name and in order.
struct RecordingAnalytics : engine::AnalyticsClient {
    struct Sent {
        std::string name;
        engine::AnalyticsParameters parameters;
    };
    std::vector<Sent> sent;
    bool SendCustomEvent(const std::string& name, const engine::AnalyticsParameters& parameters) override {
        sent.push_back({name, parameters});
        return true;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Sent& s : sent) names.push_back(s.name);
        return names;
    }
};

// A small flat level of the given code (its objectives are out of reach: cases meet them by hand) played
// headless at 50 frames a second (one physics step each), as the program plays it, with the music and the
// skater's four sound sources at hand, the analytics recorded and the device clock at a fixed start. The save
// starts fresh unless the run keeps the previous run's file; `prepare` changes the save manager before the
// level scene is built.
class EndScreenRun {
public:
    struct Options {
        std::string code = "M1N5";
        std::string file;   // a level file to play instead of the small flat one
        std::string scene;  // or a scene to open instead of a level
        bool keepSave = false;
        std::string lang = "en";
        engine::DateTime now = engine::DateTime::FromCivil(2026, 3, 14, 10, 0, 0);
        std::function<void(SaveManager&)> prepare;
    };

    explicit EndScreenRun(Options o) : options_(std::move(o)) {
        engine::Time::Reset();
        engine::Log::SetQuiet(true);
        engine::ui::UIRoot::SetScreenSize(1280, 720);
        engine::ui::UIInput::Reset();
        engine::DataFolder::Set(Folder());
        if (!options_.keepSave) std::filesystem::remove(SaveManager::SaveFilePath());
        engine::DeviceClock::SetStart(options_.now);
        if (!options_.keepSave) AnalyticsData::Reset();
        HeartsBehaviour::_timeLeftUntilNewHeart.clear();
        EndGameUI::openAddress = [this](const std::string& address) { opened.push_back(address); };

        engine_ = std::make_unique<engine::Engine>();
        keyboard_ = std::make_unique<engine::Keyboard>();
        game::RegisterScenes();
        game::LaunchOptions launch;
        if (!options_.scene.empty())
            launch.scene = options_.scene;
        else
            launch.levelFile = options_.file.empty() ? WriteLevel(options_.code) : options_.file;
        launch.headless = true;
        problem = game::Validate(launch);
        if (!problem.empty()) return;
        const std::string scene = game::Prepare(launch);
        engine::GameObject* container = engine_->Find("InformationContainer");
        if (auto* player = container->GetComponent<MusicSound>()) music = player->_source.Get();
        if (music) music->volume = 0.6f;
        SaveManager::singleton->_heartsCount = 10;
        SaveManager::singleton->_launchedHeartsForFirstTime = true;
        if (options_.prepare) options_.prepare(*SaveManager::singleton);
        Lang::currentLang = options_.lang;
        engine_->LoadScene(scene);
        if (SoundManagerIngame* sound = R::get ? R::get->_soundManager.Get() : nullptr)
            skater = {sound->_source.Get(), sound->_sourceGrind.Get(), sound->_sourceGroundRolling.Get(),
                      sound->_sourceUpdateScore.Get()};
    }
    ~EndScreenRun() {
        engine_.reset();
        keyboard_.reset();
        Lang::currentLang = "en";
        engine::Time::timeScale = 1.0f;
    }

    static std::filesystem::path Folder() {
        return std::filesystem::temp_directory_path() / ("cupcake-endscreen-" + std::to_string(::getpid()));
    }

    EndGameUI& ui() const { return *R::get->_endGameUI; }
    engine::Engine& engine() const { return *engine_; }
    Main& main() const { return *R::get->main; }
    SaveManager& save() const { return *SaveManager::singleton; }
    PersonalisationInformation& info() const { return *save()._scriptActualInfo; }
    engine::Keyboard& keys() const { return *keyboard_; }

    void Frame() {
        keyboard_->BeginFrame();
        for (auto [key, down] : std::exchange(queued_, {})) keyboard_->SetKey(key, down);
        engine_->Frame(0.02);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames fed from an input timeline, its frame numbers counted from now.
    void Play(const engine::InputTimeline& timeline, int frames) {
        for (int i = 0; i < frames; ++i) {
            keyboard_->BeginFrame();
            timeline.Apply(i, *keyboard_);
            engine_->Frame(0.02);
        }
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frame();
        return done();
    }
    // Runs `fn` inside the next frame, as a button or a key would (a scene load then waits for the frame's
    // end).
    void InFrame(std::function<void()> fn) {
        engine::Tweens::DelayedCall(0.0f, std::move(fn));
        Frame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 50.0f + 0.5f)); }
    void Press(engine::Key key) {
        queued_.push_back({key, true});
        Frame();
        queued_.push_back({key, false});
        Frame();
    }

    // The run's figures as the skater and the pick-ups would have left them.
    void SetRun(int cupcakes, int score, float seconds) {
        main().totalCupcake = cupcakes;
        main().hiddenScore = score;
        main().timerLevel = seconds;
    }
    void Meet(std::initializer_list<int> objectives) {
        for (int k : objectives) R::get->objManager->objectives[k]->completed = true;
    }
    // A win or a crash, reported as the finish volume and the skater report them.
    void Win() {
        main().onPlay = true;
        main().EndLevel();
    }
    void Crash() {
        main().onPlay = true;
        main().PlayerCrash();
    }

    engine::GameObject* Find(const std::string& path) const {
        return engine_->ActiveScene().Find(path, true);
    }
    engine::ui::Label* LabelAt(const std::string& path) const {
        engine::GameObject* go = Find(path);
        return go ? go->GetComponent<engine::ui::Label>() : nullptr;
    }
    engine::ui::Button* ButtonAt(const std::string& path) const {
        engine::GameObject* go = Find(path);
        return go ? go->GetComponent<engine::ui::Button>() : nullptr;
    }
    float ScaleX(const std::string& path) const {
        engine::GameObject* go = Find(path);
        return go ? go->transform().LocalScale().x : -1.0f;
    }
    bool Active(const std::string& path) const {
        engine::GameObject* go = Find(path);
        return go && go->ActiveInHierarchy();
    }
    std::string Scene() const { return engine_->ActiveScene().Name(); }

    // The save file as it is on disk now.
    SaveData SavedFile() const {
        return SaveFile::Read(SaveManager::SaveFilePath()).data.value_or(SaveData{});
    }

    RecordingAnalytics analytics;
    engine::AudioSource* music = nullptr;
    std::vector<engine::AudioSource*> skater;
    std::vector<std::string> opened;
    std::string problem;

private:
    std::string WriteLevel(const std::string& code) {
        std::filesystem::create_directories(Folder());
        const std::filesystem::path file = Folder() / (code + ".json");
        std::ofstream(file) << R"({"code": ")" << code << R"(", "player": {"x": 0, "y": 1.2},
            "blocks": [{"min": [-10, -1, -3], "max": [400, 0, 3]}], "finish": {"x": 380},
            "objectives": [{"type": "objGetXCupcake", "cupcakeAmount": 1000},
                           {"type": "objDoXPlaquage", "nbPlaquage": 1000},
                           {"type": "objGetXScore", "scoreAmount": 1000000}]})";
        return file.string();
    }

    Options options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::Keyboard> keyboard_;
    std::vector<std::pair<engine::Key, bool>> queued_;
};
