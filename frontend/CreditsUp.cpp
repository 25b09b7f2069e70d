/*
 * Moves its object up in proportion to frame time and starts the logo tweens once it has passed a
 * set height.
 */
#include "frontend/CreditsUp.h"

#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UIRoot.h"

void CreditsUp::Update() {
    engine::Transform& t = transform();
    // A world unit is half the interface's height.
    const float unitsPerWorldUnit = engine::ui::UIRoot::kVirtualHeight * 0.5f;
    glm::vec3 at = t.LocalPosition();
    // At the default speed of 2 this climbs 2 * half the height, one full interface height a
    // second.
    at.y += _speed * unitsPerWorldUnit * engine::Time::deltaTime;
    t.SetLocalPosition(at);
    if (_doneOnce || at.y <= kLogosAtY) return;
    _doneOnce = true;
    for (const auto& logo : {_quillonLogo, _superVantroLogo, _cakeLogo})
        if (logo) engine::Tweens::Scale(logo->transform(), glm::vec3(1.0f), kPopSeconds).SetEase(engine::Ease::OutBack);
}
