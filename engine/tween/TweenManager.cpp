#include "engine/tween/TweenManager.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace engine {

// ---------------------------------------------------------------- Tween handle

#define TWEEN_SET(body)                                            \
    if (manager_)                                                  \
        if (TweenManager::Data* d = manager_->Get(handle_)) body; \
    return *this

Tween& Tween::SetDelay(float seconds) { TWEEN_SET(d->delay = seconds); }
Tween& Tween::SetEase(Ease ease) { TWEEN_SET(d->ease = ease); }
Tween& Tween::SetId(std::string id) { TWEEN_SET(d->id = std::move(id)); }
Tween& Tween::SetIgnoreTimeScale(bool realTime) { TWEEN_SET(d->realTime = realTime); }
Tween& Tween::SetPingPong(int cycles) { TWEEN_SET(d->pingPongCycles = cycles == 0 ? -1 : cycles); }
Tween& Tween::SetRepeat(int count) { TWEEN_SET(d->repeats = count); }
Tween& Tween::OnUpdate(std::function<void()> fn) { TWEEN_SET(d->onUpdate = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { TWEEN_SET(d->onComplete = std::move(fn)); }
#undef TWEEN_SET

bool Tween::IsRunning() const { return manager_ && manager_->Get(handle_) != nullptr; }
void Tween::Kill(bool complete) {
    if (manager_) manager_->Kill(handle_, complete);
}

// ---------------------------------------------------------------- manager

Tween TweenManager::Add(Data data) {
    const std::uint64_t handle = ++last_;
    tweens_.emplace(handle, std::move(data));
    return Tween(this, handle);
}

TweenManager::Data* TweenManager::Get(std::uint64_t handle) {
    auto it = tweens_.find(handle);
    return it == tweens_.end() || it->second.killed ? nullptr : &it->second;
}

void TweenManager::Finish(std::uint64_t handle, bool complete) {
    auto it = tweens_.find(handle);
    if (it == tweens_.end()) return;
    std::function<void()> done = complete ? std::move(it->second.onComplete) : nullptr;
    tweens_.erase(it);
    if (done) done();
}

void TweenManager::Kill(std::uint64_t handle, bool complete) {
    auto it = tweens_.find(handle);
    if (it == tweens_.end()) return;
    if (complete && it->second.apply) {
        if (!it->second.started && it->second.begin) it->second.begin();
        it->second.apply(1.0f);
    }
    if (complete && it->second.applyRaw) it->second.applyRaw(1.0f);
    Finish(handle, complete);
}

void TweenManager::Kill(const std::string& id, bool complete) {
    std::vector<std::uint64_t> handles;
    for (auto& [h, d] : tweens_)
        if (d.id == id) handles.push_back(h);
    for (auto h : handles) Kill(h, complete);
}

void TweenManager::KillTarget(const Object* target) {
    std::vector<std::uint64_t> handles;
    for (auto& [h, d] : tweens_)
        if (d.hasTarget && d.target.Get() == target) handles.push_back(h);
    for (auto h : handles) Finish(h, false);
}

bool TweenManager::IsTweening(const std::string& id) const {
    for (auto& [h, d] : tweens_)
        if (d.id == id && !d.killed) return true;
    return false;
}

bool TweenManager::IsTweening(const Object* target) const {
    for (auto& [h, d] : tweens_)
        if (d.hasTarget && d.target.Get() == target) return true;
    return false;
}

void TweenManager::RemoveDeadTargets() {
    for (auto it = tweens_.begin(); it != tweens_.end();) {
        if (it->second.hasTarget && !it->second.target)
            it = tweens_.erase(it);
        else
            ++it;
    }
}

void TweenManager::Tick(float scaledDelta, float unscaledDelta) {
    // The list of a frame before kept for this one: a steady frame allocates nothing.
    std::vector<std::uint64_t> handles = std::move(tickHandles_);
    handles.clear();
    handles.reserve(tweens_.size());
    for (auto& [h, d] : tweens_) handles.push_back(h);

    for (std::uint64_t h : handles) {
        auto it = tweens_.find(h);
        if (it == tweens_.end()) continue;
        Data& d = it->second;
        if (d.hasTarget && !d.target) {
            tweens_.erase(it);
            continue;
        }
        const float dt = d.realTime ? unscaledDelta : scaledDelta;
        if (!d.started) {
            d.waited += dt;
            if (d.waited + 1e-6f < d.delay) continue;
            d.started = true;
            d.elapsed = d.waited - d.delay;
            if (d.begin) d.begin();
            if (!Get(h)) continue;  // killed by its own start
        } else {
            d.elapsed += dt;
        }

        Data* cur = Get(h);
        if (!cur) continue;
        // A hair of tolerance, so a 0.2 s tween ends on the tenth 0.02 s frame despite float sums.
        const float p = cur->duration <= 0.0f || cur->elapsed + 1e-5f >= cur->duration
                            ? 1.0f
                            : cur->elapsed / cur->duration;
        const bool backwards = cur->pingPongCycles != 0 && (cur->legsDone % 2 == 1);
        const float leg = backwards ? 1.0f - p : p;
        if (cur->apply) cur->apply(Evaluate(cur->ease, leg));
        if (cur->applyRaw) cur->applyRaw(leg);
        if ((cur = Get(h)) && cur->onUpdate) {
            auto fn = cur->onUpdate;
            fn();
        }
        cur = Get(h);
        if (!cur || p < 1.0f) continue;

        if (cur->pingPongCycles != 0) {
            ++cur->legsDone;
            if (cur->pingPongCycles < 0 || cur->legsDone < 2 * cur->pingPongCycles) {
                cur->elapsed = std::max(0.0f, cur->elapsed - cur->duration);
                continue;
            }
        } else if (cur->repeats != 0) {
            if (cur->repeats > 0) --cur->repeats;
            cur->elapsed = std::max(0.0f, cur->elapsed - cur->duration);
            continue;
        }
        Finish(h, true);
    }
    tickHandles_ = std::move(handles);
}

// ---------------------------------------------------------------- factories

namespace Tweens {

TweenManager& Manager() { return Engine::Current().Tweens(); }

namespace {
TweenManager::Data Base(float duration, const Object* target) {
    TweenManager::Data d;
    d.duration = duration;
    if (target) {
        d.hasTarget = true;
        d.target = Weak<Object>(const_cast<Object*>(target));
    }
    return d;
}

template <class V>
Tween ToImpl(std::function<V()> get, std::function<void(V)> set, const V& to, float duration,
             const Object* target) {
    auto from = std::make_shared<V>();
    TweenManager::Data d = Base(duration, target);
    d.begin = [from, get = std::move(get)] { *from = get(); };
    d.apply = [from, set = std::move(set), to](float e) { set(*from + (to - *from) * e); };
    return Manager().Add(std::move(d));
}

template <class V>
Tween ValueImpl(const V& from, const V& to, float duration, std::function<void(V)> set, const Object* target) {
    TweenManager::Data d = Base(duration, target);
    d.apply = [from, to, set = std::move(set)](float e) { set(from + (to - from) * e); };
    return Manager().Add(std::move(d));
}

// Lerps rotations through Euler angles so that turns of more than 180 degrees go the way they were asked.
Tween EulerTo(Transform& t, const glm::vec3& to, float duration) {
    auto from = std::make_shared<glm::vec3>();
    TweenManager::Data d = Base(duration, t.gameObject());
    Transform* tr = &t;
    d.begin = [from, tr] { *from = tr->LocalEulerAngles(); };
    d.apply = [from, tr, to](float e) { tr->SetLocalEulerAngles(*from + (to - *from) * e); };
    return Manager().Add(std::move(d));
}

std::vector<glm::vec3> ShakePoints(int vibrato, const glm::vec3& strength, float randomness, bool fadeOut) {
    const int count = std::max(1, vibrato);
    std::vector<glm::vec3> points;
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < count; ++i) {
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / count : 1.0f;
        if (i > 0) angle = angle - 180.0f + Random::Range(-randomness, randomness);
        const float a = glm::radians(angle);
        const float b = glm::radians(Random::Range(-randomness, randomness));
        glm::vec3 dir(std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b));
        points.push_back(dir * strength * fade);
    }
    points.push_back(glm::vec3(0.0f));
    return points;
}

Tween Shake(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness, bool fadeOut,
            bool rotation) {
    auto origin = std::make_shared<glm::vec3>();
    auto points = std::make_shared<std::vector<glm::vec3>>();
    TweenManager::Data d = Base(duration, t.gameObject());
    Transform* tr = &t;
    d.ease = Ease::Linear;
    d.begin = [=] {
        *origin = rotation ? tr->LocalEulerAngles() : tr->LocalPosition();
        *points = ShakePoints(vibrato, strength, randomness, fadeOut);
    };
    d.applyRaw = [=](float p) {
        const auto& pts = *points;
        if (pts.empty()) return;
        const float x = p * static_cast<float>(pts.size());
        const int i = std::min(static_cast<int>(x), static_cast<int>(pts.size()) - 1);
        const glm::vec3 a = i == 0 ? glm::vec3(0.0f) : pts[i - 1];
        const glm::vec3 offset = p >= 1.0f ? glm::vec3(0.0f) : a + (pts[i] - a) * (x - static_cast<float>(i));
        if (rotation)
            tr->SetLocalEulerAngles(*origin + offset);
        else
            tr->SetLocalPosition(*origin + offset);
    };
    return Manager().Add(std::move(d));
}
}  // namespace

Tween Value(float from, float to, float duration, std::function<void(float)> set, const Object* target) {
    return ValueImpl<float>(from, to, duration, std::move(set), target);
}
Tween Value(const glm::vec3& from, const glm::vec3& to, float duration, std::function<void(glm::vec3)> set,
            const Object* target) {
    return ValueImpl<glm::vec3>(from, to, duration, std::move(set), target);
}
Tween Value(const glm::vec4& from, const glm::vec4& to, float duration, std::function<void(glm::vec4)> set,
            const Object* target) {
    return ValueImpl<glm::vec4>(from, to, duration, std::move(set), target);
}
Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
         const Object* target) {
    return ToImpl<float>(std::move(get), std::move(set), to, duration, target);
}
Tween To(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, const glm::vec3& to, float duration,
         const Object* target) {
    return ToImpl<glm::vec3>(std::move(get), std::move(set), to, duration, target);
}
Tween To(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, const glm::vec4& to, float duration,
         const Object* target) {
    return ToImpl<glm::vec4>(std::move(get), std::move(set), to, duration, target);
}

