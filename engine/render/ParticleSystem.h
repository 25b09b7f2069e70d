#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// Bursts and streams of small camera-facing sprites: sparks, confetti, dust, tears, stars.
// Play starts (or resumes) emitting; Stop ends emitting and lets live particles finish (or clears them);
// Pause freezes everything in place. A one-shot system (not looping) plays until its duration is over and
// its last particle has died. The system runs on game time in Update and uses its own random
// numbers, so effects never change the game's seeded sequence.
class ParticleSystem : public Component {
public:
    enum class Shape { Point, Sphere, Hemisphere, Cone, Box, Circle };
    struct Burst {
        float time = 0.0f;
        int count = 10;
    };
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec4 color;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;
        float rotation = 0.0f;
        float spin = 0.0f;
    };

    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);
    ~ParticleSystem() override;

    // Main
    float duration = 1.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    glm::vec2 startLifetime{1.0f, 1.0f};  // random between x and y
    glm::vec2 startSpeed{1.0f, 2.0f};
    glm::vec2 startSize{0.1f, 0.2f};
    glm::vec2 startRotation{0.0f, 0.0f};  // degrees
    glm::vec2 rotationSpeed{0.0f, 0.0f};  // degrees per second
    glm::vec4 startColor{1.0f};
    glm::vec4 startColor2{1.0f};  // each particle picks a colour between the two
    bool randomPalette = false;   // pick one of `palette` instead
    std::vector<glm::vec4> palette;
    glm::vec3 gravity{0.0f};  // world units/s²
    float drag = 0.0f;        // fraction of speed lost per second
    bool worldSpace = true;   // particles stay where they were born when the object moves
    bool useUnscaledTime = false;
    int maxParticles = 500;

    // Emission
    bool emissionEnabled = true;
    float rateOverTime = 10.0f;
    float rateOverDistance = 0.0f;
    std::vector<Burst> bursts;

    // Shape, in the object's space; cones and circles open around shapeDirection.
    Shape shape = Shape::Sphere;
    float radius = 0.1f;
    float angle = 25.0f;  // cone half-angle, degrees
    glm::vec3 boxSize{1.0f};
    glm::vec3 shapeDirection{0.0f, 1.0f, 0.0f};

    // Over lifetime: colour and size are multiplied from 1 at birth to these at death.
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float endSize = 1.0f;
    float growIn = 0.0f;  // fraction of the life spent growing from 0

    // Look
    std::string texture = "soft";
    bool additive = false;
    int sortingOrder = 0;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    bool IsEmitting() const { return playing_ && !finished_ && emissionEnabled; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    float Time() const { return time_; }

    // Advances by dt seconds (Update does this with the frame time).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static const std::vector<ParticleSystem*>& All();

private:
    template <class F>
    void ForEachSystem(bool withChildren, F&& f);
    void Spawn(const glm::mat4& world);
    float Rand();
    float Range(glm::vec2 r) { return r.x + (r.y - r.x) * Rand(); }

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float emitAccumulator_ = 0.0f;
    std::size_t nextBurst_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool finished_ = false;  // a one-shot system has emitted all it will
    bool hasLastPosition_ = false;
    glm::vec3 lastPosition_{0.0f};
    std::uint32_t rng_;
};

}  // namespace engine
