#pragma once

#include <string>

// Small helpers shared by the level's texts.
class U {
public:
    // A time cut (not rounded) to hundredths: "05:25" for 5.256 s under a minute, "1:05:50" for 65.5 s from
    // one minute on (minutes unpadded). Negative times read as zero.
    static std::string FormatSeconds(float seconds);
};