Tween Scale(Transform& t, const glm::vec3& to, float duration) {
    Transform* tr = &t;
    return To([tr] { return tr->LocalScale(); }, [tr](glm::vec3 v) { tr->SetLocalScale(v); }, to, duration,
              t.gameObject());
}
Tween Move(Transform& t, const glm::vec3& to, float duration) {
    Transform* tr = &t;
    return To([tr] { return tr->Position(); }, [tr](glm::vec3 v) { tr->SetPosition(v); }, to, duration,
              t.gameObject());
}
Tween MoveLocal(Transform& t, const glm::vec3& to, float duration) {
    Transform* tr = &t;
    return To([tr] { return tr->LocalPosition(); }, [tr](glm::vec3 v) { tr->SetLocalPosition(v); }, to, duration,
              t.gameObject());
}
Tween RotateLocal(Transform& t, const glm::vec3& toEulerDegrees, float duration) {
    return EulerTo(t, toEulerDegrees, duration);
}
Tween ScaleAxis(Transform& t, int axis, float to, float duration) {
    Transform* tr = &t;
    return To([tr, axis] { return tr->LocalScale()[axis]; },
              [tr, axis](float v) {
                  glm::vec3 s = tr->LocalScale();
                  s[axis] = v;
                  tr->SetLocalScale(s);
              },
              to, duration, t.gameObject());
}
Tween MoveLocalAxis(Transform& t, int axis, float to, float duration) {
    Transform* tr = &t;
    return To([tr, axis] { return tr->LocalPosition()[axis]; },
              [tr, axis](float v) {
                  glm::vec3 p = tr->LocalPosition();
                  p[axis] = v;
                  tr->SetLocalPosition(p);
              },
              to, duration, t.gameObject());
}
Tween ShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
    return Shake(t, duration, strength, vibrato, randomness, fadeOut, false);
}
Tween ShakeRotation(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                    bool fadeOut) {
    return Shake(t, duration, strength, vibrato, randomness, fadeOut, true);
}
Tween DelayedCall(float delay, std::function<void()> fn, const Object* target) {
    TweenManager::Data d = Base(0.0f, target);
    d.delay = delay;
    d.onComplete = std::move(fn);
    return Manager().Add(std::move(d));
}

void Kill(const std::string& id, bool complete) { Manager().Kill(id, complete); }
bool IsTweening(const std::string& id) { return Manager().IsTweening(id); }

}  // namespace Tweens
}  // namespace engine
