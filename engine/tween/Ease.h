#pragma once

namespace engine {

// Easing curves. Default is out-quad: quick to react, gentle to settle, the curve an interface tween
// without a named curve gets.
enum class Ease {
    Default,
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Progress t in [0, 1] to eased progress (back and elastic overshoot; 0 and 1 map to 0 and 1). Under
// reduced motion (Tweens::SetReducedMotion) back, elastic and bounce curves ease like sine instead.
float Evaluate(Ease ease, float t);

namespace detail {
extern bool reducedMotion;
}

}  // namespace engine
