#include "ui/comfort/GradeMarks.h"

#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

int GradeMarks::Marks(const std::string& font) {
    if (font == "GradeOK") return 1;
    if (font == "GradeGood") return 2;
    if (font == "GradePerfect") return 3;
    return 0;
}

void GradeMarks::LateUpdate() {
    const engine::ui::Label* label = grade.Get();
    const int marks = label && !label->text.empty() ? Marks(label->font) : 0;
    const float alpha = label ? label->alpha : 0.0f;
    for (const auto* side : {&left, &right})
        for (std::size_t i = 0; i < side->size(); ++i)
            if (engine::ui::Sprite* s = (*side)[i].Get()) {
                s->SetEnabled(static_cast<int>(i) < marks);
                s->alpha = alpha;
            }
}
