// The survey of a level's lane from its geometry (see LevelSurvey.h).
#include "LevelSurvey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>

namespace {

// What is solid at one x of the lane: a span of height and where it comes from.
struct Solid {
    // For a ramp, `lo` is its base and `hi` the height of its slope at this x, so a ramp counts as
    // solid all the way down to its base.
    float lo = 0.0f;
    float hi = 0.0f;
    std::string source;  // "blocks[3]", "ramps[0]"
};

// At the slope limit of 50 degrees, 0.1 along x rises about 0.12, well under kStep (0.3). A larger
// sample could make Roll take a climbable ramp for a wall.
constexpr float kSample = 0.1f;  // along x; a climbable ramp rises less than a step per sample

std::string At(const char* kind, std::size_t i) {
    return std::string(kind) + "[" + std::to_string(i) + "]";
}

std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The lane is the body's width around z = 0, from -0.5 to 0.5. Both comparisons are strict, so a
// box from z 0.5 to 2 only touches the lane and is left out.
bool InLane(float z0, float z1) {
    return z0 < LevelSurvey::kBodyRadius && z1 > -LevelSurvey::kBodyRadius;
}

std::vector<Solid> SolidsAt(const LevelData& level, float x) {
    std::vector<Solid> out;
    for (std::size_t i = 0; i < level.blocks.size(); ++i) {
        const LevelData::Box& b = level.blocks[i];
        // Both ends count, so two blocks that meet at one x leave no hole between them.
        if (InLane(b.min.z, b.max.z) && b.min.x <= x && x <= b.max.x)
            out.push_back({b.min.y, b.max.y, At("blocks", i)});
    }
    for (std::size_t i = 0; i < level.ramps.size(); ++i) {
        const LevelData::Ramp& r = level.ramps[i];
        if (!InLane(r.depth[0], r.depth[1]) || x < r.x || x > r.x + r.length) continue;
        // `t` runs from 0 to 1 along the ramp. With x 10, length 4 and height 2, the sample at x
        // 11 has t = 0.25: 0.5 above the base when it rises, 1.5 when it goes down.
        const float t = (x - r.x) / r.length;
        out.push_back({r.y, r.y + r.height * (r.down ? 1.0f - t : t), At("ramps", i)});
    }
    return out;
}

// The longest stretch of [from, to] that no rail spans (a rail carries a grinding skater across a pit).
float LongestWithoutRail(const LevelData& level, float from, float to) {
    std::vector<std::pair<float, float>> spans;
    // Rails are cut to the stretch, so the parts beyond its ends cannot affect the gaps.
    for (const LevelData::Rail& r : level.rails)
        if (r.to > from && r.from < to) spans.push_back({std::max(r.from, from), std::min(r.to, to)});
    // The sweep below needs the spans in order of their start: `at` is how far the rails reach so
    // far, and a gap is the distance from there to the next start.
    std::sort(spans.begin(), spans.end());
    float longest = 0.0f, at = from;
    for (const auto& [a, b] : spans) {
        longest = std::max(longest, a - at);
        // The max keeps `at` from moving back when a short rail lies within a longer one. For 0 to
        // 30 with rails 5 to 12 and 10 to 20, the gaps are 5, none and 10, so the result is 10.
        at = std::max(at, b);
    }
    return std::max(longest, to - at);
}

void CheckSlopes(const LevelData& level, std::vector<std::string>& problems) {
    // The tangent of 50 degrees is about 1.19, so a ramp 5 long may rise 5.9 but not 6.
    const float slopeLimit = std::tan(LevelSurvey::kSlopeLimitDegrees * 3.14159265f / 180.0f);
    for (std::size_t i = 0; i < level.ramps.size(); ++i) {
        const LevelData::Ramp& r = level.ramps[i];
        // Ramps marked down are skipped, as the walk goes towards larger x and meets them from the
        // top.
        if (!r.down && InLane(r.depth[0], r.depth[1]) && r.height / r.length > slopeLimit)
            problems.push_back(At("ramps", i) + ": rises steeper than " +
                               Num(LevelSurvey::kSlopeLimitDegrees) +
                               " degrees, a wall the skater cannot roll up (make it longer)");
    }
}

// The ground under the start: what the capsule's bottom rests on.
std::optional<float> GroundUnderStart(const LevelData& level) {
    std::optional<float> floor;
    // playerY is taken as the middle of the capsule: with a height of 2, a start at y 1 puts the
    // bottom at 0.
    const float bottom = level.playerY - LevelSurvey::kBodyHeight * 0.5f;
    // The highest top not more than a step above the capsule's bottom wins. There is no limit on
    // how far below it may lie; the result is empty only when no solid qualifies.
    for (const Solid& s : SolidsAt(level, level.playerX))
        if (s.hi <= bottom + LevelSurvey::kStep && (!floor || s.hi > *floor)) floor = s.hi;
    return floor;
}

// The skater's way along the lane, one sample of x after another: rolling on a floor, or flying over a pit.
class Walker {
public:
    Walker(const LevelData& level, LevelSurvey& survey, float floor)
        : level_(level), survey_(survey), floor_(floor) {}

