/*
 * Hands a web address to SDL once it has passed two gates, the scheme and the video driver, and
 * logs each refusal or failure before answering false.
 */
#include "engine/platform/Address.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/SdlLibrary.h"

namespace engine {

bool Address::Open(const std::string& address) {
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) {
        Log::Warning("Not an address to open: " + address);
        return false;
    }
    // Opened() is asked first, so SDL_WasInit is not called when it answers false. Without video
    // the driver stays null and the address is refused below.
    const bool video = SdlLibrary::Opened() && SDL_WasInit(SDL_INIT_VIDEO);
    const char* driver = video ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        Log::Info("Not opened without a window: " + address);
        return false;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Warning(std::string("Could not open ") + address + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
