/*
 * Finds scene objects by name and takes small null-tolerant steps on them: switching them on or
 * off, scaling them and spawning copies. Lookup goes through the current Engine, whose active
 * scene hides a same-named object in the persistent one. The float scale overloads widen to a
 * vector and pass on to the vector ones.
 */
#include "engine/core/Lookup.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject* FindAnywhere(std::string_view nameOrPath) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    if (GameObject* go = engine->ActiveScene().Find(nameOrPath, true)) return go;
    return engine->PersistentScene().Find(nameOrPath, true);
}

void SetActive(GameObject* go, bool active) {
    if (go) go->SetActive(active);
}
void SetActive(Component* c, bool active) {
    if (c) c->gameObject()->SetActive(active);
}
void SetScale(GameObject* go, float scale) { SetScale(go, glm::vec3(scale)); }
void SetScale(GameObject* go, const glm::vec3& scale) {
    if (go) go->transform().SetLocalScale(scale);
}
void SetScale(Component* c, float scale) { SetScale(c, glm::vec3(scale)); }
void SetScale(Component* c, const glm::vec3& scale) {
    if (c) c->transform().SetLocalScale(scale);
}

GameObject* Spawn(const GameObject* original, Transform* parent, const glm::vec3& localPosition, float lifetime) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(*original, parent);
    copy->transform().SetLocalPosition(localPosition);
    // Wakes the copy even when the original is kept inactive as a template.
    copy->SetActive(true);
    if (lifetime > 0.0f) Destroy(copy, lifetime);
    return copy;
}

}  // namespace engine
