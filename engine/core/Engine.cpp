/*
 * Runs the game's frame and the lifecycle of objects, components and scenes. Attached components
 * get a rising serial and an entry in the list of each per-frame callback they declare; waking,
 * starting and disabling switch these entries on and off, and Frame walks the lists in order.
 * Destroy calls made during a frame or a lifecycle pass are queued, and a scene load asked for in
 * a frame waits in a single slot for its end. While building_ is above zero, new components are
 * collected, to be woken together afterwards.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {
Engine* current = nullptr;
// Destroys of at least this many objects take them out of their scene in one pass.
constexpr std::size_t kTakeAllFrom = 16;

// Parents come before their children in out; DestroyNow walks the list backwards and relies on
// that.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->transform().Children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

Engine::Engine()
    : active_(std::make_unique<Scene>("")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      tweens_(std::make_unique<TweenManager>()) {
    assert(current == nullptr && "only one Engine at a time: destroy the previous one first");
    current = this;
}

Engine::~Engine() {
    // Tear down with the lifecycle callbacks, so components can let go of what they hold.
    inFrame_ = false;
    for (Scene* scene : {active_.get(), persistent_.get()}) {
        // Weak handles, because the callbacks of one root may destroy another before its turn.
        std::vector<Weak<GameObject>> roots;
        for (GameObject* go : scene->RootObjects()) roots.emplace_back(go);
        for (auto& w : roots)
            if (GameObject* go = w.Get(); go && !go->destroyed_) DestroyNow(go);
    }
    tweens_.reset();
    // Cleared last, since the callbacks run above may call Current().
    current = nullptr;
}

// Lifecycle passes hold raw component pointers; destruction asked for inside one waits until it ends.
struct Engine::DispatchGuard {
    Engine& engine;
    explicit DispatchGuard(Engine& e) : engine(e) { ++engine.dispatchDepth_; }
    ~DispatchGuard() {
        // When the outermost guard closes outside a frame, no frame's end is coming to run the
        // queued destroys, so they happen here; inside a frame, Frame does it.
        if (--engine.dispatchDepth_ == 0 && !engine.inFrame_) engine.ProcessDestroys();
    }
};

Engine& Engine::Current() {
    assert(current && "no Engine: create one before using objects, scenes or routines");
    return *current;
}

Engine* Engine::TryCurrent() { return current; }

// ---------------------------------------------------------------- lifecycle

void Engine::OnAttached(Component* c) {
    // Serials rise and entries are appended, so the phase lists stay sorted by serial, as the
    // binary search in Relist needs. Entries begin switched off and come alive once the component
    // is enabled and started.
    c->serial_ = ++nextSerial_;
    if (c->phases_ & Component::kFixedUpdate) fixedUpdates_.push_back({c, false});
    if (c->phases_ & Component::kUpdate) updates_.push_back({c, false});
    if (c->phases_ & Component::kLateUpdate) lateUpdates_.push_back({c, false});
    if (building_ > 0) {
        wakeQueue_.push_back(c);
        return;
    }
    if (c->gameObject()->ActiveInHierarchy()) {
        DispatchGuard guard(*this);
        Wake(c);
    }
}

void Engine::Wake(Component* c) {
    if (c->destroyed_) return;
    if (!c->awoken_) {
        // Set before the call, so that a Wake caused by Awake itself, say by switching enabled off
        // and on, does not run Awake twice.
        c->awoken_ = true;
        c->Awake();
    }
    // Awake may have disabled it, deactivated its object or destroyed it.
    if (c->enabled_ && !c->enableCalled_ && !c->destroyed_ && c->gameObject()->ActiveInHierarchy()) {
        c->enableCalled_ = true;
        // The first time, started_ is still false, so the entry stays off until RunStarts; a
        // started component that is enabled again returns to the lists at once.
        Relist(c);
        QueueStart(c);
        c->OnEnable();
    }
}

void Engine::QueueStart(Component* c) {
    if (c->started_ || c->queuedForStart_) return;
    c->queuedForStart_ = true;
    startQueue_.push_back(c);
}

void Engine::Disable(Component* c) {
    if (!c->enableCalled_) return;
    // The flag pairs OnDisable with an earlier OnEnable, and is cleared first so that a nested
    // call from OnDisable returns early.
    c->enableCalled_ = false;
    Relist(c);
    c->OnDisable();
}

void Engine::OnActivated(GameObject* root) {
    if (building_ > 0) return;  // the scene wakes everything once built
    DispatchGuard guard(*this);
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* go : subtree) {
        // A child switched off itself stays asleep, and so does one that an earlier callback in
        // this walk deactivated.
        if (!go->ActiveInHierarchy()) continue;
        // Copied first, since Awake may add components and move the storage being walked; added
        // ones are woken by OnAttached.
        std::vector<Component*> comps;
        for (auto& c : go->Components()) comps.push_back(c.get());
        for (Component* c : comps) Wake(c);
    }
}

void Engine::OnDeactivated(GameObject* root) {
    DispatchGuard guard(*this);
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* go : subtree) {
        std::vector<Component*> comps;
        for (auto& c : go->Components()) comps.push_back(c.get());
        for (Component* c : comps) {
            if (c->enableCalled_) {
                Disable(c);
                // Passing false leaves invokes running, as StopAllCoroutines does. Disabling a
                // single component does not come this way, so its coroutines go on.
                routines_.StopAll(c, false);
            }
        }
    }
}

void Engine::OnComponentEnabledChanged(Component* c) {
    // The changed flag is enough here: Wake reads enabled_ when the object is activated or the
    // building ends.
    if (building_ > 0 || !c->gameObject()->ActiveInHierarchy()) return;
    DispatchGuard guard(*this);
    if (c->enabled_)
        Wake(c);
    else
        Disable(c);
}

template <class F>
void Engine::ForEachLive(const std::vector<Listed>& list, F&& f) {
    const std::size_t count = list.size();  // components made during the pass wait for the next
    // Indexed, because a callback may attach components and move the list's storage. live is read
    // right before the call, so a component disabled earlier in the pass is passed over.
    for (std::size_t i = 0; i < count; ++i)
        if (list[i].live) f(list[i].component);
}

void Engine::Relist(Component* c) {
    const bool live = !c->destroyed_ && c->enableCalled_ && c->started_;
    const auto bySerial = [](const Listed& e, std::uint64_t serial) { return e.component->serial_ < serial; };
    for (std::vector<Listed>* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
        // A component without this phase has no entry, and the search then lands on a neighbour:
        // with serials 3, 7 and 9 listed, 8 finds 9, whose component differs, and nothing is
        // changed.
        const auto it = std::lower_bound(list->begin(), list->end(), c->serial_, bySerial);
        if (it != list->end() && it->component == c) it->live = live;
    }
}

// In creation order, as a scan of every component would: one queued during the pass starts in it when it
// was made after the component whose Start queued it, and waits for the next pass otherwise.
void Engine::RunStarts() {
    if (startQueue_.empty()) return;
    const auto bySerial = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
    std::vector<Component*>& batch = startBatch_;
    batch.swap(startQueue_);
    // The queue is in order of enabling, which differs from creation order when an older object is
    // activated late.
    std::sort(batch.begin(), batch.end(), bySerial);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        c->queuedForStart_ = false;
        // One disabled meanwhile is dropped; its next Wake can queue it again, as queuedForStart_
        // is already cleared.
        if (c->destroyed_ || c->started_ || !c->enableCalled_) continue;
        c->started_ = true;
        Relist(c);
        c->Start();
        if (startQueue_.empty()) continue;
        // Later ones join this pass in order; earlier ones stay queued.
        auto later = std::partition(startQueue_.begin(), startQueue_.end(),
                                    [c](const Component* q) { return q->serial_ < c->serial_; });
        // If serial 5 queues 3 and 8, 3 waits in startQueue_ and 8 is inserted after the current
        // position. The search starts at i + 1, so what already ran is not disturbed, and the
        // place is found anew for the next one since insert may move the storage.
        for (auto it = later; it != startQueue_.end(); ++it) {
            auto at = std::upper_bound(batch.begin() + static_cast<std::ptrdiff_t>(i) + 1, batch.end(), *it,
                                       bySerial);
            (*it)->queuedForStart_ = true;
            batch.insert(at, *it);
        }
        startQueue_.erase(later, startQueue_.end());
    }
    batch.clear();
}

void Engine::FixedStep() {
    Time::inFixedStep = true;
    Time::fixedTime += Time::fixedDeltaTime;
    // Callbacks within a step see the step's values in deltaTime and time. Both are put back
    // before physicsStepped is raised, so its listeners see the frame's values.
    const float frameDelta = Time::deltaTime;
    const float frameTime = Time::time;
    Time::deltaTime = Time::fixedDeltaTime;
    Time::time = Time::fixedTime;
    ForEachLive(fixedUpdates_, [](Component* c) { c->FixedUpdate(); });
    for (Scene* scene : {persistent_.get(), active_.get()})
        for (auto& system : scene->Systems()) system->PhysicsStep();
    Time::deltaTime = frameDelta;
    Time::time = frameTime;
    Time::inFixedStep = false;
    physicsStepped.Invoke();
}

// How far the leftover time reaches into the next step: 0.005 s left of a 0.02 s step gives 0.25.
float Engine::StepFraction() const {
    const double fixed = Time::fixedDeltaTime;
    if (fixed <= 0.0) return 0.0f;
    return static_cast<float>(std::clamp(stepAccumulator_ / fixed, 0.0, 1.0));
}

void Engine::Frame(double realSeconds) {
    inFrame_ = true;
    const double unscaled = std::min<double>(std::max(realSeconds, 0.0), Time::maximumDeltaTime);
    const double scaled = unscaled * Time::timeScale;
    ++Time::frameCount;
    Time::unscaledDeltaTime = static_cast<float>(unscaled);
    Time::unscaledDeltaTimeAsDouble = unscaled;
    Time::deltaTime = static_cast<float>(scaled);
    Time::unscaledTimeAsDouble += unscaled;
    Time::timeAsDouble += scaled;
    // The float times are derived from the double sums; adding small deltas to a large float would
    // lose precision.
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
    Time::time = static_cast<float>(Time::timeAsDouble);
    Time::realtimeSinceStartup = Time::unscaledTime;

    RunStarts();

    // Physics steps from an accumulator of scaled time; a tolerance keeps 0.02 s frames at one step each.
    stepAccumulator_ += scaled;
    stepsLastFrame_ = 0;
    const double fixed = Time::fixedDeltaTime;
    // A scaled frame of 0.05 s with 0.02 s steps runs two and carries 0.01 s over, so the next
    // such frame runs three, unless the step limit cuts in.
    while (fixed > 0.0 && stepAccumulator_ + 1e-9 >= fixed) {
        if (stepsLastFrame_ >= maxPhysicsStepsPerFrame) {
            // At the limit the backlog is dropped, or slow frames would leave ever more steps to
            // catch up on.
            stepAccumulator_ = 0.0;
            break;
        }
        stepAccumulator_ -= fixed;
        FixedStep();
        ++stepsLastFrame_;
    }
    // The tolerance lets a step take slightly more time than was there.
    if (stepAccumulator_ < 0.0) stepAccumulator_ = 0.0;

    // A second pass, for components made or enabled during the physics steps: Start has to come
    // before their first Update.
    RunStarts();
    ForEachLive(updates_, [](Component* c) { c->Update(); });
    routines_.Tick();
    tweens_->Tick(static_cast<float>(scaled), static_cast<float>(unscaled));
    ForEachLive(lateUpdates_, [](Component* c) { c->LateUpdate(); });

    // Deadlines are in scaled time, so they come no nearer while timeScale is 0. inFrame_ is still
    // set, so Destroy just queues here and runs no callback that could change this list during the
    // walk.
    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
        if (Time::timeAsDouble + 1e-7 >= it->first) {
            if (GameObject* go = it->second.Get()) Destroy(go);
            it = delayedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
    ProcessDestroys();

    for (auto& op : asyncLoads_) op->progress = std::max(op->progress, 0.9f);
    inFrame_ = false;

    if (!pendingLoad_.empty()) {
        std::string name = std::exchange(pendingLoad_, {});
        PerformLoad(name);
    }
}

// ---------------------------------------------------------------- destruction

void Engine::Destroy(GameObject* go, float delay) {
    if (!go || go->destroyed_) return;
    if (delay > 0.0f) {
        delayedDestroy_.emplace_back(Time::timeAsDouble + delay, Weak<GameObject>(go));
        return;
    }
    if (!inFrame_ && dispatchDepth_ == 0) {
        DestroyNow(go);
        return;
    }
    // An object asked for twice is listed twice; ProcessDestroys skips the second entry.
    pendingDestroy_.emplace_back(go);
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    if (!inFrame_ && dispatchDepth_ == 0) {
        DestroyComponentNow(c);
        return;
    }
    pendingComponentDestroy_.emplace_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
    if (go && !go->destroyed_) DestroyNow(go);
}

void Engine::ProcessDestroys() {
    // Destroy callbacks may destroy more; keep going until nothing is pending.
    // The lists trade places with emptied ones kept from before, so a frame's destroys allocate nothing.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Weak<Component>> comps = std::move(destroyingComponents_);
        // Callbacks may add to the pending list while comps is walked, so the two must be separate
        // vectors.
        comps.swap(pendingComponentDestroy_);
        for (auto& w : comps)
            if (Component* c = w.Get()) DestroyComponentNow(c);
        comps.clear();
        destroyingComponents_ = std::move(comps);
        std::vector<Weak<GameObject>> objects = std::move(destroyingObjects_);
        objects.swap(pendingDestroy_);
        for (auto& w : objects)
            if (GameObject* go = w.Get(); go && !go->destroyed_) DestroyNow(go);
        objects.clear();
        destroyingObjects_ = std::move(objects);
    }
}

// Before the memory goes: the lists hold raw pointers.
void Engine::ForgetDestroyed() {
    // Reads the components, so destroyed_ must be set and the memory still there when this runs.
    // Both erasures keep the order that Relist searches by.
    const auto gone = [](const Component* c) { return c->destroyed_; };
    for (std::vector<Listed>* list : {&fixedUpdates_, &updates_, &lateUpdates_})
        std::erase_if(*list, [&gone](const Listed& e) { return gone(e.component); });
    for (std::vector<Component*>* list : {&startQueue_, &wakeQueue_})
        list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    Disable(c);
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    routines_.StopEverything(c);
    GameObject* go = c->gameObject();
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Keeps the component alive until the block ends, as ForgetDestroyed still reads it after
        // it has left its object's list.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        ForgetDestroyed();
    }
}

void Engine::DestroyNow(GameObject* root) {
    DispatchGuard guard(*this);
    std::vector<GameObject*> subtree = std::move(subtree_);  // kept between destroys; empty if one runs
    subtree.clear();
    CollectSubtree(root, subtree);
    // Marked before the callbacks run, so a Destroy from one of them on a member of the subtree is
    // ignored.
    for (GameObject* go : subtree) go->destroyed_ = true;
    for (GameObject* go : subtree) {
        for (auto& c : go->components_) Disable(c.get());
    }
    // A separate loop, so OnDisable has run across the subtree before the first OnDestroy.
    for (GameObject* go : subtree) {
        for (auto& c : go->components_) {
            Component* comp = c.get();
            if (comp->awoken_ && !comp->destroyed_) comp->OnDestroy();
            comp->destroyed_ = true;
            routines_.StopEverything(comp);
        }
    }
    ForgetDestroyed();
    root->transform_.Detach();
    // Children first, so no object outlives its parent's storage. A large subtree of one scene (a scene
    // torn down) leaves the scene's list in one pass rather than by a search for each object.
    Scene* scene = root->scene_;
    // TakeAll has to return the objects in subtree order, since taken[i] is paired with subtree[i]
    // below.
    const bool oneScene =
        subtree.size() >= kTakeAllFrom &&
        std::all_of(subtree.begin(), subtree.end(), [scene](GameObject* go) { return go->scene_ == scene; });
    std::vector<std::unique_ptr<GameObject>> taken;
    if (oneScene) taken = scene->TakeAll(subtree);
    for (std::size_t i = subtree.size(); i-- > 0;) {
        GameObject* go = subtree[i];
        std::unique_ptr<GameObject> owned = oneScene ? std::move(taken[i]) : go->scene_->Take(go);
        // The collected children were freed in earlier turns, so their pointers are cleared, not
        // followed; the object itself goes at the end of this turn.
        go->transform_.children_.clear();
        go->transform_.parent_ = nullptr;
    }
    subtree.clear();
    subtree_ = std::move(subtree);
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneManager::Builder builder) {
    builders_[name] = std::move(builder);
}

std::vector<std::string> Engine::SceneNames() const {
    std::vector<std::string> names;
    for (auto& [name, b] : builders_) names.push_back(name);
    return names;
}

bool Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
        return false;
    }
    if (inFrame_ || inputDepth_ > 0) {
        // There is one slot, so of two requests in a frame the later wins. The true returned below
        // then means accepted, not loaded.
        pendingLoad_ = name;
    } else {
        PerformLoad(name);
    }
    return true;
}

Engine::InputScope::InputScope(Engine& engine) : engine_(engine) { ++engine_.inputDepth_; }

Engine::InputScope::~InputScope() {
    // The outermost scope carries out the load asked for during input; inside a frame it is left
    // to Frame.
    if (--engine_.inputDepth_ > 0 || engine_.inFrame_ || engine_.pendingLoad_.empty()) return;
    engine_.PerformLoad(std::exchange(engine_.pendingLoad_, {}));
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
        return op;  // never completes, as a load that cannot start
    }
    op->progress = 0.1f;
    asyncLoads_.push_back(op);
    // The load happens at the end of the second frame after the request, so one frame with the loading
    // screen is drawn at least.
    const int requestFrame = Time::frameCount;
    std::weak_ptr<AsyncOperation> weak = op;
    // The lambda captures nothing and takes parameters instead, because they are kept in the
    // coroutine's frame, while captures would die with the temporary lambda. The null owner ties
    // the routine to no component.
    routines_.Start(nullptr, [](Engine* self, std::weak_ptr<AsyncOperation> w, int frame) -> Routine {
        // Asked for in frame 10, the wait ends in frame 12.
        co_await WaitUntil([frame] { return Time::frameCount > frame + 1; });
        if (auto o = w.lock()) {
            // A load of the same scene may have completed the operation in the meantime.
            if (!o->isDone) self->pendingLoad_ = o->sceneName;
        }
    }(this, weak, requestFrame));
    return op;
}

void Engine::PerformLoad(const std::string& name) {
    auto builder = builders_.find(name);
    if (builder == builders_.end()) return;

    // Roots of the active scene alone, so what DontDestroyOnLoad moved stays.
    std::vector<Weak<GameObject>> roots;
    for (GameObject* go : active_->RootObjects()) roots.emplace_back(go);
    for (auto& w : roots)
        if (GameObject* go = w.Get(); go && !go->destroyed_) DestroyNow(go);
    ProcessDestroys();
    tweens_->RemoveDeadTargets();

    active_ = std::make_unique<Scene>(name);
    // A scene's physics steps fall at the same moments whatever the scene before left over, so a run
    // recorded from a scene's first frame replays the same on its own.
    stepAccumulator_ = 0.0;
    ++building_;
    builder->second(*active_);
    // Wakes the scene, so the sceneLoaded listeners below run after Awake and OnEnable but before
    // Start, which waits for the next frame.
    EndBuilding();

    // Taken out of asyncLoads_ before the listeners run, since one may ask for another load and
    // change that list. Operations are matched by scene name, so a plain LoadScene completes them
    // too.
    std::vector<std::shared_ptr<AsyncOperation>> done;
    for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
        if ((*it)->sceneName == name) {
            done.push_back(*it);
            it = asyncLoads_.erase(it);
        } else {
            ++it;
        }
    }
    // One line a load: what a run went through reads from its log.
    Log::Info("Scene \"" + name + "\" loaded");
    sceneLoaded.Invoke(name);
    for (auto& op : done) {
        op->progress = 1.0f;
        op->isDone = true;
        op->completed.Invoke();
    }
}

void Engine::EndBuilding() {
    // Inside an outer build, such as Instantiate called by a scene builder, waking is left to the
    // outermost end.
    if (--building_ > 0) return;
    DispatchGuard guard(*this);
    // Taken whole, so that an Instantiate within Awake fills and wakes a queue of its own.
    std::vector<Component*> queue = std::exchange(wakeQueue_, {});
    for (Component* c : queue)
        if (!c->destroyed_ && c->gameObject()->ActiveInHierarchy()) Wake(c);
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The whole tree moves, even when a child was passed, so that parent and children stay in one
    // scene.
    go = go->transform().Root()->gameObject();
    if (go->scene_ == persistent_.get()) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* member : subtree) {
        Scene* from = member->scene_;
        persistent_->Give(from->Take(member));
        member->scene_ = persistent_.get();
    }
}

// ---------------------------------------------------------------- lookups and copies

GameObject* Engine::Find(std::string_view nameOrPath) const {
    if (GameObject* go = active_->Find(nameOrPath)) return go;
    return persistent_->Find(nameOrPath);
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (Scene* s : {active_.get(), persistent_.get()})
        for (const auto& go : s->Objects())
            if (go->tag == tag && go->ActiveInHierarchy() && !go->destroyed_) out.push_back(go.get());
    return out;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    ++building_;
    GameObject* copy = CloneInto(original, parent, *active_, true);
    // CloneInto copied the local pose, which without the old parent would put the copy elsewhere:
    // a child at 1 under an unrotated, unscaled parent at 5 has to land at 6.
    if (!parent) {
        copy->transform().SetPosition(original.transform().Position());
        copy->transform().SetRotation(original.transform().Rotation());
    }
    EndBuilding();
    return copy;
}

GameObject* Engine::Instantiate(const GameObject& original, const glm::vec3& position,
                                const glm::quat& rotation) {
    // Held up until the pose is set, so Awake sees the given position and rotation.
    ++building_;
    GameObject* copy = CloneInto(original, nullptr, *active_, true);
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    EndBuilding();
    return copy;
}

GameObject* Engine::CloneInto(const GameObject& original, Transform* parent, Scene& scene, bool root) {
    // A parent decides the scene, so a copy made under a persistent object persists too.
    Scene& target = parent ? *parent->gameObject()->scene() : scene;
    GameObject* copy = target.CreateObject(root ? original.name + "(Clone)" : original.name, parent);
    copy->tag = original.tag;
    copy->layer = original.layer;
    copy->activeSelf_ = original.activeSelf_;
    Transform& t = copy->transform();
    t.SetLocalPosition(original.transform().LocalPosition());
    t.SetLocalRotation(original.transform().LocalRotation());
    t.SetLocalScale(original.transform().LocalScale());
    for (const auto& c : original.components_) {
        if (c->destroyed_) continue;
        if (!c->cloner_) {
            Log::Warning("Instantiate: a component of '" + original.name + "' cannot be copied; left out");
            continue;
        }
        auto clone = c->cloner_(*c);
        // Of its own fields, Component's copy constructor carries over just enabled_, so the
        // lifecycle flags start afresh while the cloner and phases are set by hand. phases_ must
        // be in place before OnAttached picks the lists by it.
        clone->cloner_ = c->cloner_;
        clone->phases_ = c->phases_;
        copy->Attach(std::move(clone), c->cloner_);
    }
    // The new transform becomes the parent, which rebuilds the hierarchy level by level; children
    // keep their names without the suffix.
    for (Transform* child : original.transform().Children())
        CloneInto(*child->gameObject(), &t, target, false);
    return copy;
}

}  // namespace engine
