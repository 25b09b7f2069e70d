/*
 * Advances a progress value with the clock and hands its eased form to OnUpdate, which a subclass
 * applies to its object. factor_ is the progress before easing and direction_ is 1 or -1; Sample
 * is the one way through to OnUpdate. ResetToBeginning clears started_, so the next Update sets a
 * new start time and waits out the delay again.
 */
#include "engine/ui/Tweener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine::ui {

void Tweener::SetTweenFactor(float factor) {
    factor_ = std::clamp(factor, 0.0f, 1.0f);
    Sample(factor_, false);
}

void Tweener::Play(bool forward) {
    direction_ = forward ? 1.0f : -1.0f;
    SetEnabled(true);
    Sample(factor_, false);
}

void Tweener::Toggle() {
    if (factor_ > 0.0f)
        direction_ = -direction_;
    else
        direction_ = 1.0f;
    SetEnabled(true);
}

void Tweener::ResetToBeginning() {
    started_ = false;
    factor_ = direction_ < 0.0f ? 1.0f : 0.0f;
    Sample(factor_, false);
}

void Tweener::Sample(float factor, bool finished) {
    const float t = std::clamp(factor, 0.0f, 1.0f);
    OnUpdate(Evaluate(ease, t), finished);
}

void Tweener::Update() {
    if (!IsEnabled()) return;
    const double now = ignoreTimeScale ? Time::unscaledTimeAsDouble : Time::timeAsDouble;
    float delta = ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
    if (!started_) {
        // The frame that starts it shows where it stands (during the delay too); time counts from the next
        // one.
        started_ = true;
        startTime_ = now + delay;
        delta = 0.0f;
        Sample(factor_, false);
    }
    if (now < startTime_) return;
    // Time into this frame that was still waiting for the delay does not count.
    delta = std::min(delta, static_cast<float>(now - startTime_));

    // A duration of zero or less jumps a whole tween in one step, which also avoids the division.
    factor_ += duration <= 0.0f ? direction_ : direction_ * delta / duration;
    if (style == Style::Loop) {
        // Wraps round: 1.25 becomes 0.25, and in reverse -0.25 becomes 0.75.
        if (factor_ > 1.0f) factor_ -= std::floor(factor_);
        if (factor_ < 0.0f) factor_ += std::ceil(-factor_);
    } else if (style == Style::PingPong) {
        if (factor_ > 1.0f) {
            // Reflects the overshoot: 1.25 becomes 0.75, now heading back.
            factor_ = 1.0f - (factor_ - std::floor(factor_));
            direction_ = -direction_;
        } else if (factor_ < 0.0f) {
            factor_ = -factor_ - std::floor(-factor_);
            direction_ = -direction_;
        }
    }
    const bool done = duration <= 0.0f || (direction_ > 0.0f ? factor_ >= 1.0f : factor_ <= 0.0f);
    if (style == Style::Once && done) {
        factor_ = std::clamp(factor_, 0.0f, 1.0f);
        Sample(factor_, true);
        // Disabled before the event, so that a handler which enables the tween again is not
        // overruled.
        SetEnabled(false);
        onFinished.Invoke();
        return;
    }
    Sample(factor_, false);
}

}  // namespace engine::ui
