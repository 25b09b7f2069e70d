#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

// A behaviour attached to a GameObject. The engine calls these, always on the main thread:
//
//   Awake         once, when the component exists and its object is first active in the hierarchy.
//                 Components made by a scene builder are woken after the whole scene is built, in creation
//                 order, so Awake may look up any object of the scene.
//   OnEnable      after Awake, and every time the component or its object becomes enabled/active again.
//   Start         once, before the component's first FixedUpdate or Update (at the start of the next frame
//                 for components made during a frame).
//   FixedUpdate   every physics step (Time::deltaTime is then Time::fixedDeltaTime); 0..n per frame.
//   OnTriggerEnter / OnTriggerExit   after the physics step that saw the overlap begin or end.
//   Update        once per frame, after the physics steps.
//   (routines and tweens advance here)
//   LateUpdate    once per frame, after every Update and the routines.
//   OnDisable     when the component or its object is disabled, and before OnDestroy.
//   OnDestroy     when the component or its object is destroyed; Destroy takes effect at the end of the frame.
//
// Frame order: input, Start of new components, physics steps (FixedUpdate, triggers), Update, routines and
// tweens, LateUpdate, deferred destroys, pending scene load, drawing.
//
// Deactivating an object disables its components and stops their routines. Inside any callback it is safe to
// create, destroy, enable or disable objects and components and to request a scene load.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

    // The per-frame callbacks a type declares, so the frame loop passes over the rest.
    enum Phase : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllPhases = 7 };

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    bool IsEnabled() const { return enabled_; }
    // Destroyed, or asked to be and waiting for the frame's end.
    bool IsDestroyed() const { return destroyed_; }
    void SetEnabled(bool enabled);
    // Enabled, awake and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Routines: timed sequences owned by this component (see Routine.h).
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    // Calls fn after delay seconds of game time; repeating calls every period seconds after the first.
    // Invokes carry on while the component is disabled and stop only with CancelInvoke or destruction.
    RoutineHandle Invoke(std::function<void()> fn, float delay, std::string name = {});
    RoutineHandle InvokeRepeating(std::function<void()> fn, float delay, float period, std::string name = {});
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    std::uint64_t serial_ = 0;  // creation order, for Start
    std::uint8_t phases_ = kAllPhases;
    bool queuedForStart_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    std::function<std::unique_ptr<Component>(const Component&)> cloner_;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
namespace detail {
// A callback's member pointer still has Component's type when no class below it declares the callback.
template <class Pointer>
constexpr bool Declared(Pointer) {
    return !std::is_same_v<Pointer, void (Component::*)()>;
}

template <class T>
constexpr std::uint8_t PhasesOf() {
    return (Declared(&T::FixedUpdate) ? Component::kFixedUpdate : 0) |
           (Declared(&T::Update) ? Component::kUpdate : 0) | (Declared(&T::LateUpdate) ? Component::kLateUpdate : 0);
}
}  // namespace detail

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
}  // namespace engine
