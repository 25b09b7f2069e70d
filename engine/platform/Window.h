#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

// The game's window and its OpenGL 3.3 core context. Headless runs that need pixels (screenshots) make a
// hidden one through SDL's offscreen driver, which needs no display server.
class Window {
public:
    struct Options {
        std::string title = "Cupcake Skate";
        std::string icon;  // an SVG file for the window's icon; none when empty
        int width = 1280;
        int height = 720;
        bool fullscreen = false;
        bool offscreen = false;  // headless: SDL's offscreen driver, nothing shown
        bool vsync = true;
        // Frames a second at most when vsync does not hold them back (a software driver, some compositors):
        // -1 the display's rate, 0 no cap.
        int maxFps = -1;
    };

    static std::unique_ptr<Window> Create(const Options& options, std::string* error);
    ~Window();

    // Pumps SDL events into `events`. False once the player asked to quit.
    bool PollEvents();
    // Shows the frame, then waits out what is left of the frame period when the swap did not.
    void Swap();
    // Keeps the frame shown (nothing new to draw) and waits out the frame period.
    void Hold();
    // Whether the back buffer keeps the last frame drawn, so that the next can be drawn only where it
    // changes: frames are then shown by copying them out of it (GLX_MESA_copy_sub_buffer), never swapped.
    bool KeepsFrame() const { return keepsFrame_; }
    // Shows the rectangles `parts` of the back buffer (x0, y0, x1, y1 from the bottom left; all of it when
    // empty) and keeps it, then waits as Swap does. Swap when null or when the back buffer is not kept.
    void Show(const std::vector<glm::ivec4>* parts);
    // Whether the shown frame may have been lost since it was drawn (uncovered, resized): then draw anew.
    bool Damaged() const { return damaged_; }
    void ToggleFullscreen();
    void SetSize(int width, int height);
    int Width() const;   // drawable pixels
    int Height() const;
    bool Offscreen() const { return offscreen_; }
    SDL_Window* Handle() const { return window_; }
    void* Context() const { return context_; }  // the SDL_GLContext

    // Raised for every SDL event, before the window's own handling (F11, quit).
    Event<const SDL_Event&> events;
    Event<bool> focusChanged;  // true: focus regained

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    bool quit_ = false;
    void Pace(double period);
    bool damaged_ = true;
    bool keepsFrame_ = false;
    double minPeriod_ = 0.0;      // seconds between swaps at least; 0 no cap
    double displayPeriod_ = 0.0;
    std::uint64_t lastSwap_ = 0;  // performance counter
};

}  // namespace engine
