#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"

namespace engine {

// A state machine of animation clips, shared by every Animator that uses it. Parameters are triggers,
// bools, floats and ints; transitions go from one state (or from any state) to another when all their
// conditions hold, after the source state's exit time when they have one, cross-fading for `duration`
// seconds. A trigger stays set until a transition that tests it fires.
class AnimatorController {
public:
    enum class ParamType { Trigger, Bool, Float, Int };
    struct Condition {
        enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
        std::string parameter;
        Mode mode = Mode::If;
        float threshold = 0.0f;
        int slot = -1;  // the parameter's index in parameterNames
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;  // normalised time of the source state
        float duration = 0.1f;  // seconds
        bool canTransitionToSelf = true;
    };
    struct State {
        std::string name;
        int clip = -1;
        float speed = 1.0f;
        bool loop = false;
    };
    struct Layer {
        std::string name;
        float weight = 1.0f;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
        int Find(const std::string& state) const;
    };

    std::string name;
    std::map<std::string, ParamType> parameters;
    // The parameters in one list (the map's order), for animators to look them up by index.
    std::vector<std::string> parameterNames;
    std::vector<ParamType> parameterTypes;
    std::vector<AnimationClip> clips;
    std::vector<Layer> layers;

    // Reads a controller; errors name the field that is wrong.
    static std::shared_ptr<const AnimatorController> FromJson(const std::string& name,
                                                              const nlohmann::json& j);
    // Reads every controller of content/anim on a thread of its own while the caller goes on; Load waits
    // for it.
    static void ReadAhead();
    // A controller of content/anim/<name>.json, read once.
    static std::shared_ptr<const AnimatorController> Load(const std::string& name,
                                                          std::string* error = nullptr);
};

}  // namespace engine
