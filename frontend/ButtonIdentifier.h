#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui
class MenuPrincipalManager;

// The world of a level button; the values are stored as they stand.
enum class LevelType : std::int32_t { City = 0, School = 1, Park = 2, Adventureland = 3 };

// One level on the map, on an object tagged "LevelButton": turns the scene's level number, world and number
// text into the level code, the panel title, the world's button picture, the number, the earned stars, the
// easy-mode markers and the gift badge.
class ButtonIdentifier : public engine::Component {
public:
    static constexpr const char* kLockedSprite = "button_map_locked";

    int _buttonLevelID = 0;
    int ID = 0;
    LevelType _typeOfLevel = LevelType::City;
    std::string _levelName;  // the number text ("1", "05"), then the world name and that text
    std::string _levelID;    // "M1N1", "M3N05"
    engine::Weak<engine::ui::Sprite> _buttonSprite;
    engine::Weak<engine::ui::Label> _buttonLabel;
    engine::Weak<engine::GameObject> _GoldStar1, _GoldStar2, _GoldStar3;
    engine::Weak<engine::GameObject> _easyStar2, _easyStar3;
    engine::Weak<engine::GameObject> _buttonNotifGift;
    engine::Weak<MenuPrincipalManager> _menuPrincipal;
    engine::Weak<engine::GameObject> _padlock;  // shown while the button is locked

    static const char* Prefix(LevelType type);
    static const char* WorldName(LevelType type);  // ends in a blank
    static const char* WorldSprite(LevelType type);
    static const char* WorldWord(LevelType type);  // "City", "School", ...

    bool IsLocked() const;

    void CheckNotifGift();
    void CheckMode();

    void OnEnable() override;
    void LateUpdate() override;

private:
    bool _setUp = false;
};
