/*
 * Defines the SDL functions under their usual names and sends each call through a table of
 * pointers bound at run time. The first call to reach Get opens the library and fills the table;
 * later calls reuse the same result. Code that can do without SDL asks Get and handles null, while
 * the forwarding functions go through Sdl, which ends the process when there is no table. A
 * function added here also needs its name in the list in the header, because that list declares
 * the pointer the forwarder calls.
 */
#include "engine/platform/SdlLibrary.h"

#include <atomic>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Kept apart from the table so that Opened can answer without opening the library. It is atomic
// because one thread may ask while another is inside Get.
std::atomic<bool> opened{false};

// Every call below needs the library: without it nothing can go on.
const SdlLibrary& Sdl() {
    const SdlLibrary* library = SdlLibrary::Get();
    // The forwarders return many different types and have no common way to report a missing
    // library, so the process stops here instead of calling through a null pointer.
    if (!library) {
        Log::Error("SDL is needed here and could not be opened");
        std::abort();
    }
    return *library;
}

}  // namespace

const SdlLibrary* SdlLibrary::Get() {
    // The initialiser of a local static runs once, even when several threads arrive together. Its
    // result is kept either way: after a failure, later calls return null at once without trying
    // or logging again. One missing function is enough for OpenTable to return null.
    static const SdlLibrary* library = [] {
        const SdlLibrary* table = OpenTable<SdlLibrary>("libSDL2-2.0.so.0", "SDL");
        opened = table != nullptr;
        return table;
    }();
    return library;
}

// Deliberately does not call Get, so asking never loads SDL. It stays false after a failed
// attempt.
bool SdlLibrary::Opened() {
    return opened;
}

}  // namespace engine

