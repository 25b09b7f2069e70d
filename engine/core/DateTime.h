#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A date and time as .NET counts it: 100-nanosecond ticks since 0001-01-01 00:00, with a kind
// (unspecified, UTC or local). The save file stores exactly these ticks.
struct DateTime {
    enum class Kind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

    std::int64_t ticks = 0;
    Kind kind = Kind::Unspecified;

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerDay = 86'400LL * kTicksPerSecond;
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999

    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              Kind kind = Kind::Local);
    // "2026-12-22T10:00:00", optional fraction, optional "Z" (UTC); a date alone is midnight.
    static std::optional<DateTime> Parse(std::string_view iso);
    std::string ToIso() const;

    DateTime AddSeconds(double seconds) const;
    // this - other, in seconds.
    double SecondsSince(const DateTime& other) const {
        return static_cast<double>(ticks - other.ticks) / kTicksPerSecond;
    }
    bool operator==(const DateTime& o) const { return ticks == o.ticks; }
    auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }

    int Year() const;
    int Month() const;
    int Day() const;
};

// The device's local clock. Injectable: with a fixed start (--now), it reads that start plus the game's
// unscaled time, so headless runs and tests are exact.
class DeviceClock {
public:
    static DateTime Now();
    static void SetStart(const DateTime& start);
    static void UseSystemClock();
    static bool IsInjected();
};

}  // namespace engine
