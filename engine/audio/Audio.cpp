#include "engine/audio/Audio.h"

#include "engine/audio/AudioClips.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

NullAudioBackend silent(false);
std::unique_ptr<AudioBackend> opened;
AudioBackend* leftOpen = nullptr;  // at exit; still reachable, so leak checkers know it was left on purpose

}  // namespace

AudioBackend& Audio::Open(Mode mode) {
    Close();
    AudioClips::SetSilent(mode == Mode::Null);  // headless: nobody hears the clips, so none is synthesised
    if (mode == Mode::Null) {
        opened = std::make_unique<NullAudioBackend>(false);  // a long headless run keeps no record
        return *opened;
    }
    std::string error;
    if (auto device = MixerAudioBackend::Open(&error)) {
        opened = std::move(device);
        AudioClips::Preload();  // effects are ready before the first level asks for them
    } else {
        Log::Error("audio: " + error + "; the game goes on without sound");
        opened = std::make_unique<NullAudioBackend>(false);
    }
    return *opened;
}

NullAudioBackend& Audio::OpenNull() {
    auto null = std::make_unique<NullAudioBackend>();
    NullAudioBackend& ref = *null;
    Use(std::move(null));
    return ref;
}

void Audio::Use(std::unique_ptr<AudioBackend> backend) {
    Close();
    opened = std::move(backend);
}

void Audio::Close() {
    opened.reset();
}

bool Audio::LeaveForExit() {
    auto* mixer = dynamic_cast<MixerAudioBackend*>(opened.get());
    if (!mixer) {
        Close();
        return false;
    }
    mixer->Silence();
    leftOpen = opened.release();
    return true;
}

AudioBackend& Audio::Current() {
    return opened ? *opened : static_cast<AudioBackend&>(silent);
}

bool Audio::IsOpen() {
    return opened != nullptr;
}

}  // namespace engine
