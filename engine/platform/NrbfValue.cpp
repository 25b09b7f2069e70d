#include "engine/platform/NrbfValue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>

namespace engine {

namespace {

constexpr std::int64_t kTicksPerDay = 86'400 * NrbfDateTime::kTicksPerSecond;
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t kDaysToUnixEpoch = 719'162;
constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    month = static_cast<int>(m);
    day = static_cast<int>(d);
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::uint64_t NrbfDateTime::ToBinary() const {
    return (static_cast<std::uint64_t>(ticks) & kTicksMask) | (static_cast<std::uint64_t>(kind) << 62);
}

std::optional<NrbfDateTime> NrbfDateTime::FromBinary(std::uint64_t bits) {
    const auto ticks = static_cast<std::int64_t>(bits & kTicksMask);
    if (ticks > kMaxTicks) return std::nullopt;
    return NrbfDateTime{ticks, static_cast<NrbfDateTimeKind>(bits >> 62)};
}

NrbfDateTime::Civil NrbfDateTime::ToCivil() const {
    Civil c;
    const std::int64_t days = ticks / kTicksPerDay;
    std::int64_t rest = ticks % kTicksPerDay;
    CivilFromDays(days - kDaysToUnixEpoch, c.year, c.month, c.day);
    c.fraction = rest % kTicksPerSecond;
    rest /= kTicksPerSecond;
    c.second = static_cast<int>(rest % 60);
    c.minute = static_cast<int>(rest / 60 % 60);
    c.hour = static_cast<int>(rest / 3600);
    return c;
}

std::optional<NrbfDateTime> NrbfDateTime::FromCivil(const Civil& c, NrbfDateTimeKind kind) {
    if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > DaysInMonth(c.year, c.month) || c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 ||
        c.second < 0 || c.second > 59 || c.fraction < 0 || c.fraction >= kTicksPerSecond) {
        return std::nullopt;
    }
    const std::int64_t days =
        DaysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) +
        kDaysToUnixEpoch;
    const std::int64_t seconds = c.hour * 3600 + c.minute * 60 + c.second;
    return NrbfDateTime{days * kTicksPerDay + seconds * kTicksPerSecond + c.fraction, kind};
}

std::string NrbfDateTime::ToIso() const {
    const Civil c = ToCivil();
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%s", c.year, c.month, c.day, c.hour,
                  c.minute, c.second, static_cast<long long>(c.fraction),
                  kind == NrbfDateTimeKind::Utc ? "Z" : "");
    return text;
}

std::optional<NrbfDateTime> NrbfDateTime::FromIso(const std::string& text) {
    Civil c;
    std::size_t pos = 0;
    auto number = [&](int digits, int& out) {
        if (pos + digits > text.size()) return false;
        out = 0;
        for (int i = 0; i < digits; ++i) {
            const char ch = text[pos++];
            if (ch < '0' || ch > '9') return false;
            out = out * 10 + (ch - '0');
        }
        return true;
    };
    auto expect = [&](char ch) { return pos < text.size() && text[pos++] == ch; };
    if (!number(4, c.year) || !expect('-') || !number(2, c.month) || !expect('-') || !number(2, c.day)) {
        return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        ++pos;
        if (!number(2, c.hour) || !expect(':') || !number(2, c.minute)) return std::nullopt;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!number(2, c.second)) return std::nullopt;
            if (pos < text.size() && text[pos] == '.') {
                ++pos;
                std::int64_t scale = kTicksPerSecond;
                const std::size_t start = pos;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 7) {
                    scale /= 10;
                    c.fraction += (text[pos++] - '0') * scale;
                }
                if (pos == start) return std::nullopt;
            }
        }
    }
    NrbfDateTimeKind kind = NrbfDateTimeKind::Local;
    if (pos < text.size() && text[pos] == 'Z') {
        kind = NrbfDateTimeKind::Utc;
        ++pos;
    }
    if (pos != text.size()) return std::nullopt;
    return FromCivil(c, kind);
}

NrbfDateTime NrbfDateTime::LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sub = now - std::chrono::system_clock::from_time_t(seconds);
    Civil c;
    c.year = local.tm_year + 1900;
    c.month = local.tm_mon + 1;
    c.day = local.tm_mday;
    c.hour = local.tm_hour;
    c.minute = local.tm_min;
    c.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    const auto fraction = std::chrono::duration_cast<std::chrono::nanoseconds>(sub).count() / 100;
    c.fraction = fraction < 0 || fraction >= kTicksPerSecond ? 0 : fraction;
    return FromCivil(c, NrbfDateTimeKind::Local).value_or(NrbfDateTime{});
}

int NrbfClass::MemberIndex(const std::string& member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i) {
        if (memberNames[i] == member) return static_cast<int>(i);
    }
    return -1;
}

NrbfObject NrbfObject::String(std::string text) {
    NrbfObject object;
    object.kind = NrbfObjectKind::String;
    object.text = std::move(text);
    return object;
}

NrbfObject NrbfObject::Instance(std::shared_ptr<const NrbfClass> type, std::vector<NrbfValue> members) {
    NrbfObject object;
    object.kind = NrbfObjectKind::Class;
    object.type = std::move(type);
    object.values = std::move(members);
    return object;
}

NrbfObject NrbfObject::Array(NrbfArrayKind kind, NrbfMemberType elementType,
                             std::vector<NrbfValue> elements) {
    NrbfObject object;
    object.kind = NrbfObjectKind::Array;
    object.arrayKind = kind;
    object.elementType = std::move(elementType);
    object.values = std::move(elements);
    return object;
}

const NrbfValue* NrbfObject::Member(const std::string& name) const {
    if (kind != NrbfObjectKind::Class || !type) return nullptr;
    const int index = type->MemberIndex(name);
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return nullptr;
    return &values[static_cast<std::size_t>(index)];
}

NrbfRef NrbfDocument::Add(NrbfObject object) {
    std::int32_t id = 1;
    if (!objects.empty() && objects.rbegin()->first >= 1) {
        id = objects.rbegin()->first == std::numeric_limits<std::int32_t>::max()
                 ? 0
                 : objects.rbegin()->first + 1;
        // Ids of a read stream may reach the top of the range; fall back to the first free one.
        for (; id == 0 || objects.count(id); ++id) {
        }
    }
    objects.emplace(id, std::move(object));
    return NrbfRef{id};
}

const NrbfObject* NrbfDocument::Find(std::int32_t id) const {
    const auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

const NrbfObject* NrbfDocument::Resolve(const NrbfValue& value) const {
    const auto* ref = std::get_if<NrbfRef>(&value);
    return ref ? Find(ref->id) : nullptr;
}

}  // namespace engine
