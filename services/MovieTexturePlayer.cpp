/*
 * Stops the audio source on start, before any playback that playOnStart asks for.
 */
#include "services/MovieTexturePlayer.h"

#include "engine/audio/AudioSource.h"

void MovieTexturePlayer::Start() {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    if (engine::AudioSource* source = audioSource.Get()) source->Stop();
    if (playOnStart) Play();
}
