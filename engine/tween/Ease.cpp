/*
 * Maps a curve and a progress value to eased progress, with no state but one program-wide flag.
 * Evaluate clamps its input, hands the two ends straight back, swaps back, elastic and bounce
 * curves for sine ones while the flag is set, and then picks a formula. The power and bounce
 * curves share small helpers, so a change to one helper alters a whole family.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness, each shifted to its own centre and lifted so that neighbours
// meet at 1. At t = 1/2.75 the first reaches 7.5625 / 7.5625 = 1 and the second starts from 0.25 +
// 0.75 = 1.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InPow(float t, int p) { return std::pow(t, static_cast<float>(p)); }
float OutPow(float t, int p) { return 1.0f - std::pow(1.0f - t, static_cast<float>(p)); }
// The halves meet at 0.5 whatever p is: for p = 2 the first tends to 2 * 0.25 and the second gives
// 1 - 1/2.
float InOutPow(float t, int p) {
    return t < 0.5f ? std::pow(2.0f, static_cast<float>(p - 1)) * std::pow(t, static_cast<float>(p))
                    : 1.0f - std::pow(-2.0f * t + 2.0f, static_cast<float>(p)) / 2.0f;
}
// Keeps the side that is eased (in, out or both) and leaves curves outside these three families
// alone.
Ease Calmed(Ease ease) {
    switch (ease) {
        case Ease::InBack: case Ease::InElastic: case Ease::InBounce: return Ease::InSine;
        case Ease::OutBack: case Ease::OutElastic: case Ease::OutBounce: return Ease::OutSine;
        case Ease::InOutBack: case Ease::InOutElastic: case Ease::InOutBounce: return Ease::InOutSine;
        default: return ease;
    }
}
}  // namespace

bool detail::reducedMotion = false;

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The formulas do not all land on the ends by themselves: InElastic at 0 would give about
    // -0.0005.
    if (t == 0.0f || t == 1.0f) return t;
    if (detail::reducedMotion) ease = Calmed(ease);
    switch (ease) {
        case Ease::Default:
        case Ease::OutQuad: return OutPow(t, 2);
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return InPow(t, 2);
        case Ease::InOutQuad: return InOutPow(t, 2);
        case Ease::InCubic: return InPow(t, 3);
        case Ease::OutCubic: return OutPow(t, 3);
        case Ease::InOutCubic: return InOutPow(t, 3);
        case Ease::InQuart: return InPow(t, 4);
        case Ease::OutQuart: return OutPow(t, 4);
        case Ease::InOutQuart: return InOutPow(t, 4);
        case Ease::InQuint: return InPow(t, 5);
        case Ease::OutQuint: return OutPow(t, 5);
        case Ease::InOutQuint: return InOutPow(t, 5);
        // Dips below 0 before it rises: t = 0.4 gives about 0.173 - 0.272 = -0.099.
        case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float c = kBack * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::InElastic: {
            const float c = 2.0f * kPi / 3.0f;
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c);
        }
        case Ease::OutElastic: {
            const float c = 2.0f * kPi / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c) + 1.0f;
        }
        case Ease::InOutElastic: {
            const float c = 2.0f * kPi / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f + 1.0f;
        }
        // The in bounce is the out bounce reversed in both time and value.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    return t;
}

}  // namespace engine
