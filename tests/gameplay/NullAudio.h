#pragma once

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/NullAudioBackend.h"

// The recording back end for one test, outliving the level run declared after it.
struct NullAudio {
    NullAudio() : backend(engine::Audio::OpenNull()) { engine::AudioClips::SetSilent(true); }
    ~NullAudio() { engine::Audio::Close(); }
    engine::NullAudioBackend& backend;

    // What a source was asked to do, as "op clip@delay" (volume and loop settings left out).
    std::vector<std::string> On(const std::string& source) const {
        std::vector<std::string> out;
        for (const engine::AudioCall& c : backend.CallsFor(source)) {
            if (c.op == engine::AudioCall::Op::SetLoop || c.op == engine::AudioCall::Op::SetVolume) continue;
            std::string line = engine::ToString(c.op);
            if (c.op == engine::AudioCall::Op::Play || c.op == engine::AudioCall::Op::PlayOneShot)
                line += " " + c.clip;
            if (c.delaySamples) line += "@" + std::to_string(c.delaySamples);
            out.push_back(line);
        }
        return out;
    }
    // Everything asked to sound (starts and one-shots) on any source.
    int Starts() const {
        int n = 0;
        for (const engine::AudioCall& c : backend.Calls())
            n += c.op == engine::AudioCall::Op::Play || c.op == engine::AudioCall::Op::PlayOneShot;
        return n;
    }
};
