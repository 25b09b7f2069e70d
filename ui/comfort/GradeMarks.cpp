#include "ui/comfort/GradeMarks.h"

#include "engine/core/Transform.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace {
constexpr float kGap = 28.0f;   // from the word to the first star
constexpr float kStep = 42.0f;  // star to star
}  // namespace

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
    // Hugging the word, whatever its length: clear of the combo on narrow screens.
    const float half = label ? label->PrintedSize().x * 0.5f : 0.0f;
    for (const auto* side : {&left, &right})
        for (std::size_t i = 0; i < side->size(); ++i)
            if (engine::ui::Sprite* s = (*side)[i].Get()) {
                s->SetEnabled(static_cast<int>(i) < marks);
                s->alpha = alpha;
                const float x = (half + kGap + kStep * static_cast<float>(i)) * (side == &left ? -1.0f : 1.0f);
                s->transform().SetLocalPosition({x, 0.0f, 0.0f});
            }
}
