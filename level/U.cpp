#include "level/U.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string U::FormatSeconds(float seconds) {
    // The small allowance keeps a time such as 3.29 (328.99999... hundredths in binary) from losing a
    // hundredth; it is far below anything the clock can show.
    const double hundredthsTotal = std::floor(std::max(0.0, static_cast<double>(seconds)) * 100.0 + 1e-3);
    const long long total = static_cast<long long>(hundredthsTotal);
    const long long hundredths = total % 100;
    const long long wholeSeconds = total / 100;
    // Written by hand: the level's timer shows hundredths, so this runs every frame.
    const auto two = [](std::string& out, long long v) {
        out += static_cast<char>('0' + v / 10);
        out += static_cast<char>('0' + v % 10);
    };
    std::string text;
    if (wholeSeconds < 60) {
        two(text, wholeSeconds);
    } else {
        text = std::to_string(wholeSeconds / 60);
        text += ':';
        two(text, wholeSeconds % 60);
    }
    text += ':';
    two(text, hundredths);
    return text;
}

std::string U::LevelTitle(const std::string& code) {
    // The world prefixes and names of the level buttons.
    static const struct {
        const char* prefix;
        const char* name;
    } worlds[] = {{"M1N", "City "}, {"M2N", "Park "}, {"M3N", "School "}, {"M4N", "Adventureland "}};
    for (const auto& w : worlds) {
        const std::string prefix = w.prefix;
        if (code.size() > prefix.size() && code.compare(0, prefix.size(), prefix) == 0)
            return w.name + code.substr(prefix.size());
    }
    return code;
}