    // False when the lane stops the skater at x (a wall: the problem is reported).
    bool Step(float x) {
        const std::vector<Solid> solids = SolidsAt(level_, x);
        if (!(inPit_ ? Fly(x, solids) : Roll(x, solids))) return false;
        // This comes after the move because it measures from floor_, which Roll or a landing has
        // just updated. Crash volumes met while still over a pit are not looked at.
        if (!inPit_) CheckCrash(x);
        return true;
    }

    // At the finish: a pit still open must end there.
    void Finish() {
        if (!inPit_) return;
        pit_.to = level_.finishX;
        survey_.pits.push_back(pit_);
        if (LongestWithoutRail(level_, pit_.from, pit_.to) > LevelSurvey::kMaxJump)
            Problem("finish.x: no ground reaches the finish at x " + Num(level_.finishX) +
                    " (the lane's ground ends at x " + Num(pit_.from) + ")");
    }

private:
    using S = LevelSurvey;

    // A solid blocks when its top is more than a step above the floor and its bottom is below the
    // head. From floor 0, a block from 0 to 0.25 is stepped onto, one from 0 to 1 is a wall, and
    // one from 2.5 to 3 passes overhead.
    bool Roll(float x, const std::vector<Solid>& solids) {
        const Solid* ground = nullptr;
        for (const Solid& s : solids) {
            if (s.hi > floor_ + S::kStep && s.lo < floor_ + S::kBodyHeight) {
                Problem("a wall at x " + Num(x) + " (" + s.source + "): the lane rises from " + Num(floor_) +
                        " to " + Num(s.hi) + " with no ramp leading up");
                return false;
            }
            if (s.hi <= floor_ + S::kStep && (!ground || s.hi > ground->hi)) ground = &s;
        }
        if (ground) {
            // The floor follows the ground down as well as up, so a drop of any depth onto
            // something solid is not a pit.
            floor_ = ground->hi;
        } else {
            inPit_ = true;
            // The pit starts at the sample before this one, the last that had ground, and keeps
            // that ground's height as the edge for Fly to measure from.
            pit_ = {x - kSample, x, floor_};
        }
        return true;
    }

    // Works like Roll, but with the rise of a jump in place of a step, measured from the pit's
    // edge. With the edge at 0, a top at 4 can be landed on, while a block from 0 to 5 is a wall.
    // With nothing to land on, the flight goes on to the next sample.
    bool Fly(float x, const std::vector<Solid>& solids) {
        const Solid* landing = nullptr;
        for (const Solid& s : solids) {
            if (s.hi > pit_.edge + S::kMaxRise && s.lo < pit_.edge + S::kMaxRise + S::kBodyHeight) {
                Problem("a wall at x " + Num(x) + " (" + s.source + ") beyond the pit from x " +
                        Num(pit_.from) + ": " + Num(s.hi - pit_.edge) + " higher than the ground before it");
                return false;
            }
            if (s.hi <= pit_.edge + S::kMaxRise && (!landing || s.hi > landing->hi)) landing = &s;
        }
        if (landing) Land(x, landing->hi);
        return true;
    }

