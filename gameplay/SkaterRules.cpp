/*
 * Computes the controllers' numbers from the arguments alone; the one value changed in place is
 * the timer handed to LateWindowGrade, which the caller must keep between frames.
 */
#include "gameplay/SkaterRules.h"

#include <algorithm>
#include <cmath>

namespace SkaterRules {

float RoundEven(float v) {
    return std::nearbyint(v);
}

float AngleDegrees(const glm::vec3& a, const glm::vec3& b) {
    const float lengths = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (lengths < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
    const float c = std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

float JumpImpulse(float speed, float base, const glm::vec3& movement, float angleDivisor, float charge,
                  float chargeGain) {
    const float a = AngleDegrees(glm::vec3(1.0f, 0.0f, 0.0f), movement);
    return speed * 0.0625f + base + a / angleDivisor + charge * chargeGain;
}

float TrickPoints(float v, float dt, float weight) {
    // For example v = 12.3, dt = 0.5 and weight = 2 give floor(7.3) = 7, q = 3.5 and 10 + 12.25 =
    // 22.25, so 22 points.
    const float q = std::floor(v - 5.0f) * 0.5f;
    return RoundEven(20.0f * dt + weight * q * q * dt);
}

float Friction(float speed, float keep) {
    // With keep = 0.9988 the fixed loss takes over below a speed of about 7.08, which brings the
    // skater to a full stop instead of an endless slow glide.
    return std::max(speed - std::max(speed * (1.0f - keep), 0.0085f), 0.0f);
}

float Fall(float vy, float gravity, float dt, float maxSpeedFall) {
    // The limit is negative, hence max: from -34.9 with gravity 26 and dt 0.02 the result would be
    // -35.42 and is held at -35.
    return std::max(vy - gravity * dt, maxSpeedFall);
}

float Pushed(float speed, float acceleration, float cap) {
    return std::min(speed + acceleration, cap);
}

int TapGrade(float timer, float window) {
    return timer <= 0.33f * window ? kPerfect : kGood;
}

std::optional<int> LateWindowGrade(float& timer, float dt, float window, bool tapped) {
    timer += dt;
    // Checked before the tap, so a tap in the very frame the window runs out still counts as OK.
    if (timer >= window) return kOk;
    if (tapped) return TapGrade(timer, window);
    return std::nullopt;
}

}  // namespace SkaterRules
