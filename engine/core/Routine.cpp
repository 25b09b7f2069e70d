/*
 * Runs coroutines frame by frame. Start takes over a routine's frame, stores it under a rising id
 * and resumes it at once; Tick later resumes those whose ready condition holds. Resume is the one
 * place where coroutine code is entered, and Finish removes an entry and destroys its frame
 * together with its children. A nested co_await becomes a child entry that its parent polls for
 * its end.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown to get at its type. As nothing leaves this handler, the routine counts as done,
        // and a parent awaiting it carries on.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("a routine threw: ") + e.what());
    } catch (...) {
        Log::Error("a routine threw an unknown exception");
    }
}

Routine::NestedAwaiter Routine::operator co_await() && { return NestedAwaiter{std::move(*this)}; }

bool Routine::NestedAwaiter::await_suspend(Routine::Handle outer) {
    RoutineScheduler& scheduler = Engine::Current().Routines();
    const std::uint64_t parentId = scheduler.current_;
    const Component* owner = nullptr;
    // The child takes its parent's owner, so stopping that owner's routines reaches it too.
    if (auto it = scheduler.entries_.find(parentId); it != scheduler.entries_.end()) owner = it->second.owner;
    const RoutineHandle child = scheduler.Start(const_cast<Component*>(owner), std::move(inner), false, {}, parentId);
    scheduler.current_ = parentId;
    if (!scheduler.IsRunning(child)) return false;  // finished without waiting: carry on at once
    outer.promise().ready = [&scheduler, child] { return !scheduler.IsRunning(child); };
    return true;
}

WaitCondition WaitForSeconds(float seconds) {
    // The end time is fixed when the wait is created: 0.75 s asked at 2.0 ends at 2.75. The 1e-7
    // margin accepts a clock that lands a rounding error short, such as 2.74999995, instead of
    // waiting another frame.
    const double until = Time::timeAsDouble + seconds;
    return {[until] { return Time::timeAsDouble + 1e-7 >= until; }};
}

WaitCondition WaitForSecondsRealtime(float seconds) {
    const double until = Time::unscaledTimeAsDouble + seconds;
    return {[until] { return Time::unscaledTimeAsDouble + 1e-7 >= until; }};
}

WaitCondition WaitFrames(int frames) {
    // Three frames asked at frame 10 end at frame 13. Zero still waits for the next frame, because
    // Tick skips a routine in the frame it suspended.
    const int until = Time::frameCount + frames;
    return {[until] { return Time::frameCount >= until; }};
}

WaitCondition WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

WaitCondition WaitWhile(std::function<bool()> predicate) {
    return {[p = std::move(predicate)] { return !p(); }};
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& [id, e] : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, bool isInvoke, std::string name,
                                      std::uint64_t parent) {
    if (!routine.Valid()) return {};
    const std::uint64_t id = ++lastId_;
    Entry& e = entries_[id];
    e.owner = owner;
    // Release leaves the Routine empty, so its destructor cannot destroy the frame the entry now
    // owns.
    e.handle = routine.Release();
    e.parent = parent;
    e.isInvoke = isInvoke;
    e.name = std::move(name);
    // May run the routine to its end, in which case the returned handle is already not running.
    Resume(id);
    return {id};
}

void RoutineScheduler::Resume(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // Resumes can nest, when a routine starts another, so the outer id is put back afterwards.
    const std::uint64_t previous = current_;
    current_ = id;
    it->second.running = true;
    // Drops the condition just met; the next co_await sets its own.
    it->second.handle.promise().ready = nullptr;
    it->second.handle.resume();
    current_ = previous;
    it = entries_.find(id);  // the map may have grown meanwhile; nodes stay put but be plain about it
    Entry& e = it->second;
    e.running = false;
    e.suspendFrame = Time::frameCount;
    if (e.handle.done() || e.stopped) Finish(id);
}

void RoutineScheduler::Finish(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    if (it->second.running) {  // stopped from inside itself: destroyed once it suspends
        it->second.stopped = true;
        return;
    }
    Routine::Handle h = it->second.handle;
    // Erased before the frame is destroyed, so destructors of the routine's locals that call the
    // scheduler no longer find this id.
    entries_.erase(it);
    StopChildren(id);
    if (h) h.destroy();
}

void RoutineScheduler::StopChildren(std::uint64_t id) {
    // Ids are gathered first because Finish erases from the map being walked. Top-level entries
    // have parent 0, which no routine has as its id.
    std::vector<std::uint64_t> children;
    for (auto& [cid, e] : entries_)
        if (e.parent == id) children.push_back(cid);
    for (auto cid : children) Finish(cid);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    auto it = entries_.find(handle.id);
    if (it == entries_.end()) return;
    // Set before Finish so that IsRunning turns false at once, even for a routine still executing.
    it->second.stopped = true;
    Finish(handle.id);
}

void RoutineScheduler::StopAll(const Component* owner, bool invokes, const std::string* name) {
    // Stopping one routine may also remove others in the list, its children; Stop ignores ids
    // already gone.
    std::vector<std::uint64_t> ids;
    for (auto& [id, e] : entries_) {
        if (e.owner != owner || e.isInvoke != invokes) continue;
        if (name && e.name != *name) continue;
        ids.push_back(id);
    }
    for (auto id : ids) Stop({id});
}

void RoutineScheduler::StopEverything(const Component* owner) {
    StopAll(owner, false);
    StopAll(owner, true);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    auto it = entries_.find(handle.id);
    return it != entries_.end() && !it->second.stopped;
}

bool RoutineScheduler::HasInvoke(const Component* owner, const std::string& name) const {
    for (auto& [id, e] : entries_)
        if (e.owner == owner && e.isInvoke && !e.stopped && (name.empty() || e.name == name)) return true;
    return false;
}

void RoutineScheduler::Tick() {
    // The list of a frame before kept for this one: a steady frame allocates nothing.
    std::vector<std::uint64_t> ids = std::move(tickIds_);
    ids.clear();
    ids.reserve(entries_.size());
    // Ids ascend in starting order, so a parent is checked before its child. When a child ends in
    // its own turn, the parent therefore resumes on the next Tick.
    for (auto& [id, e] : entries_) ids.push_back(id);
    for (auto id : ids) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        Entry& e = it->second;
        if (e.stopped || e.running || e.suspendFrame >= Time::frameCount) continue;
        auto& ready = e.handle.promise().ready;
        if (ready && !ready()) continue;
        Resume(id);
    }
    tickIds_ = std::move(ids);
}

}  // namespace engine
