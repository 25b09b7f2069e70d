#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

// The landing grade told by shape as well as by its word and colours: either side of the grade's word, one star
// for OK, two for GOOD, three for PERFECT, fading with the label. The grade is read from the
// label's font, which the HUD sets per grade.
class GradeMarks : public engine::Component {
public:
    engine::Weak<engine::ui::Label> grade;
    // Per side, nearest the word first: left[i] and right[i] show for the grades that have i + 1 marks.
    std::vector<engine::Weak<engine::ui::Sprite>> left, right;

    // How many marks per side the grade of this font has (0: no grade).
    static int Marks(const std::string& font);

    void LateUpdate() override;
};
