/*
 * Shows the chosen character's model on the map and eases it towards the focused level's button.
 * `Start` hangs the model under this object once; from then on `LateUpdate` asks `Target` for the
 * place and moves this object, which carries the model along. While there is no valid button it
 * stays where it is.
 */
#include "frontend/MapAvatar.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ModelLibrary.h"
#include "frontend/MenuPrincipalManager.h"
#include "progress/PersonalisationInformation.h"

namespace {

// The layer is a field of each object, so the whole model is walked, down to its last children.
void OnLayer(engine::GameObject& go, int layer) {
    go.layer = layer;
    for (engine::Transform* child : go.transform().Children()) OnLayer(*child->gameObject(), layer);
}

}  // namespace

void MapAvatar::Start() {
    // Kept when the container or its component is missing.
    std::string character = "Rufus";
    if (engine::GameObject* container = engine::GameObject::Find("InformationContainer"))
        if (auto* info = container->GetComponent<PersonalisationInformation>())
            character = info->_playerSelectedPath;
    engine::GameObject* model = engine::ModelLibrary::Instantiate("Characters/" + character, &transform());
    if (!model) return;
    model->transform().SetLocalScale(scale);
    model->transform().SetLocalEulerAngles({0.0f, 160.0f, 0.0f});
    OnLayer(*model, gameObject()->layer);
    if (auto* animator = model->GetComponentInChildren<engine::Animator>(true)) animator->Play("rufus_idle");
}

// Returns false and leaves `at` untouched without a map, buttons or a parent, or when
// `levelNumber` is out of range: with 10 buttons, 0 to 9 are valid.
bool MapAvatar::Target(glm::vec3& at) const {
    MenuPrincipalManager* map = menu.Get();
    engine::GameObject* buttons = map ? map->boutonsLevels.Get() : nullptr;
    engine::Transform* parent = transform().Parent();
    if (!buttons || !parent || map->levelNumber < 0 || map->levelNumber >= buttons->transform().ChildCount())
        return false;
    const glm::vec3 world = buttons->transform().GetChild(map->levelNumber)->Position();
    // The offset is added after the conversion, so it counts in the parent's units, the same space
    // as the local position set below.
    at = parent->InverseTransformPoint(world) + offset;
    return true;
}

void MapAvatar::LateUpdate() {
    glm::vec3 at;
    if (!Target(at)) return;
    // The first valid target is taken at once, otherwise the avatar would walk in from wherever it
    // was created.
    if (!_placed) {
        transform().SetLocalPosition(at);
        _placed = true;
        return;
    }
    // Walks over rather than jumps: a level or two a second.
    const glm::vec3 from = transform().LocalPosition();
    // At 60 frames a second t is 0.1, a tenth of the remaining way, so the walk slows as it
    // arrives. The cap makes a frame longer than a sixth of a second land on the target instead of
    // past it.
    const float t = std::min(1.0f, engine::Time::deltaTime * 6.0f);
    transform().SetLocalPosition(glm::mix(from, at, t));
}
