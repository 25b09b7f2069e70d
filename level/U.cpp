#include "level/U.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string U::FormatSeconds(float seconds) {
    // The small allowance keeps a time such as 0.29 (28.9999... hundredths in binary) from losing a
    // hundredth; it is far below anything the clock can show.
    const double hundredthsTotal = std::floor(std::max(0.0, static_cast<double>(seconds)) * 100.0 + 1e-6);
    const long long total = static_cast<long long>(hundredthsTotal);
    const long long hundredths = total % 100;
    const long long wholeSeconds = total / 100;
    char text[32];
    if (wholeSeconds < 60)
        std::snprintf(text, sizeof text, "%02lld:%02lld", wholeSeconds, hundredths);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", wholeSeconds / 60, wholeSeconds % 60,
                      hundredths);
    return text;
}
