#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Ease.h"

namespace engine::ui {

// A tween that lives on a widget's object and plays while it is enabled: enabling it plays it from where it
// stands, after `delay` seconds; at the end a Once tween disables itself and raises onFinished (whose
// handlers may reset, reverse or re-enable it). ResetToBeginning puts it back at its start (the end, when
// playing in reverse) and shows that value. Interface tweens run on real time by default, so they go on
// during a pause.
class Tweener : public Component {
public:
    enum class Style { Once, Loop, PingPong };

    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    Style style = Style::Once;
    bool ignoreTimeScale = true;
    Event<> onFinished;

    // Progress 0..1 along the tween, before easing.
    float tweenFactor() const { return factor_; }
    void SetTweenFactor(float factor);
    bool IsForward() const { return direction_ > 0.0f; }

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    void Toggle();
    void ResetToBeginning();
    // Shows the value at this progress; `finished` marks the last sample of a play.
    void Sample(float factor, bool finished);

    void Update() override;

protected:
    // Applies the eased progress (may overshoot 0..1 for back and elastic curves).
    virtual void OnUpdate(float eased, bool finished) = 0;

private:
    float factor_ = 0.0f;
    float direction_ = 1.0f;
    bool started_ = false;
    double startTime_ = 0.0;
};

}  // namespace engine::ui
