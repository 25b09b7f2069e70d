#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;

// A timed sequence written as a coroutine, run by its owning component:
//
//   Routine Banner::Show() {
//       co_await WaitForSeconds(0.75f);      // game time: stops while Time::timeScale is 0
//       Reveal();
//       co_await WaitForSecondsRealtime(1);   // real time
//       co_await NextFrame();                 // or WaitFrames(n), WaitUntil(pred), WaitWhile(pred)
//       co_await OtherRoutine();              // runs a nested routine to its end
//   }
//   StartCoroutine(Show());
//
// A routine runs at once up to its first wait, then resumes between Update and LateUpdate of a later
// frame (never the frame it started waiting). Member routines may use `this` freely: a routine ends when its
// owner is destroyed or its object deactivated, so it never outlives the component.
class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;  // what the routine waits for
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // co_await on a routine runs it nested (see the awaiter below).
    struct NestedAwaiter;
    NestedAwaiter operator co_await() &&;

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// The wait awaitables.
struct WaitCondition {
    std::function<bool()> ready;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().ready = std::move(ready); }
    void await_resume() const noexcept {}
};
WaitCondition WaitForSeconds(float seconds);          // game time
WaitCondition WaitForSecondsRealtime(float seconds);  // unscaled time
WaitCondition WaitFrames(int frames);
inline WaitCondition NextFrame() { return WaitFrames(1); }
WaitCondition WaitUntil(std::function<bool()> predicate);
WaitCondition WaitWhile(std::function<bool()> predicate);

// Runs every routine of every component. Owned by the Engine.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine, bool isInvoke = false, std::string name = {},
                        std::uint64_t parent = 0);
    void Stop(RoutineHandle handle);
    // isInvoke selects which kind to stop: routines (false) or invokes (true); name filters invokes.
    void StopAll(const Component* owner, bool invokes, const std::string* name = nullptr);
    void StopEverything(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    bool HasInvoke(const Component* owner, const std::string& name) const;
    std::size_t Count() const { return entries_.size(); }

    // Resumes every routine whose wait is over. Called once per frame.
    void Tick();

private:
    struct Entry {
        const Component* owner = nullptr;
        Routine::Handle handle;
        std::uint64_t parent = 0;
        int suspendFrame = 0;
        bool isInvoke = false;
        bool running = false;
        bool stopped = false;
        std::string name;
    };
    friend struct Routine::NestedAwaiter;
    void Resume(std::uint64_t id);
    void Finish(std::uint64_t id);
    void StopChildren(std::uint64_t id);

    std::map<std::uint64_t, Entry> entries_;
    std::vector<std::uint64_t> tickIds_;
    std::uint64_t lastId_ = 0;
    std::uint64_t current_ = 0;  // the routine being resumed, parent of routines it awaits
};

struct Routine::NestedAwaiter {
    Routine inner;
    bool await_ready() const noexcept { return !inner.Valid(); }
    bool await_suspend(Routine::Handle outer);
    void await_resume() const noexcept {}
};

}  // namespace engine
