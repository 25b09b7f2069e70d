/*
 * Sets up a spawned effect once, on its first enable; enabling it again does not schedule a second
 * removal.
 */
#include "ui/level/autoDestroyParticle.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "progress/PersonalisationInformation.h"

void autoDestroyParticle::OnEnable() {
    if (done_) return;
    done_ = true;
    // Without the container or its settings component, the sound is left playing.
    if (engine::GameObject* container = engine::GameObject::Find("InformationContainer"))
        if (auto* info = container->GetComponent<PersonalisationInformation>();
            info && !info->_enableFXSounds)
            if (auto* source = GetComponent<engine::AudioSource>()) source->Stop();
    engine::Destroy(gameObject(), _timer);
}
