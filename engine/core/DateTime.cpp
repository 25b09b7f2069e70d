/*
 * Turns calendar dates and ISO text into tick counts and back, and reads the device's clock. Both
 * directions go through a count of days since 0001-01-01, with the time of day as the remainder of
 * ticks within a day. The clock has two sources chosen by one shared flag: the system's local
 * time, or an injected start moved on by the engine's unscaled time.
 */
#include "engine/core/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Time.h"

namespace engine {
namespace {

// Days from 0001-01-01 to y-m-d in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Howard Hinnant's algorithm, shifted to the 0001-01-01 epoch.
    y -= m <= 2;
    // Years run from March here, so the leap day falls at a year's end. Subtracting 399 first
    // makes the division round down for negative years. For 1970-01-01, y is 1969, era 4, yoe 369,
    // doy 306 and doe 135080, which gives unixDays 0 and a result of 719162.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t unixDays = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return unixDays + 719162;  // 0001-01-01 .. 1970-01-01
}

// Inverse of DaysFromCivil: day 0 gives z 306, yoe 0 and mp 10, and so 0001-01-01.
void CivilFromDays(std::int64_t days, int& y, int& m, int& d) {
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing, or the last day of a leap year would count into the
    // next one.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool injected = false;
DateTime start;

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, Kind kind) {
    DateTime t;
    t.ticks = DaysFromCivil(year, month, day) * kTicksPerDay +
              (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * kTicksPerSecond;
    t.kind = kind;
    return t;
}

std::optional<DateTime> DateTime::Parse(std::string_view iso) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    std::string text(iso);
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed) != 3) return std::nullopt;
    std::string_view rest = iso.substr(consumed);
    if (!rest.empty() && (rest[0] == 'T' || rest[0] == ' ')) {
        int c2 = 0;
        std::string r(rest.substr(1));
        if (std::sscanf(r.c_str(), "%2d:%2d:%lf%n", &h, &mi, &s, &c2) < 2) return std::nullopt;
        // Without seconds the scan ends before %n and leaves c2 at 0, so a second scan is needed
        // to learn how much text was used.
        if (c2 == 0) {  // no seconds
            if (std::sscanf(r.c_str(), "%2d:%2d%n", &h, &mi, &c2) != 2) return std::nullopt;
        }
        rest = rest.substr(1 + c2);
    }
    Kind kind = Kind::Local;
    if (!rest.empty() && rest[0] == 'Z') {
        kind = Kind::Utc;
        rest = rest.substr(1);
    }
    // Text left over fails the parse, a numeric offset such as +01:00 included. Seconds may go
    // past 60, which rolls over into the next minute.
    if (!rest.empty() || y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || s < 0 || s >= 61)
        return std::nullopt;
    DateTime t = FromCivil(y, mo, d, h, mi, 0, kind);
    t.ticks += static_cast<std::int64_t>(s * kTicksPerSecond + 0.5);
    return t;
}

std::string DateTime::ToIso() const {
    int y, m, d;
    CivilFromDays(ticks / kTicksPerDay, y, m, d);
    const std::int64_t inDay = ticks % kTicksPerDay;
    const int secs = static_cast<int>(inDay / kTicksPerSecond);
    const int frac = static_cast<int>(inDay % kTicksPerSecond);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07d%s", y, m, d, secs / 3600, secs / 60 % 60,
                  secs % 60, frac, kind == Kind::Utc ? "Z" : "");
    return buf;
}

DateTime DateTime::AddSeconds(double seconds) const {
    DateTime t = *this;
    t.ticks += static_cast<std::int64_t>(seconds * kTicksPerSecond);
    if (t.ticks < 0) t.ticks = 0;
    if (t.ticks > kMaxTicks) t.ticks = kMaxTicks;
    return t;
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks / kTicksPerDay, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks / kTicksPerDay, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks / kTicksPerDay, y, m, d);
    return d;
}

DateTime DeviceClock::Now() {
    // Stands still within a frame, since Engine::Frame moves unscaled time on once, at its start.
    if (injected) return start.AddSeconds(Time::unscaledTimeAsDouble);
    const auto now = std::chrono::system_clock::now();
    const std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
    DateTime t = DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec, DateTime::Kind::Local);
    // The tm fields stop at whole seconds. The microseconds within the second are added at ten
    // ticks apiece, so 250000 becomes 2500000 ticks, a quarter of a second.
    const auto sub = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    t.ticks += sub * 10;
    return t;
}

void DeviceClock::SetStart(const DateTime& s) {
    injected = true;
    start = s;
}
void DeviceClock::UseSystemClock() { injected = false; }
bool DeviceClock::IsInjected() { return injected; }

}  // namespace engine
