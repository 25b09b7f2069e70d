/*
 * Passes presses and releases to listeners only while IsActiveAndEnabled is true.
 */
#include "engine/ui/EventTrigger.h"

namespace engine::ui {

void EventTrigger::Press() {
    if (IsActiveAndEnabled()) onPress.Invoke();
}

void EventTrigger::Release() {
    if (IsActiveAndEnabled()) onRelease.Invoke();
}

}  // namespace engine::ui
