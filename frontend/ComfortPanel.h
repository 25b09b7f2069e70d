#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

// The comfort and access screen ("ComfortSettings"): two volume bars (minus, plus, or a cell picked with the
// pointer) and three switches. Every change is applied and saved at once; home goes back to the map.
class ComfortPanel : public engine::Component {
public:
    enum class Volume { Music, Effects };
    enum class Switch { Motion, Text, Assist };

    struct Bar {
        std::vector<engine::Weak<engine::ui::Sprite>> cells;
        engine::Weak<engine::ui::Label> value;
    };
    Bar music, effects;
    engine::Weak<engine::ui::Sprite> motionTick, textTick, assistTick;

    // The screen's text for `key` in the current language (shaped for Arabic), English when missing.
    static std::string Text(const std::string& key);

    void Start() override;

    void Step(Volume which, int delta);
    void Set(Volume which, int steps);
    void Toggle(Switch which);
    void Refresh();
    void GoToMenuLevels();
    // Loads a scene safely from a button's click.
    static void OpenScene(const std::string& name);

private:
    bool leaving_ = false;
};
