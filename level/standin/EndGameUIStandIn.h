#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

// Stands in for the end-of-level screen on "EndLevelUI": remembers how the run ended.
class EndGameUIStandIn : public engine::Component {
public:
    void Init() { initialised = true; }
    void UIEndGamePlay(const std::string& text) { endings.push_back(text); }

    bool initialised = false;
    std::vector<std::string> endings;  // "Win" or "Game Over", in call order
};
