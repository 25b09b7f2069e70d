/*
 * Runs tweens from their first tick to their completion. A factory fills a Data record with
 * callables, Add moves it into a recycled slot and hands back a number, and Tick then calls begin
 * once, the apply callables and onUpdate each frame, and onComplete through Finish. Handles are
 * looked up in a list sorted by number, so the handle of an ended tween simply finds nothing.
 * Callbacks may start or kill tweens in the middle of a tick, so removal then only zeroes the
 * slot's handle and parks the slot, and Tick checks that handle again after the calls it makes.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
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

// Like the other setters, this does nothing on an empty handle or one whose tween has ended, and
// still returns the handle so that a chain goes on.
Tween& Tween::SetDelay(float seconds) { TWEEN_SET(d->delay = seconds); }
Tween& Tween::SetEase(Ease ease) { TWEEN_SET(d->ease = ease); }
Tween& Tween::SetId(std::string id) { TWEEN_SET(d->id = std::move(id)); }
Tween& Tween::SetIgnoreTimeScale(bool realTime) { TWEEN_SET(d->realTime = realTime); }
// In Data 0 means no ping-pong at all, so a count of 0 is stored as endless.
Tween& Tween::SetPingPong(int cycles) { TWEEN_SET(d->pingPongCycles = cycles == 0 ? -1 : cycles); }
// A count of 2 plays the tween three times. Tick looks at ping-pong first, so repeats have no
// effect on a tween that has both.
Tween& Tween::SetRepeat(int count) { TWEEN_SET(d->repeats = count); }
Tween& Tween::OnUpdate(std::function<void()> fn) { TWEEN_SET(d->onUpdate = std::move(fn)); }
Tween& Tween::OnComplete(std::function<void()> fn) { TWEEN_SET(d->onComplete = std::move(fn)); }
#undef TWEEN_SET

// Also true while the tween is still waiting out its delay.
bool Tween::IsRunning() const { return manager_ && manager_->Get(handle_) != nullptr; }
void Tween::Kill(bool complete) {
    if (manager_) manager_->Kill(handle_, complete);
}

// ---------------------------------------------------------------- manager

void Tweens::SetReducedMotion(bool on) { detail::reducedMotion = on; }
bool Tweens::ReducedMotion() { return detail::reducedMotion; }

// Handles only grow, so appending keeps live_ sorted, which Find depends on. The first one is 1,
// which leaves 0 free to mean an ended tween.
Tween TweenManager::Add(Data data) {
    const std::uint64_t handle = ++last_;
    Data* slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        // Each Data is allocated on its own, so pointers to it hold when slots_ grows.
        slots_.push_back(std::make_unique<Data>());
        slot = slots_.back().get();
    }
    *slot = std::move(data);
    // Set after the move, which overwrites the slot's handle along with everything else.
    slot->handle = handle;
    live_.push_back({handle, slot});
    return Tween(this, handle);
}

std::vector<TweenManager::Live>::iterator TweenManager::Find(std::uint64_t handle) {
    auto it = std::lower_bound(live_.begin(), live_.end(), handle,
                               [](const Live& l, std::uint64_t h) { return l.handle < h; });
    return it != live_.end() && it->handle == handle ? it : live_.end();
}

// Keep the handle rather than this pointer: once the tween ends, its slot can pass to another one.
TweenManager::Data* TweenManager::Get(std::uint64_t handle) {
    auto it = Find(handle);
    return it == live_.end() ? nullptr : it->data;
}

// Zeroing the handle is what tells a running Tick that the tween is over. The erase invalidates
// iterators into live_, so callers that go on looping must work out their position again.
void TweenManager::Remove(std::vector<Live>::iterator it) {
    Data* slot = it->data;
    slot->handle = 0;
    live_.erase(it);
    if (ticking_) {
        freedInTick_.push_back(slot);
    } else {
        *slot = Data();
        free_.push_back(slot);
    }
}

// The completion is moved out and the tween removed before the call. Inside the callback the tween
// therefore no longer counts as running, and emptying its slot cannot destroy the callable being
// run. Without `complete` the callback is dropped uncalled.
void TweenManager::Finish(std::uint64_t handle, bool complete) {
    auto it = Find(handle);
    if (it == live_.end()) return;
    InlineFunction<void()> done;
    if (complete) done = std::move(it->data->onComplete);
    Remove(it);
    if (done) done();
}

// Completing jumps to eased progress 1, whatever the curve or the ping-pong leg, and does not call
// onUpdate.
void TweenManager::Kill(std::uint64_t handle, bool complete) {
    Data* d = Get(handle);
    if (!d) return;
    if (complete && d->apply) {
        // A tween killed during its delay has not read its start value yet, and apply computes
        // from it.
        if (!d->started && d->begin) d->begin(*d);
        d->apply(*d, 1.0f);
    }
    // Looked up again because apply runs outside code that may have ended the tween.
    if (complete && (d = Get(handle)) && d->applyRaw) d->applyRaw(*d, 1.0f);
    Finish(handle, complete);
}

void TweenManager::Kill(const std::string& id, bool complete) {
    // Killing can start others (a completion), so the matches are listed first.
    std::vector<std::uint64_t> handles = std::move(killHandles_);
    // The buffer was moved out of the member, so a completion that kills by id in turn fills a
    // list of its own.
    handles.clear();
    for (const Live& l : live_)
        if (l.data->id == id) handles.push_back(l.handle);
    // Handles that ended meanwhile are ignored, and tweens a completion starts under the same id
    // are not on the list, so they live on.
    for (auto h : handles) Kill(h, complete);
    killHandles_ = std::move(handles);
}

// Stops tweens without completing them. The hasTarget test keeps a null argument from matching
// tweens that never had a target.
void TweenManager::KillTarget(const Object* target) {
    for (auto it = live_.begin(); it != live_.end();) {
        if (it->data->hasTarget && it->data->target.Get() == target) {
            const auto at = it - live_.begin();
            Remove(it);
            it = live_.begin() + at;
        } else {
            ++it;
        }
    }
}

bool TweenManager::IsTweening(const std::string& id) const {
    for (const Live& l : live_)
        if (l.data->id == id) return true;
    return false;
}

bool TweenManager::IsTweening(const Object* target) const {
    for (const Live& l : live_)
        if (l.data->hasTarget && l.data->target.Get() == target) return true;
    return false;
}

std::size_t TweenManager::CountOn(const Object* target) const {
    std::size_t n = 0;
    for (const Live& l : live_)
        if (l.data->hasTarget && l.data->target.Get() == target) ++n;
    return n;
}

// Tick drops such tweens too, but only when it reaches them; this takes them off at once, so Count
// no longer includes them.
void TweenManager::RemoveDeadTargets() {
    for (auto it = live_.begin(); it != live_.end();) {
        if (it->data->hasTarget && !it->data->target) {
            const auto at = it - live_.begin();
            Remove(it);
            it = live_.begin() + at;
        } else {
            ++it;
        }
    }
}

// Going from the back means no erase has to shift entries. No completion is called.
void TweenManager::Clear() {
    while (!live_.empty()) Remove(live_.end() - 1);
}

void TweenManager::Tick(float scaledDelta, float unscaledDelta) {
    // The list of a frame before kept for this one: a steady frame allocates nothing. Tweens started during
    // the tick wait for the next one.
    std::vector<Live> running = std::move(tickList_);
    // The loop walks a copy, since callbacks add to and erase from live_.
    running.assign(live_.begin(), live_.end());
    ticking_ = true;

    for (const Live& l : running) {
        // A slot taken off during the tick is not reused before it ends: its handle says whether it still runs.
        Data& d = *l.data;
        const std::uint64_t h = l.handle;
        const auto runs = [&d, h] { return d.handle == h; };
        if (!runs()) continue;
        // Must come before any callable runs: the transform factories capture a bare Transform
        // pointer and rely on this check to stop once the object is gone.
        if (d.hasTarget && !d.target) {
            Remove(Find(h));
            continue;
        }
        const float dt = d.realTime ? unscaledDelta : scaledDelta;
        if (!d.started) {
            d.waited += dt;
            if (d.waited + 1e-6f < d.delay) continue;
            d.started = true;
            // Time beyond the delay counts towards the tween: with a 0.1 s delay and 0.04 s
            // frames, the third frame starts it 0.02 s in.
            d.elapsed = d.waited - d.delay;
            if (d.begin) d.begin(d);
            if (!runs()) continue;  // killed by its own start
        } else {
            d.elapsed += dt;
        }

        // Slots stay put (and killed ones keep their callables until the tick ends), so `d` outlives
        // whatever the callbacks do; whether the tween still runs is asked again after each.
        // A hair of tolerance, so a 0.2 s tween ends on the tenth 0.02 s frame despite float sums.
        const float duration = detail::reducedMotion && d.pingPongCycles != 0
                                   ? std::max(d.duration, Tweens::kCalmLegSeconds)
                                   : d.duration;
        // A duration of 0 counts as finished at once, which avoids the division and is what
        // DelayedCall relies on.
        const float p = duration <= 0.0f || d.elapsed + 1e-5f >= duration ? 1.0f : d.elapsed / duration;
        // Odd legs run progress from 1 down to 0 through the same curve, so the way back retraces
        // the way out.
        const bool backwards = d.pingPongCycles != 0 && (d.legsDone % 2 == 1);
        const float leg = backwards ? 1.0f - p : p;
        if (d.apply) d.apply(d, Evaluate(d.ease, leg));
        if (runs() && d.applyRaw) d.applyRaw(d, leg);
        if (runs() && d.onUpdate) d.onUpdate();
        if (!runs() || p < 1.0f) continue;

        if (d.pingPongCycles != 0) {
            ++d.legsDone;
            // One cycle is two legs, so 2 cycles end after the fourth leg, back at the start
            // value.
            if (d.pingPongCycles < 0 || d.legsDone < 2 * d.pingPongCycles) {
                // The overshoot carries into the next leg: 0.32 s on a 0.3 s leg leaves 0.02 s.
                // The max covers a leg ended by the tolerance just short of its duration.
                d.elapsed = std::max(0.0f, d.elapsed - duration);
                continue;
            }
        } else if (d.repeats != 0) {
            // A negative count is never used up and so repeats without end. begin is not called
            // again, so each round starts from the same value.
            if (d.repeats > 0) --d.repeats;
            d.elapsed = std::max(0.0f, d.elapsed - d.duration);
            continue;
        }
        Finish(h, true);
    }

    ticking_ = false;
    // No callback of this tick is running any more, so the parked callables can be destroyed and
    // their slots handed out again.
    for (Data* slot : freedInTick_) {
        *slot = Data();
        free_.push_back(slot);
    }
    freedInTick_.clear();
    tickList_ = std::move(running);
}

// ---------------------------------------------------------------- factories

namespace Tweens {

TweenManager& Manager() { return Engine::Current().Tweens(); }

// hasTarget is kept apart from the weak reference so that a target that has gone can be told from
// one never given.
TweenManager::Data Base(float duration, const Object* target) {
    TweenManager::Data d;
    d.duration = duration;
    if (target) {
        d.hasTarget = true;
        d.target = Weak<Object>(const_cast<Object*>(target));
    }
    return d;
}

namespace {
// Lerps rotations through Euler angles so that turns of more than 180 degrees go the way they were asked.
Tween EulerTo(Transform& t, const glm::vec3& to, float duration) {
    TweenManager::Data d = Base(duration, t.gameObject());
    Transform* tr = &t;
    // The start angles are read once and each frame is computed from them: from 0 to 270, halfway
    // is 135 rather than -45.
    d.begin = [tr](TweenManager::Data& data) { data.from = glm::vec4(tr->LocalEulerAngles(), 0.0f); };
    d.apply = [tr, to](TweenManager::Data& data, float e) {
        const glm::vec3 from(data.from);
        tr->SetLocalEulerAngles(from + (to - from) * e);
    };
    return Manager().Add(std::move(d));
}

// Returns one offset per shake plus a closing zero. With 10 shakes and fadeOut, the factors run
// 1.0, 0.9 and so on down to 0.1.
std::vector<glm::vec3> ShakePoints(int vibrato, const glm::vec3& strength, float randomness, bool fadeOut) {
    const int count = std::max(1, vibrato);
    std::vector<glm::vec3> points;
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < count; ++i) {
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / count : 1.0f;
        // Turns back on the last direction with some scatter: from 90 with randomness 30, the next
        // lies between -120 and -60.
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
    // Shared because begin fills the points and applyRaw, a separate callable, reads them.
    auto points = std::make_shared<std::vector<glm::vec3>>();
    TweenManager::Data d = Base(duration, t.gameObject());
    Transform* tr = &t;
    d.ease = Ease::Linear;
    d.begin = [=](TweenManager::Data& data) {
        data.from = glm::vec4(rotation ? tr->LocalEulerAngles() : tr->LocalPosition(), 0.0f);
        *points = ShakePoints(vibrato, strength, randomness, fadeOut);
    };
    d.applyRaw = [=](TweenManager::Data& data, float p) {
        const glm::vec3 origin(data.from);
        const auto& pts = *points;
        // Kill with `complete` can get here before begin has run, as shakes have no apply; nothing
        // was drawn or read then, so the transform is left alone.
        if (pts.empty()) return;
        // With 11 points, p = 0.25 gives x = 2.75: three quarters of the way from point 1 to point
        // 2. At p = 1 x is 11, hence the cap on i.
        const float x = p * static_cast<float>(pts.size());
        const int i = std::min(static_cast<int>(x), static_cast<int>(pts.size()) - 1);
        const glm::vec3 a = i == 0 ? glm::vec3(0.0f) : pts[i - 1];
        const glm::vec3 offset = p >= 1.0f || detail::reducedMotion ? glm::vec3(0.0f)
                                                                    : a + (pts[i] - a) * (x - static_cast<float>(i));
        if (rotation)
            tr->SetLocalEulerAngles(origin + offset);
        else
            tr->SetLocalPosition(origin + offset);
    };
    return Manager().Add(std::move(d));
}
}  // namespace

// The game object is passed as target, so the tween ends with the object that owns the captured
// transform.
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
                  // Reading the whole vector afresh each frame lets tweens on different axes run
                  // at the same time.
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
// With no duration, the tween finishes on the tick its delay ends, and fn is its completion.
// Killing it with `complete` calls fn early; a plain kill drops it.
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
