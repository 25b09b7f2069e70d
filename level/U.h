#pragma once

#include <string>

// Small helpers shared by the level's texts.
class U {
public:
    // A time cut (not rounded) to hundredths: "05:25" for 5.256 s under a minute, "1:05:50" for 65.5 s from
    // one minute on (minutes unpadded). Negative times read as zero.
    static std::string FormatSeconds(float seconds);
    // A level's title as the level map shows it: its world's name and its number within the world, "City 13"
    // for "M1N13", "School 05" for "M3N05". A code of no known world stays as it is.
    static std::string LevelTitle(const std::string& code);
};
