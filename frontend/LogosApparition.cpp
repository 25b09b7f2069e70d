#include "frontend/LogosApparition.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputDevice.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Tweener.h"
#include "engine/ui/Widget.h"
#include "i18n/Lang.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveManager.h"

namespace {

using engine::GameObject;

// A logo part lands: from three times its size to its own over 0.15 s.
void Slam(GameObject* logo, float at) {
    if (!logo) return;
    engine::Weak<GameObject> weak(logo);
    engine::Tweens::DelayedCall(
        at,
        [weak] {
            if (!weak) return;
            weak->transform().SetLocalScale(3.0f);
            engine::Tweens::Scale(weak->transform(), glm::vec3(1.0f), 0.15f).SetEase(engine::Ease::OutSine);
        },
        logo);
}

// A logo part springs up from nothing.
void Spring(GameObject* logo, float at) {
    if (!logo) return;
    engine::Tweens::Scale(logo->transform(), glm::vec3(1.0f), 0.65f)
        .SetDelay(at)
        .SetEase(engine::Ease::OutElastic);
}

// The partner's logo goes before the game's.
void FadeOut(GameObject* logo, float at) {
    engine::ui::Widget* widget = logo ? logo->GetComponent<engine::ui::Widget>() : nullptr;
    if (!widget) return;
    engine::Weak<engine::ui::Widget> weak(widget);
    engine::Tweens::Value(
        1.0f, 0.0f, 0.15f,
        [weak](float a) {
            if (weak) weak->alpha = a;
        },
        logo)
        .SetDelay(at);
}

}  // namespace

std::string LogosApparition::LanguageOfDevice(const std::string& deviceCode) {
    for (const char* own : {"fr", "de", "es"})
        if (deviceCode == own) return own;
    return "en";
}

void LogosApparition::OnEnable() {
    if (subscribed_) return;
    subscribed_ = true;
    pressSubscription_ = engine::InputDevice::ControlChanged().Add(this, &LogosApparition::Pressed);
}

void LogosApparition::OnDisable() {
    if (!subscribed_) return;
    subscribed_ = false;
    engine::InputDevice::ControlChanged().Remove(pressSubscription_);
}

void LogosApparition::Pressed(engine::InputDevice& device, int control) {
    using Layout = engine::InputDevice::Layout;
    const float value = device.Value(control).x;
    switch (device.layout()) {
        case Layout::Keyboard:
            pressed_ |= value > 0.5f;
            break;
        case Layout::Mouse:
            pressed_ |= control != engine::Mouse::kPosition && value > 0.5f;
            break;
        case Layout::Touchscreen:
            pressed_ |= control == engine::Touchscreen::kPress && value > 0.5f;
            break;
        case Layout::Gamepad:
            pressed_ |= !engine::Gamepad::IsStick(static_cast<engine::GamepadControl>(control)) &&
                        value >= engine::Gamepad::kPressPoint;
            break;
    }
}

void LogosApparition::Start() {
    SaveManager* save = SaveManager::singleton;
    if (!save) {
        engine::Log::Warning("LogosApparition: no save manager; the save was not read");
        return;
    }
    // Loading may switch to the saved language and ask for this scene again.
    save->LoadGame();
    // Past the first level the saved language stays. Before that the device's language wins over a saved
    // one (such a player passes the language chooser at every start anyway); it is written below, so the
    // reload a switch asked for reads it back and asks for nothing more.
    if (save->_maxLevelUnlocked <= 1) Lang::currentLang = LanguageOfDevice(engine::SystemLanguage::Code());
    // No delete first: the write replaces the file atomically, so a whole save is on disk at every moment.
    save->SaveGame();
}

void LogosApparition::Update() {
    const bool pressed = std::exchange(pressed_, false);
    if (!_firstScreenPassed && _time > _actualTime) {
        _actualTime += engine::Time::deltaTime;
        if (pressed) StartLevel();
        return;
    }
    if (!_firstScreenPassed) {
        _firstScreenPassed = true;
        _actualTime = 0.0f;
    }
    if (!_logosAlphaScreen1.empty() && _logosAlphaScreen1.front() &&
        _logosAlphaScreen1.front()->alpha > 0.0f) {
        for (auto& widget : _logosAlphaScreen1)
            if (widget) widget->alpha = std::max(0.0f, widget->alpha - 2.0f * engine::Time::deltaTime);
    }
    if (!animLaunched) {
        animLaunched = true;
        animLogo();
    }
    if (pressed) StartLevel();
}

void LogosApparition::animLogo() {
    // In German the partner's logo comes first and everything after it a second later.
    const bool german = Lang::currentLang == "de";
    const float start = german ? 2.0f : 1.0f;
    if (german) {
        Slam(_rufusLogoDE1.Get(), 1.0f);
        FadeOut(_rufusLogoDE1.Get(), 2.0f);
    }
    Slam(_rufusLogo1.Get(), start);
    Spring(_rufusLogo2.Get(), start + 0.25f);
    Spring(_rufusLogo3.Get(), start + 0.4f);
    engine::Weak<LogosApparition> self(this);
    engine::Tweens::DelayedCall(
        start + 3.0f,
        [self] {
            if (self) self->StartLevel();
        },
        gameObject());
}

void LogosApparition::DoLogo2() {
    if (!_rufusLogo2) return;
    for (auto* tween : _rufusLogo2->GetComponents<engine::ui::Tweener>()) tween->SetEnabled(true);
}

void LogosApparition::DoLogo3() {
    if (!_rufusLogo3) return;
    for (auto* tween : _rufusLogo3->GetComponents<engine::ui::Tweener>()) tween->SetEnabled(true);
}

void LogosApparition::StartLevel() {
    if (_loadedOnce) return;
    _loadedOnce = true;
    SaveManager* save = SaveManager::singleton;
    if (save) save->_doneOneGameAfterStart = false;
    bool firstMet = false;
    if (save)
        if (auto m1n1 = save->_levelObjectifs.find("M1N1");
            m1n1 != save->_levelObjectifs.end() && !m1n1->second.empty())
            firstMet = m1n1->second[0];
    const bool newPlayer = save && !save->_neverHavePlayedGame && !firstMet;
    if (newPlayer) {
        if (GameObject* container = GameObject::Find("InformationContainer"))
            if (auto* info = container->GetComponent<PersonalisationInformation>()) {
                info->_lastLevelPlayedID = 1;
                info->_levelID = 1;
            }
        engine::Log::Info(std::string("Start-up: opening \"") + kLanguageScene + "\"");
        engine::SceneManager::LoadScene(kLanguageScene);
    } else {
        engine::Log::Info(std::string("Start-up: opening \"") + kLevelMap + "\"");
        engine::SceneManager::LoadSceneAsync(kLevelMap);
    }
}
