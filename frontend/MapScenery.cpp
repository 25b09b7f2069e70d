/*
 * Copies the map's world position, rotation and scale onto this object in each LateUpdate, then
 * switches the level button panels by their distance from the screen's centre.
 */
#include "frontend/MapScenery.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIRoot.h"

void MapScenery::Follow() {
    engine::GameObject* target = map.Get();
    if (!target) return;
    const engine::Transform& t = target->transform();
    transform().SetPosition(t.Position());
    transform().SetRotation(t.Rotation());
    transform().SetLocalScale(t.LossyScale());
    // The interface's world unit is half the screen's height, centred on the screen.
    const float reach = engine::ui::UIRoot::Aspect() + margin;
    for (const auto& weak : buttonPanels)
        if (engine::ui::Panel* panel = weak.Get()) {
            // With an aspect of 1.78 and the default margin, the limit is 2.28.
            const bool near = std::abs(panel->transform().Position().x) < reach;
            if (panel->IsEnabled() != near) panel->SetEnabled(near);
        }
}
