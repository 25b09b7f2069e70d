#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

class TweenManager;

// Owns the scenes, the routines and the tweens, and runs the lifecycle of every component.
// One Engine is current at a time: made by its constructor, cleared by its destructor (tests make a fresh
// one per case).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // One frame of `realSeconds` of unscaled time: Start of new components, physics steps, Update, routines
    // and tweens, LateUpdate, deferred destroys, pending scene load. Input is read before, drawing after.
    void Frame(double realSeconds);
    bool InFrame() const { return inFrame_; }

    // Input read between frames (window events, a timeline's presses) can press a button whose click loads a
    // scene. While an InputScope lives such a load waits and runs as the scope ends, so the button outlives
    // its own click and the load still comes before the next frame.
    class InputScope {
    public:
        explicit InputScope(Engine& engine);
        ~InputScope();
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;

    private:
        Engine& engine_;
    };
    int PhysicsStepsLastFrame() const { return stepsLastFrame_; }
    // How far the clock has run past the last physics step, in steps (0..1): drawing blends stepped poses by it.
    float StepFraction() const;
    // Raised after every physics step (FixedUpdate and the scene systems), for what records stepped state.
    Event<> physicsStepped;
    // Most physics steps one frame may run; extra time is dropped so a slow frame cannot snowball.
    int maxPhysicsStepsPerFrame = 8;

    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }
    RoutineScheduler& Routines() { return routines_; }
    TweenManager& Tweens() { return *tweens_; }

    // Scenes.
    void RegisterScene(const std::string& name, SceneManager::Builder builder);
    bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }
    // Forgets a scene (tests of what a missing scene does).
    void UnregisterScene(const std::string& name) { builders_.erase(name); }
    std::vector<std::string> SceneNames() const;
    bool LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    Event<const std::string&> sceneLoaded;

    // Objects.
    void DontDestroyOnLoad(GameObject* go);
    void Destroy(GameObject* go, float delay = 0.0f);
    void Destroy(Component* component);
    // Removes at once, with OnDisable and OnDestroy; only for tools and tests outside a frame.
    void DestroyImmediate(GameObject* go);
    // A deep copy of original and its children, named "<name>(Clone)", in the active scene.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    // The same as a root object at a world position and rotation, placed before its components wake.
    GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation);

    // Finds active objects in the active scene, then in the persistent one.
    GameObject* Find(std::string_view nameOrPath) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        for (Scene* s : {active_.get(), persistent_.get()})
            for (const auto& go : s->Objects())
                if (go->ActiveInHierarchy() && !go->IsDestroyed())
                    if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }

    // Lifecycle hooks used by GameObject and Component.
    void OnAttached(Component* c);
    void OnActivated(GameObject* go);
    void OnDeactivated(GameObject* go);
    void OnComponentEnabledChanged(Component* c);

private:
    void RunStarts();
    void FixedStep();
    // An entry of an update list: whether its component runs (enabled, started, not destroyed) is kept
    // here, so a pass steps over the others without reading them.
    struct Listed {
        Component* component;
        bool live;
    };
    template <class F>
    void ForEachLive(const std::vector<Listed>& list, F&& f);
    // After a component was enabled, disabled or started: its entries say so.
    void Relist(Component* c);
    void QueueStart(Component* c);
    void ForgetDestroyed();
    void ProcessDestroys();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void Wake(Component* c);
    void Disable(Component* c);
    void PerformLoad(const std::string& name);
    void EndBuilding();
    GameObject* CloneInto(const GameObject& original, Transform* parent, Scene& scene, bool root);

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    RoutineScheduler routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::map<std::string, SceneManager::Builder> builders_;
    // Creation order; a component is on the lists of the callbacks its type declares, destroyed ones leave
    // at once.
    std::vector<Listed> fixedUpdates_;
    std::vector<Listed> updates_;
    std::vector<Listed> lateUpdates_;
    std::vector<Component*> startQueue_;  // enabled and not started yet, in any order
    std::vector<Component*> startBatch_;
    std::uint64_t nextSerial_ = 0;
    std::vector<Weak<GameObject>> pendingDestroy_;
    std::vector<Weak<Component>> pendingComponentDestroy_;
    // Emptied lists kept for the next destroys, so that they allocate nothing.
    std::vector<Weak<GameObject>> destroyingObjects_;
    std::vector<Weak<Component>> destroyingComponents_;
    std::vector<GameObject*> subtree_;
    std::vector<std::pair<double, Weak<GameObject>>> delayedDestroy_;
    std::string pendingLoad_;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
    double stepAccumulator_ = 0.0;
    int stepsLastFrame_ = 0;
    bool inFrame_ = false;
    struct DispatchGuard;
    int dispatchDepth_ = 0;
    int inputDepth_ = 0;
    int building_ = 0;  // >0 while a scene builder runs: lifecycle waits until the scene is complete
    std::vector<Component*> wakeQueue_;
};

// Shortcuts for game code.
inline void Destroy(GameObject* go, float delay = 0.0f) { Engine::Current().Destroy(go, delay); }
inline void Destroy(Component* c) { Engine::Current().Destroy(c); }
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(original, parent);
}
inline GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation) {
    return Engine::Current().Instantiate(original, position, rotation);
}
inline void DontDestroyOnLoad(GameObject* go) { Engine::Current().DontDestroyOnLoad(go); }

}  // namespace engine
