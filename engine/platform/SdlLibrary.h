#pragma once

#include <SDL.h>

#include "engine/platform/SharedLibrary.h"

namespace engine {

// SDL, opened when it is first called rather than linked: it brings some fifty libraries (display
// servers, sound servers, input, their own dependencies) whose loading and binding a run that opens no
// window (headless) would pay for nothing. The SDL functions the game calls are defined in SdlLibrary.cpp
// and pass the call on to the library, opened by the first of them; calling code stays as it is.
struct SdlLibrary {
#define CUPCAKE_SDL_FUNCTIONS(X)                                                                             \
    X(SDL_ConvertSurfaceFormat)                                                                              \
    X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_FreeSurface)        \
        X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext) X(SDL_GL_GetDrawableSize) X(SDL_GL_MakeCurrent)      \
            X(SDL_GL_SetAttribute) X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) X(                         \
                SDL_GameControllerAddMappingsFromRW) X(SDL_GameControllerClose) X(SDL_GameControllerGetType) \
                X(SDL_GameControllerName) X(SDL_GameControllerOpen) X(SDL_GetCurrentAudioDriver)             \
                    X(SDL_GetCurrentDisplayMode) X(SDL_GetCurrentVideoDriver) X(SDL_GetError)                \
                        X(SDL_GetKeyFromScancode) X(SDL_GetKeyName) X(SDL_GetPerformanceCounter)             \
                            X(SDL_GetPerformanceFrequency) X(SDL_GetScancodeName)                            \
                                X(SDL_GetWindowDisplayIndex) X(SDL_GetWindowFlags) X(SDL_GetWindowFromID)    \
                                    X(SDL_GetWindowSize) X(SDL_InitSubSystem) X(SDL_IsGameController)        \
                                        X(SDL_JoystickGetDeviceInstanceID) X(SDL_LockSurface)                \
                                            X(SDL_NumJoysticks) X(SDL_OpenURL) X(SDL_PollEvent) X(SDL_Quit)  \
                                                X(SDL_QuitSubSystem) X(SDL_RWFromConstMem) X(SDL_ResetHint)  \
                                                    X(SDL_SetHint) X(SDL_SetHintWithPriority)                \
                                                        X(SDL_SetWindowFullscreen) X(SDL_SetWindowIcon)      \
                                                            X(SDL_SetWindowSize) X(SDL_UnlockSurface)        \
                                                                X(SDL_WasInit)
    CUPCAKE_LIBRARY_TABLE(CUPCAKE_SDL_FUNCTIONS)

    // Null (logged once) when the library cannot be opened.
    static const SdlLibrary* Get();
    // The library has been opened: SDL answers from its own state rather than from what it is before
    // anything is started.
    static bool Opened();
};

}  // namespace engine
