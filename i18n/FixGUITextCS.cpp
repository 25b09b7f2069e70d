/*
 * Shapes its text into the object's label the first time it is enabled; a missing label still uses
 * up that attempt.
 */
#include "i18n/FixGUITextCS.h"

#include "engine/platform/ArabicShaper.h"
#include "engine/ui/Label.h"

void FixGUITextCS::OnEnable() {
    if (done_) return;
    done_ = true;
    auto* label = GetComponent<engine::ui::Label>();
    if (!label) return;
    engine::ArabicShaper::Options options;
    options.keepDiacritics = tashkeel;
    options.arabicIndicDigits = hinduNumbers;
    label->text = engine::ArabicShaper::Shape(text, options);
}
