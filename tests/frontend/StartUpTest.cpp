#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIRoot.h"
#include "frontend/ChangeLang.h"
#include "frontend/EndDemo.h"
#include "frontend/LogosApparition.h"
#include "frontend/MenuPrincipalManager.h"
#include "i18n/Lang.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveData.h"
#include "progress/SaveFile.h"
#include "progress/SaveManager.h"
#include "scenes/Game.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStep = 0.02;
const engine::DateTime kNow = engine::DateTime::FromCivil(2026, 3, 14, 10, 0, 0);

// One start of the program as a player makes it: no scene named, a device language, the data folder of the
// case (kept between the starts of a case), headless at 50 frames a second. Scene loads are counted by name.
class StartUp {
public:
    explicit StartUp(const fs::path& folder, const std::string& device) {
        engine::Time::Reset();
        engine::Log::SetQuiet(true);
        engine::ui::UIRoot::SetScreenSize(1280, 720);
        engine::ui::UIInput::Reset();
        engine::DataFolder::Set(folder);
        engine::DeviceClock::SetStart(kNow);
        engine::SystemLanguage::Set(device);
        // A fresh process starts in English until something says otherwise.
        Lang::currentLang = "en";
        engine_ = std::make_unique<engine::Engine>();
        input_ = std::make_unique<engine::InputSystem>();
        engine_->sceneLoaded.Add([this](const std::string& name) { ++loads[name]; });
        game::RegisterScenes();
        game::LaunchOptions launch;
        launch.headless = true;
        const std::string first = game::Prepare(launch);
        EXPECT_EQ(first, "LogoOnApplicationStart");
        engine_->LoadScene(first);
    }
    ~StartUp() {
        engine_.reset();
        input_.reset();
        engine::SystemLanguage::Set(std::nullopt);
        Lang::currentLang = "en";
    }

    void Frame(std::function<void(engine::InputSystem&)> feed = {}) {
        input_->BeginFrame();
        if (feed) feed(*input_);
        engine_->Frame(kStep);
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / kStep + 0.5); ++i) Frame();
    }
    // Frames until the scene is `name` (at most `seconds`); false when it never came.
    bool Until(const std::string& name, double seconds = 12.0) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            if (Scene() == name) return true;
            Frame();
        }
        return Scene() == name;
    }
    void Key(engine::Key key) {
        Frame([key](engine::InputSystem& in) { in.keyboard().SetKey(key, true); });
        Frame([key](engine::InputSystem& in) { in.keyboard().SetKey(key, false); });
    }

    std::string Scene() const { return engine_->ActiveScene().Name(); }
    LogosApparition* Logos() const { return engine_->FindObjectOfType<LogosApparition>(); }
    float Scale(const std::string& path) const {
        engine::GameObject* go = engine::GameObject::Find(path);
        return go ? go->transform().LocalScale().x : -1.0f;
    }
    float Alpha(const std::string& path) const {
        engine::GameObject* go = engine::GameObject::Find(path);
        auto* widget = go ? go->GetComponent<engine::ui::Widget>() : nullptr;
        return widget ? widget->alpha : -1.0f;
    }
    SaveManager& save() const { return *SaveManager::singleton; }
    engine::Engine& engine() const { return *engine_; }

    std::map<std::string, int> loads;

private:
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::InputSystem> input_;
};

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("cupcake-startup-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A save on disk before the start: a new game's, changed by `change`.
    void WriteSave(const std::function<void(SaveData&)>& change) {
        SaveData data = SaveData::NewGame(kNow, "en");
        change(data);
        ASSERT_TRUE(SaveFile::Write(folder_ / "Save.dat", data));
    }
    SaveData ReadSave() const {
        SaveFile::ReadResult read = SaveFile::Read(folder_ / "Save.dat");
        EXPECT_TRUE(read) << read.error;
        return read ? *read.data : SaveData{};
    }
    static void Returning(SaveData& d) {
        d.maxLevelUnlocked = 5;
        for (auto& [code, flags] : d.levelObjectifs)
            if (code <= "M1N4" && code.size() == 4) flags = {true, true, false};
        d.neverHavePlayedGame = true;
    }

    fs::path folder_;
};

