/*
 * Forwards a component's requests to its GameObject, which answers for transform, name and tag, or
 * to the current Engine, which handles enabling and routines. Delayed calls are built here as
 * small routines and started with a flag that sets them apart from coroutines, so the two kinds
 * can be stopped separately.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// The parameters are taken by value because they must live in the coroutine's frame across the
// waits. With delay 1 and period 2, fn runs after about 1, 3 and 5 seconds, and so on until
// stopped.
Routine InvokeRoutine(std::function<void()> fn, float delay, float period, bool repeat) {
    co_await WaitForSeconds(delay);
    fn();
    while (repeat) {
        co_await WaitForSeconds(period);
        fn();
    }
}
}  // namespace

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // enabled_ is already set, as the engine reads it to choose between Wake and Disable.
    if (!destroyed_) Engine::Current().OnComponentEnabledChanged(this);
}

// The engine sets enableCalled_ just before OnEnable and clears it just before OnDisable, so
// inside OnDisable this is already false.
bool Component::IsActiveAndEnabled() const { return enableCalled_ && !destroyed_; }

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (destroyed_ || !gameObject_->ActiveInHierarchy()) return {};  // as on an inactive object: refused
    return Engine::Current().Routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { Engine::Current().Routines().Stop(handle); }
void Component::StopAllCoroutines() { Engine::Current().Routines().StopAll(this, false); }

RoutineHandle Component::Invoke(std::function<void()> fn, float delay, std::string name) {
    return Engine::Current().Routines().Start(this, InvokeRoutine(std::move(fn), delay, 0.0f, false), true,
                                              std::move(name));
}

RoutineHandle Component::InvokeRepeating(std::function<void()> fn, float delay, float period, std::string name) {
    return Engine::Current().Routines().Start(this, InvokeRoutine(std::move(fn), delay, period, true), true,
                                              std::move(name));
}

void Component::CancelInvoke() { Engine::Current().Routines().StopAll(this, true); }
void Component::CancelInvoke(const std::string& name) { Engine::Current().Routines().StopAll(this, true, &name); }
bool Component::IsInvoking(const std::string& name) const {
    return Engine::Current().Routines().HasInvoke(this, name);
}

}  // namespace engine
