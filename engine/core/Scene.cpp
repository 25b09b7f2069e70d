/*
 * Owns a scene's objects in creation order, links new ones to their parents and finds them by name
 * or path. Take, TakeAll and Give let the Engine move ownership out of and into a scene. They
 * leave Transform links as they are, so parent and child pointers are the caller's concern.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

// Members go in reverse order of declaration, so the systems are destroyed before the objects.
Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> go(new GameObject(this, std::move(name)));
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    if (parent) {
        // Both directions are linked here, without SetParent, so the local pose is left as
        // constructed.
        raw->transform().parent_ = parent;
        parent->children_.push_back(&raw->transform());
    }
    return raw;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (!go->transform().Parent()) roots.push_back(go.get());
    return roots;
}

GameObject* Scene::Find(std::string_view nameOrPath, bool includeInactive) const {
    auto usable = [includeInactive](const GameObject* go) {
        return !go->IsDestroyed() && (includeInactive || go->ActiveInHierarchy());
    };
    const auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        // An unusable match does not end the search; a later object of the same name can still be
        // returned.
        for (const auto& go : objects_)
            if (go->name == nameOrPath && usable(go.get())) return go.get();
        return nullptr;
    }
    // "UI Root/HUD" splits into "UI Root" and "HUD"; deeper parts stay in rest for
    // Transform::Find.
    std::string_view rootName = nameOrPath.substr(0, slash);
    std::string_view rest = nameOrPath.substr(slash + 1);
    for (const auto& go : objects_) {
        if (go->transform().Parent() || go->name != rootName) continue;
        if (Transform* t = go->transform().Find(rest); t && usable(t->gameObject())) return t->gameObject();
    }
    // A path may also start below the roots: "EndLevelUI/ObjectivesPanel" under "UI Root".
    for (const auto& go : objects_) {
        if (!go->transform().Parent() || go->name != rootName) continue;
        if (Transform* t = go->transform().Find(rest); t && usable(t->gameObject())) return t->gameObject();
    }
    return nullptr;
}

std::unique_ptr<GameObject> Scene::Take(GameObject* go) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [go](auto& p) { return p.get() == go; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    objects_.erase(it);
    return owned;
}

std::vector<std::unique_ptr<GameObject>> Scene::TakeAll(const std::vector<GameObject*>& gos) {
    std::unordered_map<const GameObject*, std::size_t> at;
    at.reserve(gos.size());
    // For a pointer listed twice, emplace keeps the first index and the later result stays null.
    for (std::size_t i = 0; i < gos.size(); ++i) at.emplace(gos[i], i);
    std::vector<std::unique_ptr<GameObject>> taken(gos.size());
    std::size_t kept = 0;
    // Closes the gaps in the same pass, keeping the order: taking B from A B C D moves C to slot 1
    // and D to slot 2, and the resize to 3 drops only an emptied slot.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (auto it = at.find(objects_[i].get()); it != at.end())
            taken[it->second] = std::move(objects_[i]);
        else if (kept++ != i)
            objects_[kept - 1] = std::move(objects_[i]);
    }
    objects_.resize(kept);
    return taken;
}

void Scene::Give(std::unique_ptr<GameObject> go) {
    objects_.push_back(std::move(go));
}

}  // namespace engine