TEST(SystemLanguage, ReadsTheLocaleAsTheCLibraryDoes) {
    const std::map<std::string, std::string> cases = {
        {"de_DE.UTF-8", "de"}, {"fr_CA", "fr"},        {"es", "es"},
        {"pt-BR", "pt"},       {"ar_EG.utf8@x", "ar"}, {"C", ""},
        {"POSIX", ""},         {"C.UTF-8", ""},        {"", ""}};
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(engine::SystemLanguage::FromLocale(locale), code) << locale;

    // LC_ALL first, then LC_MESSAGES, then LANG; an empty one counts as unset.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::string> kept;
    for (const char* n : names)
        if (const char* v = std::getenv(n)) kept[n] = v;
    engine::SystemLanguage::Set(std::nullopt);
    ::setenv("LANG", "es_ES.UTF-8", 1);
    ::setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    ::setenv("LC_ALL", "", 1);
    EXPECT_EQ(engine::SystemLanguage::Code(), "fr");
    ::setenv("LC_ALL", "de_AT", 1);
    EXPECT_EQ(engine::SystemLanguage::Code(), "de");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    EXPECT_EQ(engine::SystemLanguage::Code(), "es");
    engine::SystemLanguage::Set("it");  // --lang stands in for the device
    EXPECT_EQ(engine::SystemLanguage::Code(), "it");
    engine::SystemLanguage::Set(std::nullopt);
    for (const char* n : names) kept.count(n) ? ::setenv(n, kept[n].c_str(), 1) : ::unsetenv(n);

    EXPECT_EQ(LogosApparition::LanguageOfDevice("de"), "de");
    EXPECT_EQ(LogosApparition::LanguageOfDevice("fr"), "fr");
    EXPECT_EQ(LogosApparition::LanguageOfDevice("es"), "es");
    for (const char* other : {"ar", "it", "en", ""})
        EXPECT_EQ(LogosApparition::LanguageOfDevice(other), "en");
}

TEST_F(StartUpTest, ANewGermanPlayerSeesThePartnerThenTheGameThenTheLanguages) {
    StartUp run(folder_, "de");
    run.Frame();
    EXPECT_EQ(Lang::currentLang, "de");
    // Start-up writes the save at once, with the language the run uses.
    EXPECT_EQ(ReadSave().langSelected.value_or(""), "de");
    const float first = run.Logos()->_time;
    run.Seconds(first - 0.1);
    EXPECT_FALSE(run.Logos()->_firstScreenPassed);
    EXPECT_FLOAT_EQ(run.Alpha("UI Root/MakersBack"), 1.0f);
    run.Seconds(0.6);
    EXPECT_FLOAT_EQ(run.Alpha("UI Root/MakersBack"), 0.0f);  // faded in half a second
    // The partner's logo a second into the second screen, alone; the game's a second later.
    run.Seconds(0.9);
    EXPECT_FLOAT_EQ(run.Scale("UI Root/PartnerLogo"), 1.0f);
    EXPECT_EQ(run.Scale("UI Root/Logo1"), 0.0f);
    run.Seconds(1.0);
    EXPECT_FLOAT_EQ(run.Alpha("UI Root/PartnerLogo"), 0.0f);
    EXPECT_FLOAT_EQ(run.Scale("UI Root/Logo1"), 1.0f);
    run.Seconds(1.0);
    for (const char* part : {"UI Root/Logo2", "UI Root/Logo3"})
        EXPECT_NEAR(run.Scale(part), 1.0f, 1e-3f) << part;
    EXPECT_EQ(run.Scene(), "LogoOnApplicationStart");
    // Five seconds after the first screen, "Language", and the new player's level is the first.
    ASSERT_TRUE(run.Until("Language", 2.5));
    EXPECT_EQ(run.loads["Language"], 1);
    EXPECT_EQ(run.loads["LogoOnApplicationStart"], 1);
    auto* info = run.engine().FindObjectOfType<PersonalisationInformation>();
    EXPECT_EQ(info->_levelID, 1);
    EXPECT_EQ(info->_lastLevelPlayedID, 1);
}

