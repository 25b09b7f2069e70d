#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/Gamepad.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/ArabicShaper.h"
#include "frontend/ControlsBindings.h"
#include "frontend/ControlsMenu.h"
#include "gameplay/InputControls.h"
#include "gameplay/InputManager.h"
#include "tests/ui/level/EndScreenRun.h"
#include "ui/level/MenuNavigation.h"

namespace {

using engine::GamepadControl;
using engine::Key;

// Layouts as SDL's keymap would give them: AZERTY swaps A/Q and W/Z and has M where US has ";", QWERTZ
// swaps Y and Z.
int Azerty(int scancode) {
    switch (scancode) {
        case SDL_SCANCODE_A: return 'q';
        case SDL_SCANCODE_Q: return 'a';
        case SDL_SCANCODE_W: return 'z';
        case SDL_SCANCODE_Z: return 'w';
        case SDL_SCANCODE_M: return ',';
        default: return SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    }
}
int Qwertz(int scancode) {
    switch (scancode) {
        case SDL_SCANCODE_Y: return 'z';
        case SDL_SCANCODE_Z: return 'y';
        default: return SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    }
}

struct KeymapScope {
    explicit KeymapScope(engine::Keyboard::Keymap k) { engine::Keyboard::SetKeymap(k); }
    ~KeymapScope() { engine::Keyboard::SetKeymap(nullptr); }
};

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The controls screen opened as the map's options open it, with a keyboard and a pad at hand.
class ControlsRun : public EndScreenRun {
public:
    explicit ControlsRun(const std::string& lang = "en") : EndScreenRun(Clean(lang)) { Frames(3); }
    static Options Clean(const std::string& lang) {
        engine::DataFolder::Set(Folder());
        std::filesystem::remove(Folder() / "bindings.json");
        Options o;
        o.scene = "Controls";
        o.lang = lang;
        return o;
    }
    ControlsMenu& menu() const { return *engine().FindObjectOfType<ControlsMenu>(); }
    std::string Text(const std::string& path) const {
        engine::ui::Label* l = LabelAt("UI Root/Table/" + path + "/Text");
        return l ? l->text : "<missing " + path + ">";
    }
    std::string Message() const { return LabelAt("UI Root/Message")->text; }
    void Tap(const std::string& path) {
        std::string error;
        EXPECT_TRUE(engine::ui::UIInput::TapWidget("UI Root/" + path, &error)) << error;
        Frame();
    }
    // Enter on the chosen cell, once the menu's validation has cooled down.
    void Choose() {
        Seconds(MenuNavigation::kValidationCooldown + 0.05f);
        Press(Key::Enter);
    }
    void PadPress(GamepadControl c) {
        pad.SetButton(c, true);
        Frame();
        pad.SetButton(c, false);
        Frame();
    }
    engine::Gamepad pad{"Pad"};
};

TEST(Controls, KeysAreNamedByThePlayersLayout) {
    struct Case {
        engine::Keyboard::Keymap keymap;
        Key key;
        const char* name;
    };
    const Case cases[] = {{nullptr, Key::W, "W"},  {Azerty, Key::W, "Z"},  {Azerty, Key::A, "Q"},
                          {Azerty, Key::Q, "A"},   {Azerty, Key::M, ","},  {Qwertz, Key::Y, "Z"},
                          {Qwertz, Key::Z, "Y"},   {Qwertz, Key::J, "J"},  {Azerty, Key::Space, "Space"},
                          {Azerty, Key::LeftCtrl, "Ctrl"}};
    for (const Case& c : cases) {
        KeymapScope scope(c.keymap);
        EXPECT_EQ(ControlsBindings::KeyName(c.key), c.name) << engine::Keyboard::Name(c.key);
    }

    // On the screen: the key at A's place shows as the layout prints it, and is saved by its place.
    KeymapScope scope(Azerty);
    ControlsRun run;
    ASSERT_TRUE(run.problem.empty()) << run.problem;
    run.Tap("Table/MainButton/Key");
    run.Press(Key::A);
    EXPECT_EQ(run.Text("MainButton/Key"), "Q");
    EXPECT_NE(ReadFile(ControlsBindings::FilePath()).find("\"<Keyboard>/a\""), std::string::npos);
}

TEST(Controls, RebindByMouseKeysAndPadRefusingWhatIsTaken) {
    ControlsRun run;
    ASSERT_TRUE(run.problem.empty()) << run.problem;
    EXPECT_EQ(run.Text("MainButton/Key"), "Space");
    EXPECT_EQ(run.Text("SecondaryButton/Key"), "Ctrl");
    EXPECT_EQ(run.Text("Pause Button/Key"), "Escape");
    EXPECT_EQ(run.Text("MainButton/Pad"), "A");
    EXPECT_EQ(run.Text("SecondaryButton/Pad"), "B");

    // Mouse: Jump's key cell, then J.
    run.Tap("Table/MainButton/Key");
    EXPECT_TRUE(run.menu().Listening());
    EXPECT_EQ(run.Text("MainButton/Key"), "...");
    EXPECT_EQ(run.Message(), "Press a key for Jump  (Esc: cancel)");
    run.Press(Key::J);
    EXPECT_FALSE(run.menu().Listening());
    EXPECT_EQ(run.Text("MainButton/Key"), "J");
    EXPECT_EQ(run.Message(), "Saved: J for Jump.");

    // Keys only: down to Push's key cell, Enter, K. Enter starts the wait and is not taken as the key.
    run.Press(Key::DownArrow);
    run.Choose();
    EXPECT_TRUE(run.menu().Listening());
    EXPECT_EQ(run.Text("SecondaryButton/Key"), "...");
    run.Press(Key::K);
    EXPECT_EQ(run.Text("SecondaryButton/Key"), "K");

    // Refusals: a key another action has, a key the game keeps; the binding stays.
    run.Press(Key::DownArrow);
    run.Choose();
    run.Press(Key::J);
    EXPECT_EQ(run.Message(), "J is already used for Jump. Choose another one.");
    EXPECT_EQ(run.Text("Pause Button/Key"), "Escape");
    run.Choose();
    run.Press(Key::W);
    EXPECT_EQ(run.Message(), "W is kept by the game. Choose another one.");
    run.Choose();
    run.Press(Key::Enter);
    EXPECT_EQ(run.Message(), "Enter is kept by the game. Choose another one.");
    // Esc cancels a wait and leaves nothing changed; the screen stays.
    run.Choose();
    run.Press(Key::Escape);
    EXPECT_FALSE(run.menu().Listening());
    EXPECT_EQ(run.Text("Pause Button/Key"), "Escape");
    EXPECT_EQ(run.Scene(), "Controls");

    // Gamepad only: right to Pause's pad cell, south, then north (Y); east is Push's.
    run.PadPress(GamepadControl::ButtonEast);  // no wait: nothing happens
    EXPECT_EQ(run.Text("SecondaryButton/Pad"), "B");
    run.pad.SetStick(GamepadControl::LeftStick, {1.0f, 0.0f});
    run.Frame();
    run.pad.SetStick(GamepadControl::LeftStick, {0.0f, 0.0f});
    run.Frame();
    run.Seconds(0.3f);
    run.PadPress(GamepadControl::ButtonSouth);
    EXPECT_TRUE(run.menu().Listening());
    EXPECT_EQ(run.Text("Pause Button/Pad"), "...");
    run.PadPress(GamepadControl::ButtonEast);
    EXPECT_EQ(run.Message(), "B is already used for Push. Choose another one.");
    run.Seconds(0.3f);
    run.PadPress(GamepadControl::ButtonSouth);
    run.PadPress(GamepadControl::ButtonNorth);
    EXPECT_EQ(run.Text("Pause Button/Pad"), "Y");

    // The file holds the three actions, and reads back as the game's bindings at the next start.
    const std::string saved = ReadFile(ControlsBindings::FilePath());
    for (const char* path : {"<Keyboard>/j", "<Keyboard>/k", "<Keyboard>/escape", "<Gamepad>/buttonNorth",
                             "<Gamepad>/buttonSouth", "<Gamepad>/buttonEast"})
        EXPECT_NE(saved.find(path), std::string::npos) << path << " in " << saved;
    {
        InputControls again;
        ASSERT_TRUE(again.m_Player_MainButton);
        EXPECT_EQ(ControlsBindings::KeyText(*again.m_Player_MainButton), "J");
        EXPECT_EQ(ControlsBindings::KeyText(*again.m_Player_SecondaryButton), "K");
        EXPECT_EQ(ControlsBindings::PadText(*again.m_Player_PauseButton, engine::Gamepad::Style::Xbox), "Y");
    }

    // Reset to defaults: the game's own again, the file gone.
    run.Tap("Reset");
    EXPECT_EQ(run.Text("MainButton/Key"), "Space");
    EXPECT_EQ(run.Text("SecondaryButton/Key"), "Ctrl");
    EXPECT_EQ(run.Text("Pause Button/Pad"), "Start");
    EXPECT_EQ(run.Message(), "The original controls are back.");
    EXPECT_FALSE(std::filesystem::exists(ControlsBindings::FilePath()));

    // Esc with no wait goes back to the map.
    run.Press(Key::Escape);
    run.Frames(2);
    EXPECT_EQ(run.Scene(), "LevelSelection");
}

// The key cells and the refusals name the keys by the words of the game's language (Arabic shaped, the
// sentence around them too); the pad's buttons keep their maker's names.
TEST(Controls, KeysNamedInTheGamesLanguage) {
    const auto arabic = [](const std::string& s) {
        return engine::ArabicShaper::Shape(s, {.keepDiacritics = false});
    };
    const struct {
        const char* lang;
        std::string jump, push, pause, enter, space;  // as written
    } cases[] = {{"de", "Leertaste", "Strg", "Esc", "Eingabe", "Leertaste"},
                 {"fr", "Espace", "Ctrl", "Échap", "Entrée", "Espace"},
                 {"es", "Espacio", "Ctrl", "Esc", "Intro", "Espacio"},
                 {"ar", "مسافة", "تحكم", "Esc", "إدخال", "مسافة"}};
    for (const auto& c : cases) {
        const bool ar = std::string(c.lang) == "ar";
        const auto shown = [&](const std::string& s) { return ar ? arabic(s) : s; };
        ControlsRun run(c.lang);
        ASSERT_TRUE(run.problem.empty()) << run.problem;
        EXPECT_EQ(run.Text("MainButton/Key"), shown(c.jump)) << c.lang;
        EXPECT_EQ(run.Text("SecondaryButton/Key"), shown(c.push)) << c.lang;
        EXPECT_EQ(run.Text("Pause Button/Key"), shown(c.pause)) << c.lang;
        EXPECT_EQ(run.Text("MainButton/Pad"), "A") << c.lang;

        const ControlsMenu::Texts texts = ControlsMenu::Texts::Read(c.lang);
        run.Tap("Table/Pause Button/Key");
        run.Press(Key::Enter);
        EXPECT_EQ(run.Message(), run.menu().Format(texts.reserved, c.enter, "")) << c.lang;
        EXPECT_NE(run.Message().find(shown(c.enter)), std::string::npos) << c.lang;
        run.Tap("Table/Pause Button/Key");
        run.Press(Key::Space);
        EXPECT_EQ(run.Message(), run.menu().Format(texts.taken, c.space, run.menu().rows[0].name)) << c.lang;
    }
}

TEST(Controls, TextsInEveryLanguage) {
    for (const char* lang : {"en", "fr", "de", "es", "ar"}) {
        const ControlsMenu::Texts t = ControlsMenu::Texts::Read(lang);
        const ControlsMenu::Texts en;
        if (std::string(lang) != "en") {
            EXPECT_NE(t.title, en.title) << lang;
            EXPECT_NE(t.taken, en.taken) << lang;
            EXPECT_NE(t.reserved, en.reserved) << lang;
        }
        for (const std::string* s : {&t.taken, &t.saved})
            EXPECT_TRUE(s->find("{key}") != std::string::npos && s->find("{action}") != std::string::npos)
                << lang << ": " << *s;
    }
}

TEST(Controls, ABrokenBindingsFileIsRefusedAndTheGamesOwnStay) {
    engine::Log::SetQuiet(true);
    engine::DataFolder::Set(EndScreenRun::Folder());
    const std::pair<const char*, const char*> cases[] = {
        {"{ \"maps\": [ { \"name\": \"Player\", \"actions\": [", "bindings.json"},
        {"{ \"maps\": [ { \"name\": \"Player\", \"actions\": [ { \"name\": \"Fly\", \"type\": \"Button\" } ],"
         " \"bindings\": [ { \"path\": \"<Keyboard>/j\", \"action\": \"Fly\" } ] } ] }",
         "the game has no action of this name"},
        {"{ \"maps\": [ { \"name\": \"Player\", \"actions\": [ { \"name\": \"MainButton\", \"type\": \"Button\" } ],"
         " \"bindings\": [ { \"path\": \"<Keyboard>/nosuchkey\", \"action\": \"MainButton\" } ] } ] }",
         "nosuchkey"},
        // Jump on Ctrl, which Push keeps: both would fire at once.
        {"{ \"maps\": [ { \"name\": \"Player\", \"actions\": [ { \"name\": \"MainButton\", \"type\": \"Button\" } ],"
         " \"bindings\": [ { \"path\": \"<Keyboard>/ctrl\", \"action\": \"MainButton\" } ] } ] }",
         "\"MainButton\" (<Keyboard>/ctrl) and \"SecondaryButton\" (<Keyboard>/ctrl) share a control"}};
    for (const auto& [text, why] : cases) {
        std::ofstream(ControlsBindings::FilePath()) << text;
        engine::Log::SetCapture(true);
        engine::Log::ClearCapture();
        InputControls controls;
        const std::string log = engine::Log::Captured();
        engine::Log::SetCapture(false);
        ASSERT_TRUE(controls.m_Player_MainButton);
        EXPECT_EQ(ControlsBindings::KeyText(*controls.m_Player_MainButton), "Space") << text;
        EXPECT_NE(log.find(why), std::string::npos) << log;
        EXPECT_NE(log.find("the player's bindings are ignored"), std::string::npos) << log;
    }
    std::filesystem::remove(ControlsBindings::FilePath());
}

}  // namespace
