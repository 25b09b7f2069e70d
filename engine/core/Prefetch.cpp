/*
 * Runs one job at a time on a thread and hands its log lines to whoever waits for it. Start and
 * Wait share the mutex, and a joinable thread_ marks a job not yet collected.
 */
#include "engine/core/Prefetch.h"

#include <exception>
#include <string>
#include <utility>

namespace engine {

void Prefetch::Start(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    held_.clear();
    thread_ = std::thread([this, work = std::move(work)] {
        Log::HoldOnThisThread(&held_);
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error(std::string("reading ahead: ") + e.what());
        }
        Log::HoldOnThisThread(nullptr);
    });
}

void Prefetch::Wait() {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    // Joining first makes held_ ours to read, since the worker appends to it without the mutex.
    thread_.join();
    for (const auto& [level, line] : held_) Log::Write(level, line);
    held_.clear();
}

}  // namespace engine
