/*
 * Adjusts an object's transform, and its label if it has one, for Arabic.
 */
#include "i18n/ArabeRotation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "i18n/Lang.h"

void ArabeRotation::OnEnable() {
    if (done_) return;
    // Set before the language check, so a later switch to Arabic changes nothing here. Negating
    // the scale a second time would also undo the mirroring.
    done_ = true;
    if (Lang::currentLang != "ar") return;
    if (gameObject()->name == "NextLevel") {
        transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        return;
    }
    glm::vec3 scale = transform().LocalScale();
    scale.x = -scale.x;
    transform().SetLocalScale(scale);
    if (auto* label = GetComponent<engine::ui::Label>();
        label && label->alignment != engine::ui::Label::Alignment::Automatic)
        label->alignment = engine::ui::Label::Alignment::Right;
}
