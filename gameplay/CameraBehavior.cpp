/*
 * Measures the camera's distance from the player once, in Start, and adds it back onto the
 * player's position in LateUpdate.
 */
#include "gameplay/CameraBehavior.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void CameraBehavior::Start() {
    player = engine::GameObject::Find("Player");
    if (!player) {
        engine::Log::Warning("CameraBehavior: no \"Player\" to follow");
        return;
    }
    offsetCamera = transform().Position() - player->transform().Position();
}

void CameraBehavior::LateUpdate() {
    // Without a player the camera stays where it is.
    if (player) transform().SetPosition(player->transform().Position() + offsetCamera);
}
