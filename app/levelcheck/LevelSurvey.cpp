#include "LevelSurvey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

// What is solid at one x of the lane: a span of height and where it comes from.
struct Solid {
    float lo = 0.0f;
    float hi = 0.0f;
    std::string source;  // "blocks[3]", "ramps[0]"
};

constexpr float kSample = 0.1f;  // along x; a climbable ramp rises less than a step per sample

std::string At(const char* kind, std::size_t i) {
    return std::string(kind) + "[" + std::to_string(i) + "]";
}

std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

bool InLane(float z0, float z1) {
    return z0 < LevelSurvey::kBodyRadius && z1 > -LevelSurvey::kBodyRadius;
}

std::vector<Solid> SolidsAt(const LevelData& level, float x) {
    std::vector<Solid> out;
    for (std::size_t i = 0; i < level.blocks.size(); ++i) {
        const LevelData::Box& b = level.blocks[i];
        if (InLane(b.min.z, b.max.z) && b.min.x <= x && x <= b.max.x)
            out.push_back({b.min.y, b.max.y, At("blocks", i)});
    }
    for (std::size_t i = 0; i < level.ramps.size(); ++i) {
        const LevelData::Ramp& r = level.ramps[i];
        if (!InLane(r.depth[0], r.depth[1]) || x < r.x || x > r.x + r.length) continue;
        const float t = (x - r.x) / r.length;
        out.push_back({r.y, r.y + r.height * (r.down ? 1.0f - t : t), At("ramps", i)});
    }
    return out;
}

// The longest stretch of [from, to] that no rail spans (a rail carries a grinding skater across a pit).
float LongestWithoutRail(const LevelData& level, float from, float to) {
    std::vector<std::pair<float, float>> spans;
    for (const LevelData::Rail& r : level.rails)
        if (r.to > from && r.from < to) spans.push_back({std::max(r.from, from), std::min(r.to, to)});
    std::sort(spans.begin(), spans.end());
    float longest = 0.0f, at = from;
    for (const auto& [a, b] : spans) {
        longest = std::max(longest, a - at);
        at = std::max(at, b);
    }
    return std::max(longest, to - at);
}

}  // namespace

LevelSurvey LevelSurvey::Walk(const LevelData& level) {
    LevelSurvey survey;
    auto problem = [&](const std::string& text) { survey.problems.push_back(text); };

    const float slopeLimit = std::tan(kSlopeLimitDegrees * 3.14159265f / 180.0f);
    for (std::size_t i = 0; i < level.ramps.size(); ++i) {
        const LevelData::Ramp& r = level.ramps[i];
        if (!r.down && InLane(r.depth[0], r.depth[1]) && r.height / r.length > slopeLimit)
            problem(At("ramps", i) + ": rises steeper than " + Num(kSlopeLimitDegrees) +
                    " degrees, a wall the skater cannot roll up (make it longer)");
    }
    if (level.finishX <= level.playerX) {
        problem("finish.x: expected beyond the skater's start (x " + Num(level.playerX) + ")");
        return survey;
    }

    // The ground under the start: what the capsule's bottom rests on.
    float floor = 0.0f;
    {
        bool found = false;
        const float bottom = level.playerY - kBodyHeight * 0.5f;
        for (const Solid& s : SolidsAt(level, level.playerX))
            if (s.hi <= bottom + kStep && (!found || s.hi > floor)) {
                floor = s.hi;
                found = true;
            }
        if (!found) {
            problem("player: no ground under the skater's start at x " + Num(level.playerX));
            return survey;
        }
    }

    std::set<std::size_t> reportedCrash;
    bool inPit = false;
    Pit pit;
    const int samples = static_cast<int>(std::ceil((level.finishX - level.playerX) / kSample));
    for (int n = 1; n <= samples; ++n) {
        const float x = std::min(level.playerX + kSample * static_cast<float>(n), level.finishX);
        const std::vector<Solid> solids = SolidsAt(level, x);
        if (!inPit) {
            const Solid* ground = nullptr;
            for (const Solid& s : solids) {
                if (s.hi > floor + kStep && s.lo < floor + kBodyHeight) {
                    problem("a wall at x " + Num(x) + " (" + s.source + "): the lane rises from " +
                            Num(floor) + " to " + Num(s.hi) + " with no ramp leading up");
                    return survey;
                }
                if (s.hi <= floor + kStep && (!ground || s.hi > ground->hi)) ground = &s;
            }
            if (ground) {
                floor = ground->hi;
            } else {
                inPit = true;
                pit = {x - kSample, x, floor};
            }
        } else {
            const Solid* landing = nullptr;
            for (const Solid& s : solids) {
                if (s.hi > pit.edge + kMaxRise && s.lo < pit.edge + kMaxRise + kBodyHeight) {
                    problem("a wall at x " + Num(x) + " (" + s.source + ") beyond the pit from x " +
                            Num(pit.from) + ": " + Num(s.hi - pit.edge) +
                            " higher than the ground before it");
                    return survey;
                }
                if (s.hi <= pit.edge + kMaxRise && (!landing || s.hi > landing->hi)) landing = &s;
            }
            if (landing) {
                inPit = false;
                pit.to = x;
                floor = landing->hi;
                survey.pits.push_back(pit);
                if (LongestWithoutRail(level, pit.from, pit.to) > kMaxJump)
                    problem("a pit from x " + Num(pit.from) + " to " + Num(pit.to) + " (" +
                            Num(pit.to - pit.from) + " wide, no rail across) is wider than a jump reaches (" +
                            Num(kMaxJump) + ")");
            }
        }

        // Crash volumes the skater rolls into must be low and short enough to jump.
        if (!inPit) {
            for (std::size_t i = 0; i < level.crash.size(); ++i) {
                const LevelData::Box& c = level.crash[i];
                if (reportedCrash.count(i) || !InLane(c.min.z, c.max.z) || x < c.min.x || x > c.max.x)
                    continue;
                if (c.max.y <= floor || c.min.y >= floor + kBodyHeight) continue;
                if (c.max.y - floor > kMaxRise)
                    problem(At("crash", i) + ": in the lane at x " + Num(c.min.x) + ", " +
                            Num(c.max.y - floor) + " high: no jump clears it");
                else if (c.max.x - c.min.x > kMaxJump)
                    problem(At("crash", i) + ": in the lane from x " + Num(c.min.x) + " to " + Num(c.max.x) +
                            ": longer than a jump reaches");
                else
                    continue;
                reportedCrash.insert(i);
            }
        }
    }
    if (inPit) {
        pit.to = level.finishX;
        survey.pits.push_back(pit);
        if (LongestWithoutRail(level, pit.from, pit.to) > kMaxJump)
            problem("finish.x: no ground reaches the finish at x " + Num(level.finishX) +
                    " (the lane's ground ends at x " + Num(pit.from) + ")");
    }
    return survey;
}
