#pragma once

#include "engine/ui/Tweener.h"

namespace engine::ui {

class Widget;

// Tweens the alpha of the widget (or panel) on its object; children fade with it.
class TweenAlpha : public Tweener {
public:
    float from = 1.0f;
    float to = 1.0f;

    float value() const;
    void SetValue(float v);

protected:
    void OnUpdate(float eased, bool finished) override;
};

}  // namespace engine::ui
