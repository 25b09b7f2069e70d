#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/InlineFunction.h"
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

// Runs every tween; owned by the Engine and ticked after the routines each frame. Tweens live in recycled
// slots with their callables stored inline, so starting one in a steady frame allocates nothing; they run
// in the order they were started.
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
        glm::vec4 from{0.0f};                      // the start value a getter read, for the callables below
        InlineFunction<void(Data&)> begin;         // reads the from value when the delay ends
        InlineFunction<void(Data&, float)> apply;  // eased progress (0..1, overshooting for back/elastic)
        InlineFunction<void(Data&, float)> applyRaw;  // raw progress, for shakes
        InlineFunction<void()> onUpdate;
        InlineFunction<void()> onComplete;
        std::uint64_t handle = 0;  // the tween the slot runs, 0 once it is taken off (set by the manager)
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
    std::size_t CountOn(const Object* target) const;
    std::size_t Count() const { return live_.size(); }
    void RemoveDeadTargets();
    void Clear();

private:
    struct Live {
        std::uint64_t handle;
        Data* data;
    };
    std::vector<Live>::iterator Find(std::uint64_t handle);
    // Takes a tween off the live list; its slot is emptied and reused (after the tick, when inside one).
    void Remove(std::vector<Live>::iterator it);
    void Finish(std::uint64_t handle, bool complete);

    std::vector<std::unique_ptr<Data>> slots_;  // every slot ever made
    std::vector<Data*> free_;
    std::vector<Data*> freedInTick_;  // their callables may still be running
    std::vector<Live> live_;          // by handle, which is the order they were started
    std::vector<Live> tickList_;
    std::vector<std::uint64_t> killHandles_;
    std::uint64_t last_ = 0;
    bool ticking_ = false;
};

// Factory functions for the usual tweens. Targets are the objects whose destruction stops the tween.
namespace Tweens {
TweenManager& Manager();

template <class V, class Set>
Tween ValueOf(const V& from, const V& to, float duration, Set&& set, const Object* target);
template <class Set>
Tween Value(float from, float to, float duration, Set&& set, const Object* target = nullptr) {
    return ValueOf<float>(from, to, duration, std::forward<Set>(set), target);
}
template <class Set>
Tween Value(const glm::vec3& from, const glm::vec3& to, float duration, Set&& set, const Object* target = nullptr) {
    return ValueOf<glm::vec3>(from, to, duration, std::forward<Set>(set), target);
}
template <class Set>
Tween Value(const glm::vec4& from, const glm::vec4& to, float duration, Set&& set, const Object* target = nullptr) {
    return ValueOf<glm::vec4>(from, to, duration, std::forward<Set>(set), target);
}
// From the getter's value when the tween starts to `to`; the value type (float, glm::vec3, glm::vec4) is
// what the getter returns. Getter and setter are kept inline (no allocation for small lambdas).
template <class Get, class Set, class V = std::decay_t<std::invoke_result_t<Get&>>>
Tween To(Get&& get, Set&& set, const std::type_identity_t<V>& to, float duration, const Object* target);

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

// The reduced-motion setting, for every tween of the program: shakes keep their object still (their random
// draws still happen, so nothing else shifts), overshooting curves (back, elastic, bounce) ease like sine,
// and no ping-pong blinks faster than kCalmLegSeconds a leg.
inline constexpr float kCalmLegSeconds = 0.35f;
void SetReducedMotion(bool on);
bool ReducedMotion();

TweenManager::Data Base(float duration, const Object* target);

template <class V, class Set>
Tween ValueOf(const V& from, const V& to, float duration, Set&& set, const Object* target) {
    TweenManager::Data d = Base(duration, target);
    d.apply = [from, to, set = std::forward<Set>(set)](TweenManager::Data&, float e) mutable {
        set(from + (to - from) * e);
    };
    return Manager().Add(std::move(d));
}

template <class Get, class Set, class V>
Tween To(Get&& get, Set&& set, const std::type_identity_t<V>& to, float duration, const Object* target) {
    static_assert(std::is_same_v<V, float> || std::is_same_v<V, glm::vec3> || std::is_same_v<V, glm::vec4>,
                  "tweens run floats, glm::vec3 and glm::vec4");
    TweenManager::Data d = Base(duration, target);
    d.begin = [get = std::forward<Get>(get)](TweenManager::Data& data) mutable {
        if constexpr (std::is_same_v<V, float>)
            data.from.x = get();
        else if constexpr (std::is_same_v<V, glm::vec3>)
            data.from = glm::vec4(get(), 0.0f);
        else
            data.from = get();
    };
    d.apply = [set = std::forward<Set>(set), to](TweenManager::Data& data, float e) mutable {
        V from;
        if constexpr (std::is_same_v<V, float>)
            from = data.from.x;
        else
            from = V(data.from);
        set(from + (to - from) * e);
    };
    return Manager().Add(std::move(d));
}
}  // namespace Tweens

}  // namespace engine
