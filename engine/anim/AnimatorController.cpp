/*
 * Builds controllers from JSON files and shares each one by name. FromJson turns names into
 * indices and throws on what does not fit together, so that an Animator can run on plain numbers.
 * ReadAhead fills the cache with the files it can parse, and Load answers from that cache or reads
 * the file itself and reports problems. Both use the same map without a lock, so Load waits for
 * the reading to finish before it looks.
 */
#include "engine/anim/AnimatorController.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/platform/DataFolder.h"

namespace engine {

// Exact match, or -1. FromJson relies on the -1 both to refuse unknown names and to spot
// duplicates.
int AnimatorController::Layer::Find(const std::string& state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

// The order of the sections matters: conditions need the finished parameters, and states need the
// clips. Any error leaves as an exception, so a half-built controller is never returned.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const std::string& name,
                                                                       const nlohmann::json& j) {
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    auto where = [&](const std::string& field) { return "controller '" + name + "', " + field; };

    if (j.contains("parameters")) {
        const auto& p = j["parameters"];
        // A name listed under two kinds keeps the later one here: as both a trigger and an int it
        // becomes an int, and firing a transition no longer resets it.
        const std::pair<const char*, ParamType> kinds[] = {{"triggers", ParamType::Trigger},
                                                           {"bools", ParamType::Bool},
                                                           {"floats", ParamType::Float},
                                                           {"ints", ParamType::Int}};
        for (const auto& [field, type] : kinds)
            if (p.contains(field))
                for (const auto& n : p[field]) c->parameters[n.get<std::string>()] = type;
    }
    // The map iterates in name order, which fixes each parameter's slot: "attack" gets 0 and "run"
    // gets 1, however the file lists them.
    for (const auto& [param, type] : c->parameters) {
        c->parameterNames.push_back(param);
        c->parameterTypes.push_back(type);
    }
    std::map<std::string, int> clipIndex;
    if (j.contains("clips"))
        for (const auto& [clipName, body] : j["clips"].items()) {
            // The size before push_back is the index the clip is about to get.
            clipIndex[clipName] = static_cast<int>(c->clips.size());
            c->clips.push_back(AnimationClip::FromJson(clipName, body));
        }
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        throw std::runtime_error(where("layers") + ": expected a list of at least one layer");

    for (const auto& lj : j["layers"]) {
        Layer layer;
        layer.name = lj.value("name", "Base Layer");
        layer.weight = lj.value("weight", 1.0f);
        for (const auto& sj : lj.at("states")) {
            State s;
            s.name = sj.at("name").get<std::string>();
            // A state without a clip entry plays the clip of its own name.
            const std::string clip = sj.value("clip", s.name);
            auto it = clipIndex.find(clip);
            if (it == clipIndex.end())
                throw std::runtime_error(where("state '" + s.name + "'") + ": no clip named '" + clip + "'");
            s.clip = it->second;
            s.speed = sj.value("speed", 1.0f);
            // The clip's own setting applies unless the state overrides it.
            s.loop = sj.value("loop", c->clips[s.clip].loop);
            // Tested before the state is added, or it would find itself.
            if (layer.Find(s.name) >= 0)
                throw std::runtime_error(where("state '" + s.name + "'") + ": defined twice");
            layer.states.push_back(s);
        }
        const std::string def = lj.value("default", layer.states.empty() ? "" : layer.states[0].name);
        // Falls back on the first state listed. A layer without states has none to find and is
        // refused, so defaultState is a valid index in every finished layer.
        layer.defaultState = layer.Find(def);
        if (layer.defaultState < 0)
            throw std::runtime_error(where("default") + ": no state named '" + def + "'");

        // Read after all of the layer's states, so a transition may name a state listed anywhere
        // in it.
        if (lj.contains("transitions"))
            for (const auto& tj : lj["transitions"]) {
                Transition t;
                const std::string from = tj.value("from", "*");
                const std::string to = tj.at("to").get<std::string>();
                // -1 means any state here but also "not found" from Find, so the check below looks
                // at the text as well to tell them apart.
                t.from = from == "*" ? -1 : layer.Find(from);
                t.to = layer.Find(to);
                if (from != "*" && t.from < 0)
                    throw std::runtime_error(where("transition from '" + from + "'") + ": no such state");
                if (t.to < 0)
                    throw std::runtime_error(where("transition to '" + to + "'") + ": no such state");
                t.duration = tj.value("duration", 0.1f);
                t.canTransitionToSelf = tj.value("toSelf", true);
                if (tj.contains("exitTime")) {
                    t.hasExitTime = true;
                    t.exitTime = tj["exitTime"].get<float>();
                }
                auto addCondition = [&](const std::string& param, Condition::Mode mode, float threshold) {
                    if (!c->parameters.count(param))
                        throw std::runtime_error(where("transition to '" + to + "'") +
                                                 ": unknown parameter '" + param + "'");
                    // The distance from the map's start equals the index in parameterNames,
                    // because both follow name order and no parameter is added after that list is
                    // built.
                    const auto slot = std::distance(c->parameters.begin(), c->parameters.find(param));
                    t.conditions.push_back({param, mode, threshold, static_cast<int>(slot)});
                };
                // Added ahead of the listed conditions, so it comes first, the place where the
                // Animator looks for a gate that rejects the transition early.
                if (tj.contains("trigger"))
                    addCondition(tj["trigger"].get<std::string>(), Condition::Mode::If, 0);
                if (tj.contains("conditions"))
                    for (const auto& cj : tj["conditions"]) {
                        static const std::map<std::string, Condition::Mode> modes = {
                            {"if", Condition::Mode::If},           {"ifNot", Condition::Mode::IfNot},
                            {"greater", Condition::Mode::Greater}, {"less", Condition::Mode::Less},
                            {"equals", Condition::Mode::Equals},   {"notEqual", Condition::Mode::NotEqual}};
                        const std::string mode = cj.value("mode", "if");
                        auto m = modes.find(mode);
                        if (m == modes.end())
                            throw std::runtime_error(where("condition") + ": unknown mode '" + mode + "'");
                        addCondition(cj.at("parameter").get<std::string>(), m->second,
                                     cj.value("threshold", 0.0f));
                    }
                // With neither, the transition would hold on every frame and leave its state at
                // once.
                if (!t.hasExitTime && t.conditions.empty())
                    throw std::runtime_error(where("transition to '" + to + "'") +
                                             ": needs a condition or an exit time");
                layer.transitions.push_back(std::move(t));
            }
        c->layers.push_back(std::move(layer));
    }
    return c;
}

namespace {

using Cache = std::map<std::string, std::shared_ptr<const AnimatorController>>;

Cache& Stored() {
    static Cache cache;
    return cache;
}

// Made after what it fills, so that at exit it is gone first: its destructor waits for a read still running.
Prefetch& Reading() {
    Stored();
    static Prefetch reading;
    return reading;
}

}  // namespace

void AnimatorController::ReadAhead() {
    Stored();
    Reading().Start([] {
        // With an error code, a missing folder gives an empty range instead of an exception.
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(ContentPath() / "anim", ec)) {
            if (f.path().extension() != ".json") continue;
            // A file that cannot be read or parsed is left to Load, which says why.
            std::ifstream in(f.path());
            // The file name without its extension is the key Load looks up: "hero.json" is stored
            // as "hero".
            const std::string name = f.path().stem().string();
            // Caught per file, so one broken file does not keep the others out of the cache.
            try {
                if (in) Stored()[name] = FromJson(name, nlohmann::json::parse(in));
            } catch (const std::exception&) {
            }
        }
    });
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name,
                                                                   std::string* error) {
    // Must come before the lookup: the reading task writes to the same map.
    Reading().Wait();
    Cache& cache = Stored();
    // Callers asking for the same name share one const object, so Animators can compare
    // controllers by pointer.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const auto path = ContentPath() / "anim" / (name + ".json");
    std::ifstream in(path);
    std::string problem;
    std::shared_ptr<const AnimatorController> controller;
    if (!in) {
        problem = "animation controller '" + name + "': cannot read " + path.string();
    } else {
        try {
            controller = FromJson(name, nlohmann::json::parse(in));
        } catch (const std::exception& e) {
            // Puts the path in front, since a parser's message does not name the file.
            problem = path.string() + ": " + e.what();
        }
    }
    // A failure is not cached, so the next call for this name reads the file again.
    if (!controller) {
        Log::Error(problem);
        if (error) *error = problem;
        return nullptr;
    }
    cache[name] = controller;
    return controller;
}

}  // namespace engine
