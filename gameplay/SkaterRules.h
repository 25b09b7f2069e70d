#pragma once

#include <optional>

#include <glm/glm.hpp>

// The numbers both skater controllers (`Player` and the older `PlayerMovement`) skate by: landing grades,
// jump impulses, trick points, friction, falling and the push cap. Pure functions, so that a rule has one
// definition whichever controller follows it.
namespace SkaterRules {

// Landing grades.
constexpr int kOk = 0;
constexpr int kGood = 1;
constexpr int kPerfect = 2;

// The motion both controllers start with: gravity, push, friction on the ground and in the air, the speed
// cap and the lowest fall speed.
template <class Skater>
void SetStartingMotion(Skater& s) {
    s.gravity = 26.0f;
    s.acceleration = 6.5f;
    s.friction = 0.9988f;
    s.airFriction = 0.9979f;
    s.maxSpeedHorizontal = 23.0f;
    s.maxSpeedFall = -35.0f;
}

// Nearest integer, halves to even (the default rounding mode).
float RoundEven(float v);

// Degrees between two vectors, 0 when either is (nearly) zero.
float AngleDegrees(const glm::vec3& a, const glm::vec3& b);

// The vertical impulse of a jump: speed × 0.0625 + base + angle / angleDivisor + charge × chargeGain,
// where angle is the degrees between +x and the movement the jump leaves along.
float JumpImpulse(float speed, float base, const glm::vec3& movement, float angleDivisor, float charge,
                  float chargeGain);

// Trick points of one step flown at speed v: q = floor(v - 5) × 0.5, and 20 × dt + weight × q² × dt to the
// nearest integer (halves to even).
float TrickPoints(float v, float dt, float weight);

// One step of rolling friction: the speed keeps `keep` of itself but loses at least 0.0085, down to 0.
float Friction(float speed, float keep);

// One step of gravity on a vertical velocity, never below the lowest fall speed.
float Fall(float vy, float gravity, float dt, float maxSpeedFall);

// A push: the speed grows by `acceleration` up to `cap`.
float Pushed(float speed, float acceleration, float cap);

// A tap inside a landing window `timer` seconds after it opened: PERFECT in its first 33 %, else GOOD.
int TapGrade(float timer, float window);

// One frame of the window after a landing: `timer` runs on by `dt`; past `window` the landing is OK, a tap
// before then grades it; no grade while the window stays open untouched.
std::optional<int> LateWindowGrade(float& timer, float dt, float window, bool tapped);

}  // namespace SkaterRules
