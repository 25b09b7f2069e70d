#pragma once

#include <glm/glm.hpp>

// The interface's text and backdrop colours, named once for every scene builder.
namespace palette {

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kInk{0.17f, 0.18f, 0.43f, 1.0f};    // dark blue text on light panels
constexpr glm::vec4 kGold{1.0f, 0.93f, 0.6f, 1.0f};     // headings and marked lines on dark panels
constexpr glm::vec4 kNight{0.08f, 0.10f, 0.30f, 1.0f};  // the dark layer behind popups

}  // namespace palette
