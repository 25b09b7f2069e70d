/*
 * Starts just the first particle system found, and stays silent where no level or sound manager
 * exists.
 */
#include "ui/level/DoParticle.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/SoundManagerIngame.h"
#include "level/R.h"

void DoParticle::EndTween() {
    auto systems = gameObject()->GetComponentsInChildren<engine::ParticleSystem>();
    if (!systems.empty()) systems.front()->Play();
    if (R::get)
        if (SoundManagerIngame* sound = R::get->_soundManager.Get()) sound->PlaySound(sound->_starExplosion);
}
