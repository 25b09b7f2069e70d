#include "ui/level/U.h"

#include <cmath>
#include <cstdio>

std::string U::FormatSeconds(float seconds) {
    // The clock is a float: 0.29 s is stored as 0.28999999, which must still read "00:29". The margin is a
    // thousandth of a hundredth, far below anything the clock can mean.
    const double hundredthsExact = static_cast<double>(seconds) * 100.0;
    const long long total =
        hundredthsExact > 0.0 ? static_cast<long long>(std::floor(hundredthsExact + 1e-3)) : 0;
    const long long minutes = total / 6000;
    const int secs = static_cast<int>(total / 100 % 60);
    const int hundredths = static_cast<int>(total % 100);
    char text[48];
    if (minutes > 0)
        std::snprintf(text, sizeof text, "%lld:%02d:%02d", minutes, secs, hundredths);
    else
        std::snprintf(text, sizeof text, "%02d:%02d", secs, hundredths);
    return text;
}