TEST_F(StartUpTest, OtherDevicesStartInTheirLanguageOrEnglishWithoutThePartner) {
    for (const auto& [device, lang] : std::vector<std::pair<std::string, std::string>>{
             {"fr", "fr"}, {"es", "es"}, {"ar", "en"}, {"it", "en"}, {"", "en"}}) {
        fs::remove_all(folder_);
        StartUp run(folder_, device);
        run.Frame();
        EXPECT_EQ(Lang::currentLang, lang) << device;
        run.Seconds(run.Logos()->_time + 1.3);
        EXPECT_EQ(run.Scale("UI Root/PartnerLogo"), 0.0f) << device;
        EXPECT_FLOAT_EQ(run.Scale("UI Root/Logo1"), 1.0f) << device;
        ASSERT_TRUE(run.Until("Language", 3.0)) << device;
        EXPECT_EQ(run.loads["Language"], 1);
    }
}

TEST_F(StartUpTest, EveryKindOfPressSkipsAndOnlyOneLoadFollows) {
    using In = engine::InputSystem;
    const std::vector<std::pair<std::string, std::function<void(In&)>>> presses = {
        {"key", [](In& in) { in.keyboard().SetKey(engine::Key::Space, true); }},
        {"click",
         [](In& in) {
             in.MouseButton(engine::Mouse::kLeftButton, true, {640, 360});
         }},
        {"touch",
         [](In& in) {
             in.Finger(3, engine::TouchPhase::Began, {100, 100});
         }},
        {"gamepad",
         [](In& in) { in.AddGamepad("pad").SetButton(engine::GamepadControl::ButtonSouth, true); }},
    };
    for (const auto& [what, press] : presses) {
        fs::remove_all(folder_);
        StartUp run(folder_, "de");
        run.Seconds(0.5);
        run.Frame([](In& in) { in.MouseMove({10, 10}); });  // moving is no press
        EXPECT_EQ(run.Scene(), "LogoOnApplicationStart") << what;
        run.Frame(press);
        EXPECT_EQ(run.Scene(), "Language") << what;
        run.Seconds(8.0);  // well past the logos' own end
        EXPECT_EQ(run.loads["Language"], 1) << what;
    }

    // A returning player's map loads in the background: presses and the logos' end while it loads still
    // make one load.
    WriteSave(Returning);
    StartUp run(folder_, "en");
    run.Frame();
    engine::Log::SetCapture(true);
    engine::Log::ClearCapture();
    run.Seconds(run.Logos()->_time + 0.02);
    ASSERT_TRUE(run.Logos()->animLaunched);
    // To just before the logos' own end (four seconds in), then a key going down or up in every frame
    // around it: presses before, in and after the frame the end comes.
    run.Seconds(3.9);
    for (int i = 0; i < 10 && run.Scene() == "LogoOnApplicationStart"; ++i)
        run.Frame([i](In& in) { in.keyboard().SetKey(engine::Key::Space, i % 2 == 0); });
    ASSERT_TRUE(run.Until("LevelSelection", 1.0));
    run.Seconds(1.0);
    EXPECT_EQ(run.loads["LevelSelection"], 1);
    const std::string log = engine::Log::Captured();
    std::size_t opened = 0;
    for (std::size_t at = log.find("Start-up: opening"); at != std::string::npos;
         at = log.find("Start-up: opening", at + 1))
        ++opened;
    EXPECT_EQ(opened, 1u) << log;
    engine::Log::SetCapture(false);
}

TEST_F(StartUpTest, AReturningPlayerGoesToTheMapInTheSavedLanguage) {
    WriteSave([](SaveData& d) {
        Returning(d);
        d.langSelected = "fr";
    });
    StartUp run(folder_, "de");
    ASSERT_TRUE(run.Until("LevelSelection", 8.0));
    EXPECT_EQ(Lang::currentLang, "fr");
    // The saved language is read before the first scene: nothing to reload, no partner's logo (German only).
    EXPECT_EQ(run.loads["LogoOnApplicationStart"], 1);
    EXPECT_EQ(run.loads["Language"], 0);
    EXPECT_EQ(ReadSave().langSelected.value_or(""), "fr");
    EXPECT_EQ(ReadSave().maxLevelUnlocked, 5);
}

