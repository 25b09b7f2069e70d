/*
 * Swells the object at once and leaves the shrink to a delayed routine.
 */
#include "ui/level/UpAndDownButtonScale.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

void UpAndDownButtonScale::DoScale() {
    // Drops an earlier press's pending shrink, which would otherwise cut this swell short.
    StopAllCoroutines();
    engine::Tweens::Scale(transform(), glm::vec3(_scale), _duration).SetEase(engine::Ease::OutBack);
    StartCoroutine(ScaleBack());
}

engine::Routine UpAndDownButtonScale::ScaleBack() {
    co_await engine::WaitForSeconds(_delay);
    engine::Tweens::Scale(transform(), glm::vec3(_initialScale), _duration).SetEase(engine::Ease::OutBack);
}
