#pragma once

#include <string_view>
#include <type_traits>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"

namespace engine {

// The small null-safe steps game code takes on objects it looked up, which may be missing from a scene.

// By name or path ("UI Root/HUD/FillJump"): the active scene first, then the objects that survive loads,
// inactive objects included. Null when there is no engine or no such object.
GameObject* FindAnywhere(std::string_view nameOrPath);

// The first T on the object FindAnywhere finds; null when either is missing.
template <class T>
T* Find(std::string_view nameOrPath) {
    GameObject* go = FindAnywhere(nameOrPath);
    return go ? go->GetComponent<T>() : nullptr;
}

// The first T on a descendant of `parent` by a path of child names, inactive ones included.
template <class T = GameObject>
T* FindBelow(const GameObject* parent, std::string_view path) {
    if (!parent) return nullptr;
    Transform* t = parent->transform().Find(path);
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
        return t->gameObject();
    else
        return t->gameObject()->GetComponent<T>();
}

void SetActive(GameObject* go, bool active);
void SetActive(Component* c, bool active);  // the component's object
void SetScale(GameObject* go, float scale);
void SetScale(GameObject* go, const glm::vec3& scale);
void SetScale(Component* c, float scale);
void SetScale(Component* c, const glm::vec3& scale);

// A copy of `original` under `parent` at a local position, then made active (so its components wake where it
// stands). With a lifetime above 0 it is destroyed that many seconds later. Null when `original` is.
GameObject* Spawn(const GameObject* original, Transform* parent, const glm::vec3& localPosition = glm::vec3(0.0f),
                  float lifetime = 0.0f);

}  // namespace engine
