/*
 * Keeps an object's own active flag and tells the current Engine when a change flips the object's
 * effective state, which also depends on its ancestors; attaching components and the static
 * lookups go through that same Engine.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_ || destroyed_) return;
    // Under an inactive parent the flag is only stored: the object was and stays inactive in the
    // hierarchy, so no hook runs.
    const bool parentActive = !transform_.Parent() || transform_.Parent()->gameObject()->ActiveInHierarchy();
    activeSelf_ = active;
    if (!parentActive) return;
    if (active)
        Engine::Current().OnActivated(this);
    else
        Engine::Current().OnDeactivated(this);
}

void GameObject::OnParentChanged(bool wasActive) {
    // Moving between two active parents, or two inactive ones, leaves the effective state as it
    // was and raises no hook.
    const bool now = ActiveInHierarchy();
    if (now == wasActive || destroyed_) return;
    if (now)
        Engine::Current().OnActivated(this);
    else
        Engine::Current().OnDeactivated(this);
}

void GameObject::Attach(std::unique_ptr<Component> c,
                        std::function<std::unique_ptr<Component>(const Component&)> cloner) {
    Component* raw = c.get();
    // Linked and owned before OnAttached, so the engine can already reach the object from the
    // component.
    raw->gameObject_ = this;
    raw->cloner_ = std::move(cloner);
    components_.push_back(std::move(c));
    Engine::Current().OnAttached(raw);
}

bool GameObject::IsDestroyed(const Component* c) { return c->destroyed_; }

GameObject* GameObject::Find(std::string_view nameOrPath) { return Engine::Current().Find(nameOrPath); }

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = Engine::Current().FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return Engine::Current().FindAllWithTag(tag);
}

}  // namespace engine