    void Land(float x, float ground) {
        inPit_ = false;
        pit_.to = x;
        floor_ = ground;
        survey_.pits.push_back(pit_);
        // A pit that is too wide is reported without ending the walk, so later problems are found
        // too. Rails split the distance: from 10 to 40 with a rail from 20 to 30, the longest open
        // stretch is 10, which passes.
        if (LongestWithoutRail(level_, pit_.from, pit_.to) > S::kMaxJump)
            Problem("a pit from x " + Num(pit_.from) + " to " + Num(pit_.to) + " (" +
                    Num(pit_.to - pit_.from) + " wide, no rail across) is wider than a jump reaches (" +
                    Num(S::kMaxJump) + ")");
    }

    // Crash volumes the skater rolls into must be low and short enough to jump (each is reported once).
    void CheckCrash(float x) {
        for (std::size_t i = 0; i < level_.crash.size(); ++i) {
            const LevelData::Box& c = level_.crash[i];
            if (reportedCrash_.count(i) || !InLane(c.min.z, c.max.z) || x < c.min.x || x > c.max.x) continue;
            // Volumes wholly under the floor or above the head do not touch the rolling body.
            if (c.max.y <= floor_ || c.min.y >= floor_ + S::kBodyHeight) continue;
            if (c.max.y - floor_ > S::kMaxRise)
                Problem(At("crash", i) + ": in the lane at x " + Num(c.min.x) + ", " + Num(c.max.y - floor_) +
                        " high: no jump clears it");
            else if (c.max.x - c.min.x > S::kMaxJump)
                Problem(At("crash", i) + ": in the lane from x " + Num(c.min.x) + " to " + Num(c.max.x) +
                        ": longer than a jump reaches");
            else
                continue;
            // Reached only after a problem was reported. A volume that passed is tested again at
            // the next sample, where the floor may be lower and the volume stand higher above it.
            reportedCrash_.insert(i);
        }
    }

    void Problem(const std::string& text) { survey_.problems.push_back(text); }

    const LevelData& level_;
    LevelSurvey& survey_;
    float floor_;
    bool inPit_ = false;
    S::Pit pit_;
    std::set<std::size_t> reportedCrash_;
};

}  // namespace

LevelSurvey LevelSurvey::Walk(const LevelData& level) {
    LevelSurvey survey;
    // Slopes are checked over the whole level before the walk, so they are reported even when the
    // walk ends early.
    CheckSlopes(level, survey.problems);
    if (level.finishX <= level.playerX) {
        survey.problems.push_back("finish.x: expected beyond the skater's start (x " + Num(level.playerX) +
                                  ")");
        return survey;
    }
    const std::optional<float> floor = GroundUnderStart(level);
    if (!floor) {
        survey.problems.push_back("player: no ground under the skater's start at x " + Num(level.playerX));
        return survey;
    }
    Walker walker(level, survey, *floor);
    // Rounded up so that the finish itself is sampled: a lane of 10.05 takes 101 samples, and the
    // last is pulled back to finishX.
    const int samples = static_cast<int>(std::ceil((level.finishX - level.playerX) / kSample));
    // Sample 0 is the start, already covered by GroundUnderStart. Each x is computed from the
    // start instead of adding up steps, which keeps rounding errors from growing. A wall ends the
    // walk with what was found so far.
    for (int n = 1; n <= samples; ++n)
        if (!walker.Step(std::min(level.playerX + kSample * static_cast<float>(n), level.finishX)))
            return survey;
    walker.Finish();
    return survey;
}
