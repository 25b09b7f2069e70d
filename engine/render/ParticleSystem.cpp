/*
 * Keeps a list of live particles for each effect, feeds it by rate, distance travelled and bursts,
 * and moves it in time steps. Update hands the frame time to Simulate, which first ages and
 * removes old particles, then advances the effect's clock and calls Spawn for new ones. Play, Stop
 * and Pause set the state that Simulate acts on at its next step. Both constructors enter the
 * object in a shared registry and the destructor takes it out, so All lists the systems that
 * exist.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> all;
    return all;
}
// A linear congruential step gives a fresh start value. The low bit is forced on because the
// xorshift in Rand would stay at zero forever if it started there.
std::uint32_t NextSeed() {
    static std::uint32_t seed = 0x9e3779b9u;
    seed = seed * 1664525u + 1013904223u;
    return seed | 1u;
}
constexpr float kPi = 3.14159265358979f;
}  // namespace

ParticleSystem::ParticleSystem() : rng_(NextSeed()) {
    Registry().push_back(this);
}

// The fields are copied by hand, so a setting added to the class must be added here too, or copies
// fall back to its default.
ParticleSystem::ParticleSystem(const ParticleSystem& o) : Component(o), rng_(NextSeed()) {
    Registry().push_back(this);
    // Settings copy; the copy starts with no particles, as a fresh effect.
    duration = o.duration, looping = o.looping, playOnAwake = o.playOnAwake, startDelay = o.startDelay;
    startLifetime = o.startLifetime, startSpeed = o.startSpeed, startSize = o.startSize;
    startRotation = o.startRotation, rotationSpeed = o.rotationSpeed;
    startColor = o.startColor, startColor2 = o.startColor2, randomPalette = o.randomPalette,
    palette = o.palette;
    gravity = o.gravity, drag = o.drag, worldSpace = o.worldSpace, useUnscaledTime = o.useUnscaledTime;
    maxParticles = o.maxParticles, emissionEnabled = o.emissionEnabled, rateOverTime = o.rateOverTime;
    rateOverDistance = o.rateOverDistance, bursts = o.bursts, shape = o.shape, radius = o.radius;
    angle = o.angle, boxSize = o.boxSize, shapeDirection = o.shapeDirection, endColor = o.endColor;
    endSize = o.endSize, growIn = o.growIn, texture = o.texture, additive = o.additive;
    sortingOrder = o.sortingOrder;
}

// The find cannot miss, since both constructors register the object; erasing end() would be
// undefined.
ParticleSystem::~ParticleSystem() {
    auto& all = Registry();
    all.erase(std::find(all.begin(), all.end(), this));
}

// This is the live list: creating or destroying a system while walking it can invalidate the
// iterators.
const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return Registry();
}

// An xorshift step, then the low 24 bits over 2^24, which a float holds exactly: the result is at
// least 0 and below 1.
float ParticleSystem::Rand() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0x1000000);
}

template <class F>
void ParticleSystem::ForEachSystem(bool withChildren, F&& f) {
    if (!withChildren || !gameObject()) {
        f(this);
        return;
    }
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem* ps) {
        // A paused system resumes where it was, with its clock, burst index and accumulator
        // untouched.
        if (ps->paused_) {
            ps->paused_ = false;
            ps->playing_ = true;
            return;
        }
        if (ps->playing_) return;
        ps->playing_ = true;
        // The clock starts below zero by the delay: a startDelay of 0.5 means half a second of
        // steps before Simulate emits.
        ps->time_ = -ps->startDelay;
        ps->emitAccumulator_ = 0.0f;
        ps->nextBurst_ = 0;
        ps->finished_ = false;
        ps->hasLastPosition_ = false;
        // Simulate walks the bursts with one index that stops at the first one not yet due, so
        // they must be in order of time.
        std::sort(ps->bursts.begin(), ps->bursts.end(),
                  [](const Burst& a, const Burst& b) { return a.time < b.time; });
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEachSystem(withChildren, [clear](ParticleSystem* ps) {
        ps->playing_ = false;
        ps->paused_ = false;
        if (clear) ps->particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem* ps) {
        if (ps->playing_ || !ps->particles_.empty()) ps->paused_ = true;
        ps->playing_ = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem* ps) { ps->particles_.clear(); });
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

// Stop also drops paused_, so enabling again starts afresh instead of resuming.
void ParticleSystem::OnDisable() {
    Stop(false, true);
}

void ParticleSystem::Update() {
    if (paused_) return;
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime);
}

void ParticleSystem::Emit(int count) {
    const glm::mat4 world = gameObject() ? transform().LocalToWorld() : glm::mat4(1.0f);
    for (int i = 0; i < count; ++i) Spawn(world);
}

void ParticleSystem::Spawn(const glm::mat4& world) {
    // This also turns away a maxParticles of zero or less, so the clamp below has its bounds in
    // order.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    if (particles_.capacity() == 0) {
        // Room at once for about as many as can live together, so the effect does not grow its list in steps.
        float alive = rateOverTime * startLifetime.y + 1.0f;
        for (const Burst& b : bursts) alive += static_cast<float>(b.count);
        particles_.reserve(static_cast<std::size_t>(std::clamp(alive, 1.0f, static_cast<float>(maxParticles))));
    }
    Particle p;
    glm::vec3 dir = glm::normalize(shapeDirection);
    glm::vec3 pos(0.0f);
    auto randomUnit = [this] {
        const float z = Rand() * 2.0f - 1.0f, a = Rand() * 2.0f * kPi, r = std::sqrt(1.0f - z * z);
        return glm::vec3(r * std::cos(a), z, r * std::sin(a));
    };
    // A frame around the shape's direction for cones and circles.
    const glm::vec3 helper = std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // The helper axis is kept well away from dir, as the cross product of near parallel vectors is
    // close to zero and cannot be normalized reliably.
    const glm::vec3 side = glm::normalize(glm::cross(helper, dir)), up = glm::cross(dir, side);
    switch (shape) {
        case Shape::Point:
            dir = randomUnit();
            break;
        case Shape::Sphere:
            dir = randomUnit();
            // The cube root fills the volume evenly: half the radius encloses one eighth of the
            // ball, and cbrt(0.125) is 0.5.
            pos = dir * radius * std::cbrt(Rand());
            break;
        case Shape::Hemisphere: {
            glm::vec3 u = randomUnit();
            if (glm::dot(u, glm::normalize(shapeDirection)) < 0.0f) u = -u;
            dir = u;
            pos = u * radius * std::cbrt(Rand());
            break;
        }
        case Shape::Cone: {
            // At an angle of 25 the spread stays below tan(25°), about 0.466, and dir + off *
            // 0.466 leans 25 degrees from the axis.
            const float a = Rand() * 2.0f * kPi, spread = std::tan(glm::radians(angle)) * std::sqrt(Rand());
            const glm::vec3 off = (side * std::cos(a) + up * std::sin(a));
            pos = off * radius * std::sqrt(Rand());
            dir = glm::normalize(dir + off * spread);
            break;
        }
        case Shape::Box:
            pos = (glm::vec3(Rand(), Rand(), Rand()) - 0.5f) * boxSize;
            break;
        case Shape::Circle: {
            const float a = Rand() * 2.0f * kPi;
            const glm::vec3 off = side * std::cos(a) + up * std::sin(a);
            pos = off * radius;
            dir = off;
            break;
        }
    }
    p.velocity = dir * Range(startSpeed);
    p.position = pos;
    if (worldSpace) {
        // The position takes the object's translation (w = 1); the velocity takes only its
        // rotation and scale.
        p.position = glm::vec3(world * glm::vec4(pos, 1.0f));
        p.velocity = glm::mat3(world) * p.velocity;
    }
    p.lifetime = std::max(0.01f, Range(startLifetime));
    p.size = Range(startSize);
    p.rotation = Range(startRotation);
    p.spin = Range(rotationSpeed);
    if (randomPalette && !palette.empty())
        p.color = palette[std::min(palette.size() - 1, static_cast<std::size_t>(Rand() * palette.size()))];
    else
        p.color = glm::mix(startColor, startColor2, Rand());
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    // Age and move.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    // keep ends at zero so that strong drag stops a particle instead of reversing it: drag 30 with
    // dt 0.05 would otherwise give -0.5.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity * keep + gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Dead particles go before new ones are spawned, which frees their places under maxParticles.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    if (finished_) {
        if (particles_.empty()) playing_ = false;  // a one-shot effect is over when its last particle is
        return;
    }

    const float before = time_;
    time_ += dt;
    if (time_ < 0.0f) return;  // start delay
    const glm::mat4 world = gameObject() ? transform().LocalToWorld() : glm::mat4(1.0f);
    const glm::vec3 here(world[3]);
    // Bursts that are due while emission is off, or that lie past the duration, are passed over
    // but still counted, so they do not fire late.
    auto fireBursts = [&] {
        for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_; ++nextBurst_)
            if (emissionEnabled && bursts[nextBurst_].time <= duration)
                for (int i = 0; i < bursts[nextBurst_].count; ++i) Spawn(world);
    };
    fireBursts();
    if (emissionEnabled) {
        // Only the part of the step between 0 and duration counts. From -0.02 to 0.03 at a rate of
        // 50 that is 1.5: one particle now, and 0.5 carried to the next step.
        emitAccumulator_ += rateOverTime * std::max(0.0f, std::min(time_, duration) - std::max(before, 0.0f));
        if (rateOverDistance > 0.0f && hasLastPosition_)
            emitAccumulator_ += rateOverDistance * glm::length(here - lastPosition_);
        while (emitAccumulator_ >= 1.0f) {
            emitAccumulator_ -= 1.0f;
            Spawn(world);
        }
    }
    // Kept up to date even with emission off, so switching it on does not emit for the distance
    // covered meanwhile.
    lastPosition_ = here;
    hasLastPosition_ = true;
    if (time_ >= duration) {
        if (looping) {
            // The overshoot is kept, so a duration of 1 and a clock of 1.03 go on from 0.03, and
            // bursts due by then fire in this same step. The lower bound avoids fmod by zero,
            // which gives NaN.
            time_ = std::fmod(time_, std::max(duration, 1e-3f));
            nextBurst_ = 0;
            fireBursts();
        } else {
            finished_ = true;
            if (particles_.empty()) playing_ = false;
        }
    }
}

}  // namespace engine
