#pragma once

#include <string_view>

// The first three City levels teach the controls: each opens with its tutorial until the level after it is
// unlocked. "M1N1" teaches pushing and jumping on two cards and keeps the start button back until the
// tutorial is closed; "M1N2" (landing) and "M1N3" (grinding) have one card each.
namespace TutorialLevels {

struct Tutorial {
    std::string_view code;
    int levelNumber;  // the tutorial is passed once the next level is unlocked
    bool twoCards;
};

inline constexpr Tutorial kAll[] = {{"M1N1", 1, true}, {"M1N2", 2, false}, {"M1N3", 3, false}};
// The first level, where the first win also readies the lottery's tutorial spin.
inline constexpr std::string_view kFirst = kAll[0].code;

// The tutorial of a level, or none.
inline const Tutorial* Of(std::string_view code) {
    for (const Tutorial& t : kAll)
        if (t.code == code) return &t;
    return nullptr;
}

// The level has a tutorial and the player has got past it.
inline bool Passed(std::string_view code, int maxLevelUnlocked) {
    const Tutorial* t = Of(code);
    return t && maxLevelUnlocked > t->levelNumber;
}

}  // namespace TutorialLevels
