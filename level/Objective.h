#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

// One of the level's three objectives, on "ObjectiveManager/Obj1" to "Obj3". The manager numbers it and
// calls Init once per level load; Check runs every frame of play and once more at the win. A met objective
// stays met for the rest of the run.
class Objective : public engine::Component {
public:
    bool completed = false;
    std::string desc;  // the text shown for it, built by Init
    int id = 0;        // its place in the manager's list (0, 1, 2)
    std::string typeObj;

    virtual void Init() {}
    virtual void Check() {}

    // The game mode lets this objective be met: every objective in "hard", only "Obj1" in "easy".
    bool ModeAllows() const;

protected:
    // The usual test: a condition that holds, in a mode that allows it, completes the objective.
    void CheckCondition(bool met);
    // Marks it met and announces it in the HUD.
    void Complete();
    // Texts and numbers joined by single spaces, in reverse order when the language is Arabic. A text whose
    // key the tables lack is left out (the tables log it).
    static std::string Describe(const std::vector<std::optional<std::string>>& parts, bool reverseInArabic);
};
