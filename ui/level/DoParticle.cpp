#include "ui/level/DoParticle.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/standin/SoundManagerStandIn.h"
#include "level/R.h"

void DoParticle::EndTween() {
    auto systems = gameObject()->GetComponentsInChildren<engine::ParticleSystem>();
    if (!systems.empty()) systems.front()->Play();
    if (R::get)
        if (SoundManagerStandIn* sound = R::get->_soundManager.Get()) sound->PlaySound(sound->_starExplosion);
}
