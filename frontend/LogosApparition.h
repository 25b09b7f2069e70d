#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class InputDevice;
namespace ui {
class Widget;
}
}  // namespace engine

// The start-up scene "LogoOnApplicationStart": reads the save and writes it again, gives a new player the
// device's language, shows the makers' screen, then the game's logo (the partner's logo before it in German),
// and opens "Language" for a player who has not met the first objective of "M1N1", else the level map.
// A press of anything (a tap, a click, a key, a gamepad button) leaves at once; the next scene is asked for
// once only, however the logos end.
class LogosApparition : public engine::Component {
public:
    static constexpr const char* kLanguageScene = "Language";
    static constexpr const char* kLevelMap = "LevelSelection";

    // The first screen's widgets, faded out together when its time is over.
    std::vector<engine::Weak<engine::ui::Widget>> _logosAlphaScreen1;
    // The game's logo in three parts, and the partner's logo shown before it in German.
    engine::Weak<engine::GameObject> _rufusLogo1, _rufusLogo2, _rufusLogo3;
    engine::Weak<engine::GameObject> _rufusLogoDE1;
    float _time = 2.0f;  // seconds of the first screen
    float _actualTime = 0.0f;
    bool _firstScreenPassed = false;
    bool animLaunched = false;
    bool _loadedOnce = false;

    // The language a new player starts in, from the device's: French, German and Spanish have their own,
    // every other language (Arabic among them) gives English.
    static std::string LanguageOfDevice(const std::string& deviceCode);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void StartLevel();
    void PassTime() { _actualTime = _time; }
    void DoLogo2();
    void DoLogo3();
    void animLogo();

private:
    void Pressed(engine::InputDevice& device, int control);
    bool pressed_ = false;
    bool subscribed_ = false;
    unsigned long long pressSubscription_ = 0;
};
