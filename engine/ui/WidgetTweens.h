#pragma once

#include "engine/tween/TweenManager.h"

namespace engine::ui {

class Label;
class Widget;

// Tweens of a widget's own alpha and of a label's font size (rounded to whole points each frame), from the value
// they have when the tween starts. The widget is the tween's target: destroying it stops the tween. A null
// widget gives an empty handle, on which every setter does nothing.
Tween Fade(Widget* w, float to, float duration);
Tween FontSize(Label* l, float to, float duration);

}  // namespace engine::ui