// The functions the game calls, each passing the call on.
extern "C" {
// The name after Sdl() is a pointer member of the table, not this global function, so the call
// does not come back here. The pointer was looked up through the library's own handle, which is
// why sharing the name is harmless. The forwarders below work the same way.
SDL_Surface* SDLCALL SDL_ConvertSurfaceFormat(SDL_Surface* src, Uint32 pixel_format, Uint32 flags) {
    return engine::Sdl().SDL_ConvertSurfaceFormat(src, pixel_format, flags);
}
// SDL does not copy the pixels: the caller keeps them alive until the surface is freed.
SDL_Surface* SDLCALL SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int width, int height, int depth,
                                                        int pitch, Uint32 format) {
    return engine::Sdl().SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, depth, pitch, format);
}
SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    return engine::Sdl().SDL_CreateWindow(title, x, y, w, h, flags);
}
void SDLCALL SDL_DestroyWindow(SDL_Window* window) {
    engine::Sdl().SDL_DestroyWindow(window);
}
void SDLCALL SDL_FreeSurface(SDL_Surface* surface) {
    engine::Sdl().SDL_FreeSurface(surface);
}
SDL_GLContext SDLCALL SDL_GL_CreateContext(SDL_Window* window) {
    return engine::Sdl().SDL_GL_CreateContext(window);
}
void SDLCALL SDL_GL_DeleteContext(SDL_GLContext context) {
    engine::Sdl().SDL_GL_DeleteContext(context);
}
// Gives pixels, which can exceed SDL_GetWindowSize's numbers on a high-density display.
void SDLCALL SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h) {
    engine::Sdl().SDL_GL_GetDrawableSize(window, w, h);
}
int SDLCALL SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context) {
    return engine::Sdl().SDL_GL_MakeCurrent(window, context);
}
int SDLCALL SDL_GL_SetAttribute(SDL_GLattr attr, int value) {
    return engine::Sdl().SDL_GL_SetAttribute(attr, value);
}
int SDLCALL SDL_GL_SetSwapInterval(int interval) {
    return engine::Sdl().SDL_GL_SetSwapInterval(interval);
}
void SDLCALL SDL_GL_SwapWindow(SDL_Window* window) {
    engine::Sdl().SDL_GL_SwapWindow(window);
}
// A nonzero freerw hands the stream over: SDL closes it, and the caller must not use it again.
int SDLCALL SDL_GameControllerAddMappingsFromRW(SDL_RWops* rw, int freerw) {
    return engine::Sdl().SDL_GameControllerAddMappingsFromRW(rw, freerw);
}
void SDLCALL SDL_GameControllerClose(SDL_GameController* gamecontroller) {
    engine::Sdl().SDL_GameControllerClose(gamecontroller);
}
SDL_GameControllerType SDLCALL SDL_GameControllerGetType(SDL_GameController* gamecontroller) {
    return engine::Sdl().SDL_GameControllerGetType(gamecontroller);
}
const char* SDLCALL SDL_GameControllerName(SDL_GameController* gamecontroller) {
    return engine::Sdl().SDL_GameControllerName(gamecontroller);
}
SDL_GameController* SDLCALL SDL_GameControllerOpen(int joystick_index) {
    return engine::Sdl().SDL_GameControllerOpen(joystick_index);
}
const char* SDLCALL SDL_GetCurrentAudioDriver(void) {
    return engine::Sdl().SDL_GetCurrentAudioDriver();
}
int SDLCALL SDL_GetCurrentDisplayMode(int displayIndex, SDL_DisplayMode* mode) {
    return engine::Sdl().SDL_GetCurrentDisplayMode(displayIndex, mode);
}
const char* SDLCALL SDL_GetCurrentVideoDriver(void) {
    return engine::Sdl().SDL_GetCurrentVideoDriver();
}
// Cannot explain a failure to open SDL itself, because this call needs the library too and would
// abort. Check Get first, as Window::Create does.
const char* SDLCALL SDL_GetError(void) {
    return engine::Sdl().SDL_GetError();
}
SDL_Keycode SDLCALL SDL_GetKeyFromScancode(SDL_Scancode scancode) {
    return engine::Sdl().SDL_GetKeyFromScancode(scancode);
}
const char* SDLCALL SDL_GetKeyName(SDL_Keycode key) {
    return engine::Sdl().SDL_GetKeyName(key);
}
Uint64 SDLCALL SDL_GetPerformanceCounter(void) {
    return engine::Sdl().SDL_GetPerformanceCounter();
}
Uint64 SDLCALL SDL_GetPerformanceFrequency(void) {
    return engine::Sdl().SDL_GetPerformanceFrequency();
}
const char* SDLCALL SDL_GetScancodeName(SDL_Scancode scancode) {
    return engine::Sdl().SDL_GetScancodeName(scancode);
}
int SDLCALL SDL_GetWindowDisplayIndex(SDL_Window* window) {
    return engine::Sdl().SDL_GetWindowDisplayIndex(window);
}
Uint32 SDLCALL SDL_GetWindowFlags(SDL_Window* window) {
    return engine::Sdl().SDL_GetWindowFlags(window);
}
SDL_Window* SDLCALL SDL_GetWindowFromID(Uint32 id) {
    return engine::Sdl().SDL_GetWindowFromID(id);
}
void SDLCALL SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    engine::Sdl().SDL_GetWindowSize(window, w, h);
}
// SDL counts the starts of each subsystem, so each needs its own SDL_QuitSubSystem.
int SDLCALL SDL_InitSubSystem(Uint32 flags) {
    return engine::Sdl().SDL_InitSubSystem(flags);
}
SDL_bool SDLCALL SDL_IsGameController(int joystick_index) {
    return engine::Sdl().SDL_IsGameController(joystick_index);
}
SDL_JoystickID SDLCALL SDL_JoystickGetDeviceInstanceID(int device_index) {
    return engine::Sdl().SDL_JoystickGetDeviceInstanceID(device_index);
}
int SDLCALL SDL_LockSurface(SDL_Surface* surface) {
    return engine::Sdl().SDL_LockSurface(surface);
}
int SDLCALL SDL_NumJoysticks(void) {
    return engine::Sdl().SDL_NumJoysticks();
}
int SDLCALL SDL_OpenURL(const char* url) {
    return engine::Sdl().SDL_OpenURL(url);
}
int SDLCALL SDL_PollEvent(SDL_Event* event) {
    return engine::Sdl().SDL_PollEvent(event);
}
// Shuts SDL's subsystems down but does not unload the library: the table stays bound and Opened
// stays true. Called before anything else, it would open the library just to quit it.
void SDLCALL SDL_Quit(void) {
    engine::Sdl().SDL_Quit();
}
void SDLCALL SDL_QuitSubSystem(Uint32 flags) {
    engine::Sdl().SDL_QuitSubSystem(flags);
}
// The stream reads the caller's memory in place, so that memory must outlive it.
SDL_RWops* SDLCALL SDL_RWFromConstMem(const void* mem, int size) {
    return engine::Sdl().SDL_RWFromConstMem(mem, size);
}
SDL_bool SDLCALL SDL_ResetHint(const char* name) {
    return engine::Sdl().SDL_ResetHint(name);
}
// A hint read while a subsystem starts, such as the video driver's, has to be set before
// SDL_InitSubSystem.
SDL_bool SDLCALL SDL_SetHint(const char* name, const char* value) {
    return engine::Sdl().SDL_SetHint(name, value);
}
SDL_bool SDLCALL SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority) {
    return engine::Sdl().SDL_SetHintWithPriority(name, value, priority);
}
int SDLCALL SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
    return engine::Sdl().SDL_SetWindowFullscreen(window, flags);
}
void SDLCALL SDL_SetWindowIcon(SDL_Window* window, SDL_Surface* icon) {
    engine::Sdl().SDL_SetWindowIcon(window, icon);
}
void SDLCALL SDL_SetWindowSize(SDL_Window* window, int w, int h) {
    engine::Sdl().SDL_SetWindowSize(window, w, h);
}
void SDLCALL SDL_UnlockSurface(SDL_Surface* surface) {
    engine::Sdl().SDL_UnlockSurface(surface);
}
// Even this question opens the library. Where that cost matters, ask SdlLibrary::Opened first.
Uint32 SDLCALL SDL_WasInit(Uint32 flags) {
    return engine::Sdl().SDL_WasInit(flags);
}
}