TEST_F(StartUpTest, AFirstLevelPlayerTakesTheDeviceLanguageOverTheSavedOneWithOneReloadAtMost) {
    // Saved in French (chosen in an earlier start, the first objective never met), the device German.
    WriteSave([](SaveData& d) { d.langSelected = "fr"; });
    for (int start = 0; start < 2; ++start) {
        StartUp run(folder_, "de");
        ASSERT_TRUE(run.Until("Language", 10.0)) << start;
        EXPECT_EQ(Lang::currentLang, "de") << start;
        EXPECT_EQ(run.loads["LogoOnApplicationStart"], 1) << start;
        EXPECT_EQ(ReadSave().langSelected.value_or(""), "de") << start;
    }
    // Back to start-up later in the run (the demo timer) with another language current than the saved one:
    // loading switches to the saved one and reloads start-up; the device's wins again and is written before
    // the reload reads it, so that is the only reload.
    StartUp run(folder_, "de");
    ASSERT_TRUE(run.Until("Language", 10.0));
    Lang::currentLang = "es";
    run.loads.clear();
    engine::SceneManager::LoadScene("LogoOnApplicationStart");
    run.Seconds(1.0);
    EXPECT_EQ(run.loads["LogoOnApplicationStart"], 2);
    EXPECT_EQ(Lang::currentLang, "de");
    EXPECT_EQ(ReadSave().langSelected.value_or(""), "de");
    // A press in that first frame still leads to one "Language".
    Lang::currentLang = "es";
    run.loads.clear();
    engine::SceneManager::LoadScene("LogoOnApplicationStart");
    run.Frame([](engine::InputSystem& in) { in.keyboard().SetKey(engine::Key::Space, true); });
    run.Seconds(8.0);
    EXPECT_EQ(run.loads["Language"], 1);
    EXPECT_LE(run.loads["LogoOnApplicationStart"], 2);
}

