/*
 * Runs one state machine per controller layer and turns the result into bone transforms. Each
 * Advance moves the layer clocks, starts at most one transition per layer and samples or fades
 * that layer's pose; ApplyPose then stacks the layers and writes the bones. Parameter setters only
 * write values_, which the transitions read through pointers on the next Advance. Play, CrossFade
 * and Advance call EnsureStarted first, because it builds the slots, bones, layers and transition
 * lists that the rest indexes unchecked.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Depth first: a child's whole subtree is searched before its next sibling, so among equal names
// the first met on that walk wins. The root itself is not tested, which is why "." is handled by
// the caller.
Transform* FindDeep(Transform& root, const std::string& name) {
    for (Transform* child : root.Children()) {
        if (child->gameObject()->name == name) return child;
        if (Transform* t = FindDeep(*child, name)) return t;
    }
    return nullptr;
}
}  // namespace

// slots_ and transitions_ are left out on purpose of this list: they hold pointers into the
// source's values_. With slotsFor_ null, EnsureStarted rebuilds them against the copy's own map,
// while the copied layers_ let it carry on in the same state and time.
Animator::Animator(const Animator& o)
    : Component(o), controller(o.controller), speed(o.speed), layers_(o.layers_), values_(o.values_) {
    // The copy poses the copied bones: same names and rest poses, found again under the new object.
    bound_ = o.bound_;
    // A filled trackBones_ tells EnsureStarted that the rest poses are already known, so it only
    // looks up the objects.
    trackBones_ = o.trackBones_;
    for (const Bone& b : o.bones_) bones_.push_back({b.name, nullptr, b.rest});
}

// On failure the old controller stays and keeps playing.
bool Animator::SetController(const std::string& name) {
    auto c = AnimatorController::Load(name);
    if (!c) return false;
    controller = c;
    // Forces a new binding even when Load hands back the same cached controller, so the layers
    // restart in their default states. Parameter values survive.
    bound_ = nullptr;
    return true;
}

// Without a controller this does nothing, and a later Play, CrossFade or Advance binds instead.
void Animator::Awake() {
    EnsureStarted();
}

void Animator::Update() {
    Advance(Time::deltaTime * speed);
}

// Clearing bound_ also drops the layers, so every layer starts again in its default state;
// parameters keep their values.
void Animator::Rebind() {
    bones_.clear();
    trackBones_.clear();
    bound_ = nullptr;
    EnsureStarted();
}

// Cheap to call repeatedly, as each stage has its own guard: slotsFor_ for parameters and
// transitions, bound_ for bones and layers, resolved_ for the objects. A copied animator passes
// the bound_ test but fails the other two, so it keeps its layers and redoes the rest.
void Animator::EnsureStarted() {
    if (!controller || !gameObject()) return;
    if (slotsFor_ != controller) {
        // Map nodes stay put, so pointers to them hold while values_ lives.
        slotsFor_ = controller;
        slots_.clear();
        // The order matches parameterNames, so a condition's slot indexes this list directly.
        // operator[] adds a missing parameter as 0 and keeps a value set before the controller
        // was.
        for (const std::string& name : controller->parameterNames) slots_.push_back(&values_[name]);
        // Must follow the filling of slots_, since the gates are copied from it.
        IndexTransitions();
    }
    if (bound_ != controller) {
        bound_ = controller;
        bones_.clear();
        trackBones_.clear();
        // An empty list fails the size test further down, so the layers are reset even if the new
        // controller has just as many.
        layers_.clear();
        resolved_ = false;
    }
    if (!resolved_) {
        // Bind: one bone per distinct track name across the controller's clips.
        resolved_ = true;
        // Only a first binding may read the rest pose from the transforms. The bones of a copy may
        // already be posed, and taking that pose as rest would add the clip offsets twice.
        const bool fresh = trackBones_.empty();
        if (fresh) {
            trackBones_.assign(controller->clips.size(), {});
            for (std::size_t c = 0; c < controller->clips.size(); ++c)
                for (const auto& track : controller->clips[c].tracks) {
                    auto it = std::find_if(bones_.begin(), bones_.end(),
                                           [&](const Bone& b) { return b.name == track.bone; });
                    // Taken before push_back, which can invalidate the iterator. For a new name
                    // the distance to the end is the index it is about to get: 3 when three bones
                    // exist.
                    int index = static_cast<int>(it - bones_.begin());
                    if (it == bones_.end()) bones_.push_back({track.bone, nullptr, {}});
                    trackBones_[c].push_back(index);
                }
        }
        for (Bone& b : bones_) {
            Transform* t = b.name == "." ? &transform() : FindDeep(transform(), b.name);
            // A track whose bone is not found keeps its index with a null object, so trackBones_
            // stays aligned with the clip's tracks and ApplyPose passes the bone over.
            b.object = t ? t->gameObject() : nullptr;
            if (t && fresh) b.rest = {t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
        }
        // The bases are built from the rest poses and bone indices, so they are stale after any
        // new lookup.
        clipBases_.clear();
    }
    if (layers_.size() != controller->layers.size()) {
        layers_.assign(controller->layers.size(), {});
        for (std::size_t l = 0; l < layers_.size(); ++l) {
            layers_[l].current = controller->layers[l].defaultState;
            // One entry per bone, as the fade in Advance and ApplyPose index by bone.
            layers_[l].pose.resize(bones_.size());
            layers_[l].touched.assign(bones_.size(), false);
        }
    }
}

// Clip seconds, without the state's speed: a 2 second clip at speed 2 still has length 2, and its
// clock gets there in 1 second.
float Animator::StateLength(int layer, int state) const {
    const auto& s = controller->layers[layer].states[state];
    return controller->clips[s.clip].length;
}

// A given layer is checked alone, with no search of the others; only a negative one looks through
// them in order.
int Animator::ResolveLayer(const std::string& state, int layer) const {
    if (!controller) return -1;
    if (layer >= 0)
        return layer < static_cast<int>(controller->layers.size()) &&
                       controller->layers[layer].Find(state) >= 0
                   ? layer
                   : -1;
    for (std::size_t l = 0; l < controller->layers.size(); ++l)
        if (controller->layers[l].Find(state) >= 0) return static_cast<int>(l);
    return -1;
}

// Cuts to the state at once and drops any running fade on that layer.
void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    EnsureStarted();
    const int l = ResolveLayer(state, layer);
    if (l < 0) {
        Log::Warning("Animator.GotoState: State could not be found: '" + state + "' on " +
                     (gameObject() ? gameObject()->name : std::string("?")));
        return;
    }
    LayerState& ls = layers_[l];
    ls.current = controller->layers[l].Find(state);
    // The clock is in seconds: 0.5 on a 2 second clip starts at 1.0.
    ls.time = normalizedTime * StateLength(l, ls.current);
    ls.next = -1;
    // Poses the bones within this call. Transitions are tested too, on every layer, so one whose
    // conditions already hold can leave the new state immediately.
    Advance(0.0f);
}

// Only sets the fade up; the bones first move on the next Advance.
void Animator::CrossFade(const std::string& state, float seconds, int layer, float normalizedTime) {
    EnsureStarted();
    const int l = ResolveLayer(state, layer);
    if (l < 0) {
        Log::Warning("Animator.CrossFade: State could not be found: '" + state + "' on " +
                     (gameObject() ? gameObject()->name : std::string("?")));
        return;
    }
    StartFade(l, controller->layers[l].Find(state), seconds, normalizedTime);
}

void Animator::StartFade(int l, int to, float seconds, float normalizedTime) {
    LayerState& ls = layers_[l];
    // A cut leaves next at -1, so Advance never divides by a fade of zero.
    if (seconds <= 0.0f) {
        ls.current = to;
        ls.time = normalizedTime * StateLength(l, to);
        ls.next = -1;
        return;
    }
    // Fading from the last pose instead of from the old clip lets a new fade interrupt a running
    // one without a jump. This side of the blend stays frozen while the old state's clock runs on.
    ls.from = ls.pose;
    ls.next = to;
    ls.nextTime = normalizedTime * StateLength(l, to);
    ls.fade = seconds;
    ls.fadeElapsed = 0.0f;
}

// ---------------------------------------------------------------- parameters

void Animator::SetTrigger(const std::string& name) {
    // The trigger stays at 1 until a transition consumes it or ResetTrigger clears it.
    SetBool(name, true);
}
void Animator::ResetTrigger(const std::string& name) {
    values_[name] = 0.0f;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    return GetBool(name);
}

void Animator::SetBool(const std::string& name, bool value) {
    // An unknown name is only warned about; the value is stored all the same.
    if (controller && !controller->parameters.count(name))
        Log::Warning("Animator: parameter '" + name + "' does not exist in '" + controller->name + "'");
    values_[name] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
    auto it = values_.find(name);
    return it != values_.end() && it->second != 0.0f;
}
void Animator::SetFloat(const std::string& name, float value) {
    values_[name] = value;
}
float Animator::GetFloat(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? 0.0f : it->second;
}
void Animator::SetInteger(const std::string& name, int value) {
    values_[name] = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
    // Rounds instead of truncating, so 2.6 stored by SetFloat reads as 3.
    return static_cast<int>(std::lround(GetFloat(name)));
}

// ---------------------------------------------------------------- queries

bool Animator::IsInState(int layer, const std::string& state) const {
    return CurrentStateName(layer) == state;
}

std::string Animator::CurrentStateName(int layer) const {
    if (!controller) return {};
    // Lets a query made before the first Advance answer with the default state. The other layer
    // queries below do not start anything and give their empty answer until then.
    const_cast<Animator*>(this)->EnsureStarted();
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return controller->layers[layer].states[layers_[layer].current].name;
}

std::string Animator::NextStateName(int layer) const {
    if (!controller || layer < 0 || layer >= static_cast<int>(layers_.size()) || layers_[layer].next < 0)
        return {};
    return controller->layers[layer].states[layers_[layer].next].name;
}

float Animator::CurrentStateNormalizedTime(int layer) const {
    if (!controller || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
    // The clock is not wrapped, so this passes 1: 3 seconds into a looping 2 second clip gives
    // 1.5.
    return layers_[layer].time / StateLength(layer, layers_[layer].current);
}

bool Animator::IsInTransition(int layer) const {
    return controller && layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].next >= 0;
}

bool Animator::HasState(int layer, const std::string& state) const {
    return ResolveLayer(state, layer) >= 0;
}

int Animator::LayerCount() const {
    return controller ? static_cast<int>(controller->layers.size()) : 0;
}

// ---------------------------------------------------------------- running

void Animator::IndexTransitions() {
    // The stored pointers lead into the controller and into values_; slotsFor_ keeps the first
    // alive. Order within each list is the controller's, and it matters because Advance takes the
    // first transition that holds.
    transitions_.assign(controller->layers.size(), {});
    for (std::size_t l = 0; l < controller->layers.size(); ++l) {
        const auto& layer = controller->layers[l];
        LayerTransitions& index = transitions_[l];
        index.from.resize(layer.states.size());
        for (const auto& t : layer.transitions) {
            const float* gate = nullptr;
            if (!t.conditions.empty()) {
                // Only the first condition can become a gate, and only in If mode, where a value
                // of 0 alone rules the transition out.
                const auto& c = t.conditions.front();
                if (c.mode == AnimatorController::Condition::Mode::If && c.slot >= 0 &&
                    c.slot < static_cast<int>(slots_.size()))
                    gate = slots_[c.slot];
            }
            if (t.from == -1)
                index.any.push_back({&t, gate});
            else if (t.from >= 0 && t.from < static_cast<int>(index.from.size()))
                index.from[t.from].push_back({&t, gate});
        }
    }
}

bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    using Mode = AnimatorController::Condition::Mode;
    // All conditions must hold. An empty list holds too, which lets a transition with just an exit
    // time fire.
    for (const auto& c : t.conditions) {
        // Conditions without a valid slot fall back to the name, where an unset parameter counts
        // as 0.
        const float v = c.slot >= 0 && c.slot < static_cast<int>(slots_.size()) ? *slots_[c.slot]
                                                                                 : GetFloat(c.parameter);
        bool ok = false;
        switch (c.mode) {
            case Mode::If:
                ok = v != 0.0f;
                break;
            case Mode::IfNot:
                ok = v == 0.0f;
                break;
            case Mode::Greater:
                ok = v > c.threshold;
                break;
            case Mode::Less:
                ok = v < c.threshold;
                break;
            case Mode::Equals:
                ok = v == c.threshold;
                break;
            case Mode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called only once every condition has held, so a transition that fails on its second condition
// does not use up the trigger of its first. Bools and numbers are left as they are.
void Animator::Consume(const AnimatorController::Transition& t) {
    for (const auto& c : t.conditions) {
        if (c.slot >= 0 && c.slot < static_cast<int>(slots_.size())) {
            if (controller->parameterTypes[c.slot] == AnimatorController::ParamType::Trigger) *slots_[c.slot] = 0.0f;
        } else if (auto it = controller->parameters.find(c.parameter);
                   it != controller->parameters.end() && it->second == AnimatorController::ParamType::Trigger) {
            values_[c.parameter] = 0.0f;
        }
    }
}

void Animator::Advance(float dt) {
    EnsureStarted();
    if (!controller) return;
    // Layers run in order and share the parameters: a trigger consumed by layer 0 is already 0
    // when layer 1 is tested.
    for (std::size_t l = 0; l < layers_.size(); ++l) {
        const auto& layer = controller->layers[l];
        LayerState& ls = layers_[l];
        const int li = static_cast<int>(l);

        // Time.
        if (ls.next >= 0) {
            // Both states keep their own clock at their own speed during a fade, while the fade
            // itself runs on plain dt.
            ls.nextTime += dt * layer.states[ls.next].speed;
            ls.time += dt * layer.states[ls.current].speed;
            ls.fadeElapsed += dt;
            if (ls.fadeElapsed >= ls.fade) {
                ls.current = ls.next;
                // The target has been running since the fade began, so its clock is carried over
                // and not restarted.
                ls.time = ls.nextTime;
                ls.next = -1;
            }
        } else {
            ls.time += dt * layer.states[ls.current].speed;
        }

        // Transitions: from any state (these may cut into a running fade), then from the current one.
        const int active = ls.next >= 0 ? ls.next : ls.current;
        bool fired = false;
        const LayerTransitions& index = transitions_[l];
        for (const Candidate& candidate : index.any) {
            const auto& t = *candidate.transition;
            // During a fade the active state is the target, so a transition barred from itself
            // does not restart the fade it has just begun.
            if (!t.canTransitionToSelf && t.to == active) continue;
            // A quick rejection only; ConditionsHold still tests the gate's condition with the
            // others.
            if (candidate.gate && *candidate.gate == 0.0f) continue;
            if (!ConditionsHold(t)) continue;
            Consume(t);
            StartFade(li, t.to, t.duration, 0.0f);
            fired = true;
            break;
        }
        // A layer in a fade takes no transition out of its current state until the fade ends.
        if (!fired && ls.next < 0) {
            const float length = StateLength(li, ls.current);
            for (const Candidate& candidate : index.from[ls.current]) {
                const auto& t = *candidate.transition;
                // Exit time counts clip lengths on the unwrapped clock, so once passed it stays
                // passed, also in later loops.
                if (t.hasExitTime && ls.time / length < t.exitTime) continue;
                if (!ConditionsHold(t)) continue;
                Consume(t);
                // Time already spent beyond the exit point goes to the new state. With length 2,
                // exit time 0.9 and the clock at 1.85, that is 1.85 - 1.8 = 0.05 seconds.
                const float over = t.hasExitTime ? std::max(0.0f, ls.time - t.exitTime * length) : 0.0f;
                StartFade(li, t.to, t.duration, 0.0f);
                if (ls.next >= 0) {
                    ls.nextTime = over;
                    // Capped at the fade's length, which gives full weight now and ends the fade
                    // on the next Advance.
                    ls.fadeElapsed = std::min(over, ls.fade);
                } else {
                    // The duration was zero, so StartFade has already made the target current.
                    ls.time = over;
                }
                break;
            }
        }

        // Pose.
        std::vector<char>& touched = scratchTouched_;
        touched.assign(bones_.size(), false);
        if (ls.next >= 0) {
            std::vector<Pose>& target = scratchPose_;
            SamplePose(li, ls.next, ls.nextTime, target, touched);
            float w = std::clamp(ls.fadeElapsed / ls.fade, 0.0f, 1.0f);
            // Eases the weight in and out: 0.25 becomes 0.156, 0.5 stays 0.5.
            w = w * w * (3.0f - 2.0f * w);
            for (std::size_t b = 0; b < bones_.size(); ++b) {
                const Pose& a = b < ls.from.size() ? ls.from[b] : bones_[b].rest;
                ls.pose[b].position = glm::mix(a.position, target[b].position, w);
                ls.pose[b].rotation = glm::slerp(a.rotation, target[b].rotation, w);
                ls.pose[b].scale = glm::mix(a.scale, target[b].scale, w);
                // Bones the old state moved stay marked until the fade ends. Otherwise an upper
                // layer would let go of them at once instead of blending them out.
                if (b < ls.touched.size() && ls.touched[b]) touched[b] = true;
            }
        } else {
            SamplePose(li, ls.current, ls.time, ls.pose, touched);
        }
        // Swapping hands the old buffer back as scratch for the next layer.
        ls.touched.swap(touched);
    }
    ApplyPose();
}

namespace {
// A channel of one key (or none) has the same value at every time.
bool Steady(const std::vector<AnimationClip::Key>& keys) {
    return keys.size() <= 1;
}
}  // namespace

// Each channel is worked out as a frame's sampling would, so a pose is the same whichever way it is made.
const Animator::ClipBase& Animator::BaseOf(int c) const {
    if (clipBases_.size() != controller->clips.size()) clipBases_.assign(controller->clips.size(), {});
    ClipBase& base = clipBases_[c];
    if (base.made) return base;
    base.made = true;
    const AnimationClip& clip = controller->clips[c];
    base.touched.assign(bones_.size(), false);
    base.pose.resize(bones_.size());
    for (std::size_t b = 0; b < bones_.size(); ++b) base.pose[b] = bones_[b].rest;
    for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
        const auto& track = clip.tracks[k];
        const int b = trackBones_[c][k];
        const Pose& rest = bones_[b].rest;
        Pose& p = base.pose[b];
        // An empty channel is left at rest. The offset is multiplied on the right, so it turns
        // about the bone's own rested axes.
        if (!track.rotation.empty() && Steady(track.rotation))
            p.rotation = rest.rotation * Transform::FromEuler(track.rotation.front().value);
        if (!track.position.empty() && Steady(track.position))
            p.position = rest.position + track.position.front().value;
        if (!track.scale.empty() && Steady(track.scale)) p.scale = rest.scale * track.scale.front().value;
        base.touched[b] = true;
        // One changing channel is enough to list the track; SamplePose then skips its steady ones.
        if (!Steady(track.rotation) || !Steady(track.position) || !Steady(track.scale))
            base.moving.push_back(static_cast<int>(k));
    }
    return base;
}

void Animator::SamplePose(int l, int state, float time, std::vector<Pose>& out,
                          std::vector<char>& touched) const {
    const auto& s = controller->layers[l].states[state];
    const ClipBase& base = BaseOf(s.clip);
    // Also gives out its size, so the caller may pass an empty vector.
    out = base.pose;
    // Marks are only added, never cleared, so the caller must reset touched first.
    for (std::size_t b = 0; b < touched.size(); ++b)
        if (base.touched[b]) touched[b] = true;
    const AnimationClip& clip = controller->clips[s.clip];
    float t = time;
    // A looping clock wraps, 2.5 in a 2 second clip becoming 0.5, with negative times held at 0
    // because fmod keeps the sign. Otherwise the clip stops on its last pose.
    if (s.loop)
        t = std::fmod(std::max(time, 0.0f), clip.length);
    else
        t = std::clamp(time, 0.0f, clip.length);
    for (const int k : base.moving) {
        const auto& track = clip.tracks[k];
        const int b = trackBones_[s.clip][k];
        const Pose& rest = bones_[b].rest;
        Pose& p = out[b];
        if (!Steady(track.rotation))
            p.rotation = rest.rotation *
                         Transform::FromEuler(AnimationClip::Sample(track.rotation, t, track.linear, {}));
        if (!Steady(track.position))
            p.position = rest.position + AnimationClip::Sample(track.position, t, track.linear, {});
        if (!Steady(track.scale))
            p.scale = rest.scale * AnimationClip::Sample(track.scale, t, track.linear, glm::vec3(1));
    }
}

void Animator::ApplyPose() {
    for (std::size_t b = 0; b < bones_.size(); ++b) {
        GameObject* go = bones_[b].object.Get();
        if (!go) continue;
        // Layer 0 is the base at full strength, whatever its weight says.
        Pose p = layers_.empty() ? bones_[b].rest : layers_[0].pose[b];
        for (std::size_t l = 1; l < layers_.size(); ++l) {
            // Upper layers change only the bones they animate. At weight 0.5, a position of 4 over
            // a base of 2 gives 3; at weight 1 the layer replaces what lies below.
            if (!layers_[l].touched[b]) continue;
            const float w = controller->layers[l].weight;
            p.position = glm::mix(p.position, layers_[l].pose[b].position, w);
            p.rotation = glm::slerp(p.rotation, layers_[l].pose[b].rotation, w);
            p.scale = glm::mix(p.scale, layers_[l].pose[b].scale, w);
        }
        Transform& t = go->transform();
        t.SetLocalPosition(p.position);
        t.SetLocalRotation(p.rotation);
        t.SetLocalScale(p.scale);
    }
}

}  // namespace engine
