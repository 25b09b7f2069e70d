/*
 * Opens the window and its OpenGL context, pumps events and paces frames. Create runs in a fixed
 * order: video system, context attributes, window, icon, context, then the frame periods. After
 * that, a loop calls PollEvents and ends each frame with Swap, Show or Hold. These three meet in
 * Pace, which measures from the shared lastSwap_, so shown and held frames follow one clock.
 * Events that may have spoiled the picture set damaged_, and showing a frame clears it, whereas
 * Hold leaves it set.
 */
#include "engine/platform/Window.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <SDL.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SdlLibrary.h"
#include "engine/ui/SvgImage.h"

namespace engine {

std::unique_ptr<Window> Window::Create(const Options& options, std::string* error) {
    // Asked first because the SDL calls below would abort the process without the library; here it
    // becomes an ordinary error.
    if (!SdlLibrary::Get()) {
        if (error) *error = "SDL could not be opened";
        return nullptr;
    }
    // The driver is chosen when the video system starts, so the hint must come before it.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("couldn't start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // SDL applies these attributes when it makes the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // No multisampling of the window's own: the renderer smooths edges in a target of its own where the GPU
    // can afford it.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.offscreen)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);

    // Owned from here on, so each early return below lets the destructor release whatever was
    // already made.
    std::unique_ptr<Window> w(new Window());
    w->offscreen_ = options.offscreen;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        if (error) *error = std::string("couldn't open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (!options.icon.empty()) {
        std::string why;
        if (auto icon = ui::SvgImage::RenderCached(options.icon, 128, 128, DataFolder::Path() / "icon.cache", &why)) {
            // The surface borrows the icon's pixels, so it is freed while icon is still in scope.
            // A row takes width * 4 bytes: 512 for a width of 128.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height, 32,
                                                                      icon->width * 4, SDL_PIXELFORMAT_RGBA32);
            if (surface) {
                SDL_SetWindowIcon(w->window_, surface);
                SDL_FreeSurface(surface);
            }
        } else {
            // A missing icon is only logged; the window opens without it.
            Log::Warning("window: no icon: " + why);
        }
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        if (error) *error = std::string("couldn't create an OpenGL 3.3 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // -1 asks for adaptive sync, where a late frame is shown at once and does not wait for the
    // next refresh. Drivers that refuse it get plain vsync.
    if (!options.offscreen && options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    // A software driver on X copies a frame out of the back buffer anyway; copying only what changed keeps
    // the rest there for the next frame.
    if (const char* video = SDL_GetCurrentVideoDriver(); !options.offscreen && video && std::string(video) == "x11") {
        // The GLX queries need a current context and an X display, hence their place after
        // SDL_GL_MakeCurrent and the x11 test.
        Display* display = glXGetCurrentDisplay();
        w->keepsFrame_ = display && epoxy_has_glx(display) &&
                         epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer");
    }
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(w->window_);
    const int displayFps = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                               ? mode.refresh_rate
                               : 60;
    // A little under the period, so that a swap that does wait for the display never waits twice.
    w->displayPeriod_ = 0.97 / displayFps;
    // A negative maxFps takes the display's rate and 0 leaves minPeriod_ at 0. At 60 the period is
    // 0.97 / 60, about 16.2 ms instead of 16.7.
    const int cap = options.maxFps < 0 ? displayFps : options.maxFps;
    if (cap > 0) w->minPeriod_ = 0.97 / cap;
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for. Either may be null when Create gave up
    // halfway.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

bool Window::PollEvents() {
    SDL_Event e;
    // Drains the whole queue even after a quit event, so listeners still get the remaining events.
    // quit_ is never reset, so later calls return false too.
    while (SDL_PollEvent(&e)) {
        events.Invoke(e);
        if (e.type == SDL_QUIT) quit_ = true;
        // Key repeats are ignored; otherwise holding F11 would flip the mode over and over.
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) ToggleFullscreen();
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                damaged_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusChanged.Invoke(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focusChanged.Invoke(true);
        }
    }
    return !quit_;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
    damaged_ = false;
    Pace(minPeriod_);
}

void Window::Show(const std::vector<glm::ivec4>* parts) {
    if (!keepsFrame_ || !parts) {
        Swap();
        return;
    }
    // The copy works on whatever is current on this thread, so this window's context must be
    // current when Show is called.
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (parts->empty()) {
        glXCopySubBufferMESA(display, drawable, 0, 0, Width(), Height());
    } else {
        // The corners become an origin and a size: (10, 20, 110, 70) copies 100 by 50 pixels from
        // (10, 20).
        for (const glm::ivec4& r : *parts) glXCopySubBufferMESA(display, drawable, r.x, r.y, r.z - r.x, r.w - r.y);
    }
    damaged_ = false;
    Pace(minPeriod_);
}

// Nothing was swapped to wait for the display: the display's whole period is waited out, cap or none.
void Window::Hold() { Pace(displayPeriod_); }

// Sleeps for whatever is left of the period since the last recorded time. With a period of 16.2 ms
// and 10 ms gone, it sleeps 6.2 ms; with 20 ms gone it does not sleep. A period of 0 only records
// the time.
void Window::Pace(double period) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // A lastSwap_ of 0 means no frame has been timed yet, so the first one does not wait.
    if (period > 0.0 && lastSwap_ != 0) {
        const double left = period - static_cast<double>(now - lastSwap_) / frequency;
        if (left > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(left));
            // Read again because the sleep took time and may overrun; now would date the frame too
            // early and shorten the next wait.
            lastSwap_ = SDL_GetPerformanceCounter();
            return;
        }
    }
    lastSwap_ = now;
}

void Window::ToggleFullscreen() {
    if (offscreen_) return;
    // The desktop flag includes the bit of ordinary fullscreen, so either mode counts as full and
    // returns to a window.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Takes window units, while Width and Height report drawable pixels, so the numbers can differ on
// a high-density display.
void Window::SetSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

// Asks SDL each time, so a resize shows up without any stored size to update.
int Window::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

}  // namespace engine
