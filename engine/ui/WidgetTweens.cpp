/*
 * Builds tweens whose getter and setter hold the widget weakly, so a call after its destruction
 * reads 0 or writes nothing instead of touching freed memory.
 */
#include "engine/ui/WidgetTweens.h"

#include <cmath>

#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

Tween Fade(Widget* w, float to, float duration) {
    if (!w) return {};
    Weak<Widget> weak = w;
    return Tweens::To([weak] { return weak ? weak->alpha : 0.0f; },
                      [weak](float a) {
                          if (weak) weak->alpha = a;
                      },
                      to, duration, w);
}

Tween FontSize(Label* l, float to, float duration) {
    if (!l) return {};
    Weak<Label> weak = l;
    return Tweens::To([weak] { return weak ? static_cast<float>(weak->fontSize) : 0.0f; },
                      [weak](float size) {
                          // Rounds to nearest, since a plain cast would turn 20.9 into 20 and lag
                          // behind the tween.
                          if (weak) weak->fontSize = static_cast<int>(std::lround(size));
                      },
                      to, duration, l);
}

}  // namespace engine::ui
