#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine::ui {

class Label;

// Where the letters of the labels now on screen are, for layout checks: in drawable pixels (origin at the
// top left, y down), the printed text only (not the empty part of a fixed-size box).
struct LabelBox {
    std::string path;  // object path from its root, "UI Root/HUD/Timer"
    std::string text;
    glm::vec4 rect{0.0f};  // minX, minY, maxX, maxY
};

class LabelBoxes {
public:
    // Every label of every active root that a player can see: visible, not transparent, not squashed to
    // nothing, with some text.
    static std::vector<LabelBox> Visible();
    // The printed text of one label, in pixels; false when nothing of it is printed.
    static bool Printed(const Label& label, glm::vec4& rect);
    // Pairs of boxes that overlap by more than `slack` pixels each way, and boxes that leave the drawable.
    static std::vector<std::string> Problems(const std::vector<LabelBox>& boxes, glm::ivec2 screen,
                                             float slack = 1.0f);
};

}  // namespace engine::ui
