#pragma once

#include "engine/core/Event.h"

namespace engine {

// The application as game code sees it. focusChanged is raised when the game's window loses (false) or
// regains (true) the focus, and when a headless input timeline says so: the in-level interface pauses on it.
class Application {
public:
    inline static Event<bool> focusChanged;

    static bool IsFocused() { return focused_; }
    // Records the focus and raises focusChanged when it changes.
    static void SetFocused(bool focused) {
        if (focused == focused_) return;
        focused_ = focused;
        focusChanged.Invoke(focused);
    }

private:
    inline static bool focused_ = true;
};

}  // namespace engine