TEST_F(StartUpTest, TheChooserOpensTheFirstLevelOnceInItsLanguageByMouseKeysAndGamepad) {
    struct Case {
        std::string how, lang;
        std::function<void(StartUp&)> choose;
    };
    const std::vector<Case> cases = {
        {"mouse", "es",
         [](StartUp& run) {
             std::string error;
             ASSERT_TRUE(engine::ui::UIInput::TapWidget("UI Root/Lang_es", &error)) << error;
             run.Frame();
         }},
        // The hand starts on the language the game guessed (German): two down is Arabic.
        {"keys", "ar",
         [](StartUp& run) {
             run.Key(engine::Key::DownArrow);
             run.Key(engine::Key::DownArrow);
             run.Key(engine::Key::Enter);
         }},
        // The stick flicked up is French; the south button validates.
        {"gamepad", "fr",
         [](StartUp& run) {
             engine::Gamepad* pad = nullptr;
             run.Frame([&](engine::InputSystem& in) { pad = &in.AddGamepad("pad"); });
             run.Frame([&](engine::InputSystem&) {
                 pad->SetStick(engine::GamepadControl::LeftStick, {0, 1});
             });
             run.Frame([&](engine::InputSystem&) {
                 pad->SetStick(engine::GamepadControl::LeftStick, {0, 0});
             });
             run.Frame(
                 [&](engine::InputSystem&) { pad->SetButton(engine::GamepadControl::ButtonSouth, true); });
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder_);
        StartUp run(folder_, "de");
        ASSERT_TRUE(run.Until("Language"));
        run.Seconds(0.1);
        c.choose(run);
        // The level loads in the background: the loading screen shows, and another language pressed
        // meanwhile changes nothing.
        ASSERT_EQ(run.Scene(), "Language") << c.how;
        EXPECT_FLOAT_EQ(run.Alpha("UI Root/LoadingScreen"), 1.0f) << c.how;
        run.engine().FindObjectOfType<ChangeLang>()->LangEN();
        ASSERT_TRUE(run.Until("M1N1", 1.0)) << c.how;
        EXPECT_EQ(Lang::currentLang, c.lang) << c.how;
        EXPECT_EQ(run.loads["M1N1"], 1) << c.how;
    }
}

TEST_F(StartUpTest, TheMapsChooserCyclesAndReloadsOnlyForAnotherLanguage) {
    WriteSave([](SaveData& d) {
        Returning(d);
        d.langSelected = "es";
    });
    StartUp run(folder_, "en");
    ASSERT_TRUE(run.Until("LevelSelection", 8.0));
    run.Seconds(0.5);
    auto chooser = [&] {
        return engine::GameObject::Find("UI Root/OptionsScreen/BackgroundExtraScreen/LanguageSlot");
    };
    ASSERT_TRUE(chooser());
    ChangeLang* lang = chooser()->GetComponent<ChangeLang>();
    const engine::ui::Label* label = lang->_lang.Get();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "Español");
    lang->RightLang();
    EXPECT_EQ(label->text, "Deutsch");
    EXPECT_EQ(Lang::currentLang, "de");
    lang->LeftLang();
    lang->LeftLang();
    EXPECT_EQ(Lang::currentLang, "fr");
    lang->RightLang();
    // Back where it started: closing the options reloads nothing.
    run.loads.clear();
    lang->ResetScene();
    run.Seconds(0.2);
    EXPECT_EQ(run.loads["LevelSelection"], 0);
    for (int i = 0; i < 4; ++i) lang->RightLang();  // es -> de -> ar -> en -> fr
    EXPECT_EQ(Lang::currentLang, "fr");
    lang->RightLang();
    lang->RightLang();
    lang->RightLang();
    EXPECT_EQ(label->text, ChangeLang::OwnName("ar"));

    // Through the panel's own buttons: open, one arrow, close; the map comes back in Arabic, saved.
    lang->LeftLang();
    lang->LeftLang();  // back to es
    ASSERT_TRUE(MenuPrincipalManager::_singleton);
    MenuPrincipalManager::_singleton->PopInMenu();
    run.Seconds(0.5);
    for (const char* path : {"UI Root/OptionsScreen/BackgroundExtraScreen/LanguageSlot/RightLang",
                             "UI Root/OptionsScreen/BackgroundExtraScreen/LanguageSlot/RightLang",
                             "UI Root/OptionsScreen/BackgroundExtraScreen/Close"}) {
        std::string error;
        ASSERT_TRUE(engine::ui::UIInput::TapWidget(path, &error)) << error;
        run.Frame();
        run.Frame();
    }
    run.Seconds(0.2);
    EXPECT_EQ(run.loads["LevelSelection"], 1);
    EXPECT_EQ(Lang::currentLang, "ar");
    EXPECT_EQ(ReadSave().langSelected.value_or(""), "ar");
    EXPECT_EQ(chooser()->GetComponent<ChangeLang>()->_lang->text, ChangeLang::OwnName("ar"));
}

TEST_F(StartUpTest, TheDemoTimerGoesBackToTheStartOnce) {
    StartUp run(folder_, "en");
    ASSERT_TRUE(run.Until("Language"));
    auto* demo = engine::GameObject::Find("UI Root")->AddComponent<EndDemo>();
    EXPECT_FLOAT_EQ(demo->_time, 3.0f);
    run.loads.clear();
    run.Seconds(2.9);
    EXPECT_EQ(run.loads["LogoOnApplicationStart"], 0);
    run.Seconds(0.2);
    EXPECT_EQ(run.loads["LogoOnApplicationStart"], 1);
    EXPECT_EQ(run.Scene(), "LogoOnApplicationStart");
    run.Seconds(0.5);
    EXPECT_EQ(run.loads["LogoOnApplicationStart"], 1);
}

}  // namespace
