#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
}

// The hearts on the level map: the refill time and the count, in the menu bar and in the level panel. When
// first enabled it looks its labels up and makes the first fill of the hearts; every frame it advances the
// hearts' clock and shows it. A missing label is skipped.
class heartsLabel : public engine::Component {
public:
    engine::Weak<engine::ui::Label> _timeHeartsLabel;
    engine::Weak<engine::ui::Label> _countHeartsLabel;
    engine::Weak<engine::ui::Label> _timeHeartsLabelExtraScreen;
    engine::Weak<engine::ui::Label> _countHeartsLabelExtraScreen;

    void OnEnable() override;
    void Update() override;

private:
    bool _doneOnce = false;
};
