#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;
class TweenManager;

// A chainable handle on a running tween:
//   Tweens::Scale(t, glm::vec3(1), 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
// The tween starts after its delay, reading its "from" value then (unless one was given). A tween whose
// target object is destroyed stops quietly, without completing. Handles stay valid after the tween ends.
class Tween {
public:
    Tween() = default;
    Tween(TweenManager* manager, std::uint64_t handle) : manager_(manager), handle_(handle) {}

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetId(std::string id);
    // Real time: goes on while Time::timeScale is 0.
    Tween& SetIgnoreTimeScale(bool realTime = true);
    // There and back `cycles` times (-1: without end). Completion fires after the last cycle.
    Tween& SetPingPong(int cycles = -1);
    // Restarts from the beginning `count` more times (-1: without end).
    Tween& SetRepeat(int count = -1);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    std::uint64_t Handle() const { return handle_; }
    bool IsRunning() const;
    void Kill(bool complete = false);

private:
    TweenManager* manager_ = nullptr;
    std::uint64_t handle_ = 0;
};

// Runs every tween; owned by the Engine and ticked after the routines each frame.
class TweenManager {
public:
    struct Data {
        std::string id;
        bool hasTarget = false;
        Weak<Object> target;
        float duration = 0.0f;
        float delay = 0.0f;
        float elapsed = 0.0f;  // time since the delay ended
        float waited = 0.0f;
        Ease ease = Ease::Default;
        bool realTime = false;
        int pingPongCycles = 0;  // 0: none; -1: endless
        int repeats = 0;
        int legsDone = 0;
        bool started = false;
        bool killed = false;
        std::function<void()> begin;         // reads the from value when the delay ends
        std::function<void(float)> apply;    // eased progress (0..1, overshooting for back/elastic)
        std::function<void(float)> applyRaw; // raw progress, for shakes
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
    };

    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;

    Tween Add(Data data);
    Data* Get(std::uint64_t handle);
    void Tick(float scaledDelta, float unscaledDelta);
    void Kill(std::uint64_t handle, bool complete = false);
    // Stops every tween with this id (the id given with SetId).
    void Kill(const std::string& id, bool complete = false);
    void KillTarget(const Object* target);
    bool IsTweening(const std::string& id) const;
    bool IsTweening(const Object* target) const;
    std::size_t Count() const { return tweens_.size(); }
    void RemoveDeadTargets();
    void Clear() { tweens_.clear(); }

private:
    void Finish(std::uint64_t handle, bool complete);
    std::map<std::uint64_t, Data> tweens_;
    std::vector<std::uint64_t> tickHandles_;
    std::uint64_t last_ = 0;
};

// Factory functions for the usual tweens. Targets are the objects whose destruction stops the tween.
namespace Tweens {
TweenManager& Manager();

Tween Value(float from, float to, float duration, std::function<void(float)> set, const Object* target = nullptr);
Tween Value(const glm::vec3& from, const glm::vec3& to, float duration, std::function<void(glm::vec3)> set,
            const Object* target = nullptr);
Tween Value(const glm::vec4& from, const glm::vec4& to, float duration, std::function<void(glm::vec4)> set,
            const Object* target = nullptr);
// From the getter's value when the tween starts to `to`.
Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
         const Object* target);
Tween To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, const glm::vec3& to, float duration,
         const Object* target);
Tween To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, const glm::vec4& to, float duration,
         const Object* target);

Tween Scale(Transform& t, const glm::vec3& to, float duration);
Tween Move(Transform& t, const glm::vec3& to, float duration);        // world position
Tween MoveLocal(Transform& t, const glm::vec3& to, float duration);
Tween RotateLocal(Transform& t, const glm::vec3& toEulerDegrees, float duration);
// One axis (0 x, 1 y, 2 z) of the local scale or position; the other two stay as they are each frame.
Tween ScaleAxis(Transform& t, int axis, float to, float duration);
Tween MoveLocalAxis(Transform& t, int axis, float to, float duration);
// Shakes around the position at the start, vibrato shakes over the duration, each new direction within
// `randomness` degrees of the reverse of the last; fadeOut shrinks them to nothing. Ends where it began.
Tween ShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
Tween ShakeRotation(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);
// A call after a delay, as a tween (counts against ids and time scale like the others).
Tween DelayedCall(float delay, std::function<void()> fn, const Object* target = nullptr);

void Kill(const std::string& id, bool complete = false);
bool IsTweening(const std::string& id);
}  // namespace Tweens

}  // namespace engine
