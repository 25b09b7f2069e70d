/*
 * Finds the door's animator and sound source at each enabling, then uses them when the skater
 * enters. Either may be missing: the other still works and the event is logged.
 */
#include "gameplay/openDoor.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "gameplay/PlayerTrace.h"

void openDoor::OnEnable() {
    animator = GetComponent<engine::Animator>();
    _source = GetComponent<engine::AudioSource>();
}

void openDoor::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Character")) return;
    if (animator) animator->Play("Open");
    if (_source && _clip) _source->PlayOneShot(_clip);
    PlayerTrace::LevelEvent("door", {{"name", gameObject()->name}});
}
