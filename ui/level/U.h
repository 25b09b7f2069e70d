#pragma once

#include <string>

// Small text helpers shared by the level interface and the objectives.
class U {
public:
    // A time in seconds, cut (not rounded) to hundredths: "05:25" under a minute (5.256 s), "1:05:50" from
    // one minute on (65.5 s). Seconds and hundredths always take two digits; minutes are not padded.
    // Negative times read as zero.
    static std::string FormatSeconds(float seconds);
};
