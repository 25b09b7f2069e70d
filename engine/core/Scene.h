#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A per-scene service that takes part in the frame (the collision world, for instance).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // After every FixedUpdate of a physics step: the world's own step, trigger events.
    virtual void PhysicsStep() {}
};

// The objects of one loaded scene, in creation order. The engine also keeps a scene of the objects that
// survive loads.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return name_; }

    // A new object, active, at the parent's origin (or the world's).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    GameObject* CreateObject(std::string name, GameObject* parent) {
        return CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
    }

    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    std::vector<GameObject*> RootObjects() const;
    // By name or by a path of names ("UI Root/HUD"): a path is tried from the roots first, then from any
    // object of its first name. Active objects only unless includeInactive.
    GameObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;

    template <class T, class... Args>
    T* AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = system.get();
        systems_[std::type_index(typeid(T))] = raw;
        systemOrder_.push_back(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second);
    }
    const std::vector<std::unique_ptr<SceneSystem>>& Systems() const { return systemOrder_; }

private:
    friend class Engine;
    std::unique_ptr<GameObject> Take(GameObject* go);
    // Takes all of `gos` out in one pass (the i-th result is gos[i], null when not here), for large
    // destroys that would otherwise search the objects once each.
    std::vector<std::unique_ptr<GameObject>> TakeAll(const std::vector<GameObject*>& gos);
    void Give(std::unique_ptr<GameObject> go);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<std::type_index, SceneSystem*> systems_;
    std::vector<std::unique_ptr<SceneSystem>> systemOrder_;
};

}  // namespace engine
