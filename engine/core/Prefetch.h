#pragma once

#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

// Work that a later step needs (reading and parsing content), started early on a thread of its own so that
// it overlaps the rest of the start-up. Its user calls Wait before touching what the work fills in. What the
// work logs is held back and written by the first Wait, where the work would have run without a prefetch.
class Prefetch {
public:
    Prefetch() = default;
    Prefetch(const Prefetch&) = delete;
    Prefetch& operator=(const Prefetch&) = delete;
    ~Prefetch() { Wait(); }

    // Ignored while an earlier start has not been waited for.
    void Start(std::function<void()> work);
    // Returns once the work is done (at once when none was started).
    void Wait();

private:
    std::mutex mutex_;
    std::thread thread_;
    Log::Held held_;
};

}  // namespace engine
