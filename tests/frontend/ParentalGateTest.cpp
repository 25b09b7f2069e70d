/*
 * Drives a parental gate in a scene of its own and checks when it hands an address on and when it
 * keeps it back. The cases that use the screen ask through Request, then feed pointer presses or
 * keys frame by frame, so hold times are counted in frames, 20 ms each by default. The gate's
 * opener is replaced by one that appends to a list, which shows what was opened and how often. The
 * address check is tested apart, through the log.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIRoot.h"
#include "frontend/ParentalGate.h"
#include "i18n/Lang.h"
#include "scenes/ParentalGateBuilder.h"

namespace {

using engine::ui::UIInput;

// A screen with nothing but the gate, one 50 Hz frame at a time.
struct GateScreen {
    engine::Engine engine;
    engine::InputSystem input;
    ParentalGate* gate = nullptr;
    std::vector<std::string> opened;

    GateScreen() {
        engine::Time::Reset();
        engine::Log::SetQuiet(true);
        engine::ui::UIRoot::SetScreenSize(1280, 720);
        UIInput::Reset();
        // The builder fills `gate` when the scene loads; it is null until then, so the opener can
        // be set only afterwards.
        engine::SceneManager::Register("Gate", [this](engine::Scene& scene) {
            gate = BuildParentalGate(scene, engine::ui::UIRoot::Create(scene));
        });
        engine.LoadScene("Gate");
        Frames(1);
        gate->opener = [this](const std::string& a) { opened.push_back(a); };
    }
    void Frames(int n, double seconds = 0.02) {
        // Keys set before a frame are seen by it, as the window's events are.
        for (int i = 0; i < n; ++i) {
            engine.Frame(seconds);
            input.BeginFrame();
        }
    }
    // A missing object fails the test without stopping it: the point stays at 0,0 and the press
    // goes on there.
    glm::vec2 Point(const std::string& path) {
        glm::vec2 p{0};
        engine::GameObject* go = engine::GameObject::Find(path);
        EXPECT_TRUE(go && UIInput::ScreenPoint(*go, p)) << path;
        return p;
    }
    // A press held for `frames` frames of `seconds`, then let go.
    void Press(const std::string& path, int frames, double seconds = 0.02) {
        // Taken before the press, because a hold that opens the address also removes the gate, and
        // the release could no longer look the button up. The first 20 ms frame comes on top of
        // `frames`: 110 means 111 frames down, 2.22 s.
        const glm::vec2 p = Point(path);
        UIInput::PointerDown(UIInput::kMouse, p);
        Frames(1);
        Frames(frames, seconds);
        UIInput::PointerUp(UIInput::kMouse, p);
        Frames(1);
    }
    // Sets the digits by single taps, tens first. From 0, an answer of 42 takes four taps on the
    // tens and two on the units, so the units never pass nine.
    void SetAnswer() {
        const int answer = gate->A() * gate->B();
        while (gate->Value() / 10 != answer / 10) Press("ParentalGate/Tens/Up", 0);
        while (gate->Value() % 10 != answer % 10) Press("ParentalGate/Units/Up", 0);
    }
};

constexpr int kAttempts = 10000;

TEST(ParentalGate, RandomTappingNeverGetsThrough) {
    GateScreen s;
    const std::vector<std::string> targets = {"ParentalGate/Tens/Up", "ParentalGate/Tens/Down",
                                              "ParentalGate/Units/Up", "ParentalGate/Units/Down",
                                              "ParentalGate/Tick", "ParentalGate/Back", "ParentalGate/Card"};
    // A fixed seed repeats the same draws in every run. The longest hold drawn is 0.02 + 10 * 0.1
    // = 1.02 s, well short of two seconds.
    std::mt19937 random(20261226);
    int closedByBack = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        s.gate->Request("https://store.example/game");
        const int taps = std::uniform_int_distribution<int>(1, 8)(random);
        for (int t = 0; t < taps && s.gate->IsOpen(); ++t) {
            const std::string& target = targets[random() % targets.size()];
            // A child's tap: down and up again within a second.
            s.Press(target, std::uniform_int_distribution<int>(0, 10)(random), 0.1);
        }
        // Counted before Close, which also runs on a gate already closed so that each attempt
        // starts afresh.
        if (!s.gate->IsOpen()) ++closedByBack;
        s.gate->Close();
    }
    EXPECT_TRUE(s.opened.empty()) << s.opened.size() << " addresses opened";
    EXPECT_GT(closedByBack, 1000);  // the taps did reach the gate's buttons
}

TEST(ParentalGate, TheRightAnswerHeldOpensTheAddressOnceAndAWrongOneAsksAgain) {
    GateScreen s;
    s.gate->Request("https://store.example/game");
    ASSERT_TRUE(engine::GameObject::Find("ParentalGate"));
    EXPECT_GE(s.gate->A(), 3);
    EXPECT_LE(s.gate->B(), 9);
    // The question is written in words.
    const std::string& question = engine::GameObject::Find("ParentalGate/Question")->GetComponent<engine::ui::Label>()->text;
    EXPECT_EQ(question.find_first_of("0123456789"), std::string::npos) << question;

    // Wrong, held: a new question, nothing opened.
    s.Press("ParentalGate/Units/Up", 0);
    // Should the first tap land on the product, a second moves off it, so the held tick confirms a
    // wrong answer.
    if (s.gate->Value() == s.gate->A() * s.gate->B()) s.Press("ParentalGate/Units/Up", 0);
    s.Press("ParentalGate/Tick", 110);
    EXPECT_TRUE(s.gate->IsOpen());
    EXPECT_EQ(s.gate->Value(), 0);
    EXPECT_TRUE(s.opened.empty());

    // Right, but let go before two seconds: nothing yet.
    s.SetAnswer();
    // Down for 91 frames, 1.82 s. The digits outlast the early release: the next hold, 102 frames
    // or 2.04 s, confirms without setting them again.
    s.Press("ParentalGate/Tick", 90);
    EXPECT_TRUE(s.opened.empty());
    s.Press("ParentalGate/Tick", 101);
    EXPECT_EQ(s.opened, (std::vector<std::string>{"https://store.example/game"}));
    EXPECT_FALSE(s.gate->IsOpen());
    EXPECT_FALSE(engine::GameObject::Find("ParentalGate"));
}

TEST(ParentalGate, KeysTypeTheAnswerAndEnterHeldConfirmsOnlyAfterALetGo) {
    GateScreen s;
    engine::Keyboard* keys = engine::Keyboard::Current();
    ASSERT_TRUE(keys);
    keys->SetKey(engine::Key::Enter, true);  // the key that opened the gate is still down
    s.gate->Request("https://store.example/game");
    const int answer = s.gate->A() * s.gate->B();
    // Typed from the left, 4 then 2 for 42, with a frame for each press and each release.
    for (char digit : std::to_string(answer)) {
        keys->SetKey(*engine::Keyboard::FromName(std::string(1, digit)), true);
        s.Frames(1);
        keys->SetKey(*engine::Keyboard::FromName(std::string(1, digit)), false);
        s.Frames(1);
    }
    EXPECT_EQ(s.gate->Value(), answer);
    s.Frames(120);
    EXPECT_TRUE(s.opened.empty());  // held since before the question: not a confirmation
    // The release needs a frame of its own; set up and down again between two frames, Enter would
    // look held throughout.
    keys->SetKey(engine::Key::Enter, false);
    s.Frames(1);
    keys->SetKey(engine::Key::Enter, true);
    s.Frames(105);
    EXPECT_EQ(s.opened.size(), 1u);
    keys->SetKey(engine::Key::Enter, false);
}

TEST(ParentalGate, OnlyHttpsAndNeverHeadless) {
    engine::Log::SetCapture(true);
    engine::Log::ClearCapture();
    ParentalGate::OpenAddress("file:///etc/passwd");
    ParentalGate::OpenAddress("https://store.example/game");
    const std::string log = engine::Log::Captured();
    engine::Log::SetCapture(false);
    EXPECT_NE(log.find("only https"), std::string::npos) << log;
    EXPECT_NE(log.find("not opened here"), std::string::npos) << log;
}

TEST(ParentalGate, AsksInEachLanguageWithShapedArabic) {
    for (const char* lang : {"en", "fr", "de", "es", "ar"}) {
        Lang::currentLang = lang;
        // Built after the language is set, so the gate's texts are made in it.
        GateScreen s;
        s.gate->Request("https://store.example/game");
        const std::string& q = engine::GameObject::Find("ParentalGate/Question")->GetComponent<engine::ui::Label>()->text;
        EXPECT_FALSE(q.empty()) << lang;
        // A brace left in the text would be a placeholder not filled in.
        EXPECT_EQ(q.find('{'), std::string::npos) << lang << ": " << q;
        if (std::string(lang) == "ar") EXPECT_NE(q.find("\xEF\xBB"), std::string::npos) << "presentation forms: " << q;
    }
    // The language is static and would carry over into later tests.
    Lang::currentLang = "en";
}

}  // namespace
