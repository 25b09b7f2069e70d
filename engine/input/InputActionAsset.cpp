/*
 * Builds an asset of action maps, resolved bindings and control schemes from JSON text. Within a
 * map the actions are read before the bindings, because a binding names its action and is attached
 * to it on the spot. The first mistake ends the parse: its place and reason go to the caller's
 * error string, and the half-built asset is dropped with its owning pointer. A second asset parsed
 * the same way can then replace bindings in the first, matched by map and action name.
 */
#include "engine/input/InputActionAsset.h"

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

// Carries what each error message needs through the parse. The error pointer may be null; failure
// then shows only in the return value.
struct Reader {
    std::string source;
    std::string* error;

    // The result is false on every call, so a bool function can report and leave in one return
    // statement.
    bool Fail(const std::string& where, const std::string& message) {
        if (error) *error = source + ": " + where + ": " + message;
        return false;
    }
    // A string member; absent reads as `fallback` unless required.
    bool String(const Json& object, const std::string& where, const char* key, std::string& out,
                bool required, const std::string& fallback = {}) {
        if (!object.contains(key)) {
            if (required) return Fail(where, std::string("\"") + key + "\": expected a string");
            out = fallback;
            return true;
        }
        // Being optional excuses only an absent member: one that is present with another type,
        // null included, is still an error.
        if (!object[key].is_string()) return Fail(where, std::string("\"") + key + "\": expected a string");
        out = object[key].get<std::string>();
        return true;
    }
};

bool ParsePress(const std::string& text, InputAction::PressBehavior& press) {
    press = InputAction::PressBehavior::PressOnly;
    // An action without interactions arrives here as empty text and gets the plain press behavior.
    if (text.empty() || text == "Press" || text == "Press()") return true;
    std::smatch m;
    static const std::regex pattern(R"(Press\(behavior=([012])\))");
    // The whole text must match, so a second interaction after the first is refused rather than
    // ignored.
    if (!std::regex_match(text, m, pattern)) return false;
    // The digit in the file is the enum's number: '2' - '0' is 2, PressAndRelease. Renumbering
    // PressBehavior would change what existing files mean.
    press = static_cast<InputAction::PressBehavior>(m[1].str()[0] - '0');
    return true;
}

// Names must match exactly, case included. On failure type is left unset, so the caller must not
// read it.
bool ParseType(const std::string& text, InputAction::Type& type) {
    if (text == "Button")
        type = InputAction::Type::Button;
    else if (text == "Value")
        type = InputAction::Type::Value;
    else if (text == "PassThrough")
        type = InputAction::Type::PassThrough;
    else
        return false;
    return true;
}

// "<Keyboard>/space" to its layout and controls.
bool ResolveBinding(const std::string& path, InputAction::Binding& binding, std::string& why) {
    // The device is letters only, and everything after the first slash is the control:
    // "<Gamepad>/dpad/up" splits into "Gamepad" and "dpad/up".
    static const std::regex pattern(R"(<([A-Za-z]+)>/(.+))");
    std::smatch m;
    if (!std::regex_match(path, m, pattern)) {
        why = "expected \"<Device>/control\", such as \"<Keyboard>/space\"";
        return false;
    }
    auto layout = InputDevice::LayoutFromName(m[1].str());
    if (!layout) {
        why = "unknown device \"" + m[1].str() + "\" (Keyboard, Mouse, Touchscreen, Gamepad)";
        return false;
    }
    binding.layout = *layout;
    // Names are resolved to control numbers while loading, so a misspelled control is reported
    // with its place in the file and Update only has numbers to compare. The layout is already
    // written when this fails, so the caller must drop the binding.
    binding.controls = InputDevice::ResolvePath(*layout, m[2].str());
    if (binding.controls.empty()) {
        why = "the " + m[1].str() + " has no control \"" + m[2].str() + "\"";
        return false;
    }
    binding.path = path;
    return true;
}

}  // namespace

std::unique_ptr<InputActionAsset> InputActionAsset::Load(const std::filesystem::path& file,
                                                         std::string* error) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot open the input actions";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), error);
}

std::unique_ptr<InputActionAsset> InputActionAsset::Parse(const std::string& text, const std::string& source,
                                                          std::string* error) {
    Reader r{source, error};
    // The last argument turns parse exceptions off; bad syntax comes back as a discarded value,
    // tested next.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        r.Fail("file", "not valid JSON");
        return nullptr;
    }
    if (!doc.is_object()) {
        r.Fail("file", "expected an object with \"maps\"");
        return nullptr;
    }
    auto asset = std::make_unique<InputActionAsset>();
    if (!r.String(doc, "file", "name", asset->name_, false)) return nullptr;
    if (!doc.contains("maps") || !doc["maps"].is_array()) {
        r.Fail("file", "\"maps\": expected an array of action maps");
        return nullptr;
    }
    const Json& maps = doc["maps"];
    for (std::size_t mi = 0; mi < maps.size(); ++mi) {
        const Json& jm = maps[mi];
        // Messages name the place by index until the name is known, then by both, as in maps[0]
        // "Player".
        std::string where = "maps[" + std::to_string(mi) + "]";
        // The comma runs Fail for its message and then yields the null pointer this function
        // returns.
        if (!jm.is_object()) return r.Fail(where, "expected an object"), nullptr;
        std::string mapName;
        if (!r.String(jm, where, "name", mapName, true)) return nullptr;
        where += " \"" + mapName + "\"";
        // Lookups return the first map of a name, so a second one could not be reached by name.
        if (asset->FindActionMap(mapName)) return r.Fail(where, "a second map of this name"), nullptr;
        auto map = std::make_unique<InputActionMap>(mapName);

        // Unlike bindings and control schemes, this array must be present, though it may be empty.
        if (!jm.contains("actions") || !jm["actions"].is_array())
            return r.Fail(where, "\"actions\": expected an array"), nullptr;
        const Json& actions = jm["actions"];
        for (std::size_t ai = 0; ai < actions.size(); ++ai) {
            const Json& ja = actions[ai];
            std::string at = where + ".actions[" + std::to_string(ai) + "]";
            if (!ja.is_object()) return r.Fail(at, "expected an object"), nullptr;
            std::string name, type, expected, interactions;
            if (!r.String(ja, at, "name", name, true)) return nullptr;
            at += " \"" + name + "\"";
            if (!r.String(ja, at, "type", type, true) ||
                !r.String(ja, at, "expectedControlType", expected, false) ||
                !r.String(ja, at, "interactions", interactions, false))
                return nullptr;
            InputAction::Type t;
            if (!ParseType(type, t))
                return r.Fail(at, "\"type\": expected \"Button\", \"Value\" or \"PassThrough\", not \"" +
                                      type + "\""),
                       nullptr;
            InputAction::PressBehavior press;
            if (!ParsePress(interactions, press))
                return r.Fail(at, "\"interactions\": expected \"\" or \"Press(behavior=0|1|2)\", not \"" +
                                      interactions + "\""),
                       nullptr;
            if (map->FindAction(name)) return r.Fail(at, "a second action of this name"), nullptr;
            map->AddAction(std::make_unique<InputAction>(name, t, expected, interactions, press));
        }

        // A map without bindings is valid; its actions stay unbound until overrides or Rebind give
        // them some.
        const Json bindings = jm.contains("bindings") ? jm["bindings"] : Json::array();
        if (!bindings.is_array()) return r.Fail(where, "\"bindings\": expected an array"), nullptr;
        for (std::size_t bi = 0; bi < bindings.size(); ++bi) {
            const Json& jb = bindings[bi];
            const std::string at = where + ".bindings[" + std::to_string(bi) + "]";
            if (!jb.is_object()) return r.Fail(at, "expected an object"), nullptr;
            std::string path, actionName, groups, interactions, processors;
            if (!r.String(jb, at, "path", path, true) || !r.String(jb, at, "action", actionName, true) ||
                !r.String(jb, at, "groups", groups, false) ||
                !r.String(jb, at, "interactions", interactions, false) ||
                !r.String(jb, at, "processors", processors, false))
                return nullptr;
            // A Binding holds plain controls of one layout and has no place for parts to be
            // combined, so these entries are refused. Absent flags count as false.
            if (jb.value("isComposite", false) || jb.value("isPartOfComposite", false))
                return r.Fail(at, "composite bindings are not supported"), nullptr;
            // Nothing in a Binding could keep interactions or processors. Text in either is an
            // error rather than silently lost; an empty string passes.
            if (!interactions.empty())
                return r.Fail(at, "\"interactions\": bindings take none (put them on the action)"), nullptr;
            if (!processors.empty())
                return r.Fail(at, "\"processors\": not supported, expected \"\""), nullptr;
            // Only the map being read is searched, so a binding cannot point at another map's
            // action.
            InputAction* action = map->FindAction(actionName);
            if (!action)
                return r.Fail(at, "\"action\": no action \"" + actionName + "\" in this map"), nullptr;
            InputAction::Binding binding;
            std::string why;
            if (!ResolveBinding(path, binding, why))
                return r.Fail(at, "\"path\" \"" + path + "\": " + why), nullptr;
            binding.groups = groups;
            // Several entries may name the same action. They pile up in file order, and that order
            // settles ties between equally pushed controls in InputAction::Update.
            action->bindings.push_back(std::move(binding));
        }
        // Added only once complete; from here on the duplicate check sees it.
        asset->maps_.push_back(std::move(map));
    }

    const Json schemes = doc.contains("controlSchemes") ? doc["controlSchemes"] : Json::array();
    if (!schemes.is_array()) return r.Fail("file", "\"controlSchemes\": expected an array"), nullptr;
    for (std::size_t si = 0; si < schemes.size(); ++si) {
        const Json& js = schemes[si];
        std::string at = "controlSchemes[" + std::to_string(si) + "]";
        if (!js.is_object()) return r.Fail(at, "expected an object"), nullptr;
        ControlScheme scheme;
        if (!r.String(js, at, "name", scheme.name, true)) return nullptr;
        at += " \"" + scheme.name + "\"";
        // Without a binding group of its own, the scheme takes its name as the group, so the name
        // must be read first.
        if (!r.String(js, at, "bindingGroup", scheme.bindingGroup, false, scheme.name)) return nullptr;
        if (js.contains("devices")) {
            if (!js["devices"].is_array()) return r.Fail(at, "\"devices\": expected an array"), nullptr;
            for (const Json& d : js["devices"]) {
                // Both forms store the same text: {"devicePath": "<Gamepad>"} and plain
                // "<Gamepad>". Anything else turns into an empty string and fails below.
                const std::string device = d.is_object()   ? d.value("devicePath", "")
                                           : d.is_string() ? d.get<std::string>()
                                                           : "";
                if (device.empty())
                    return r.Fail(at, "\"devices\": expected device paths such as \"<Gamepad>\""), nullptr;
                scheme.devices.push_back(device);
            }
        }
        // Checked before the scheme is added, or it would find itself.
        if (asset->FindControlSchemeIndex(scheme.name) >= 0)
            return r.Fail(at, "a second control scheme of this name"), nullptr;
        asset->schemes_.push_back(std::move(scheme));
    }
    return asset;
}

bool InputActionAsset::ApplyOverrides(const InputActionAsset& player, const std::string& source,
                                      std::string* error) {
    // Everything is checked before anything changes.
    std::vector<std::pair<InputAction*, const InputAction*>> changes;
    // Maps and actions are matched by name, so the player's file may leave some out or order them
    // differently. A name the game lacks is an error.
    for (std::size_t mi = 0; mi < player.maps_.size(); ++mi) {
        const InputActionMap& pm = *player.maps_[mi];
        InputActionMap* own = FindActionMap(pm.name());
        const std::string where = source + ": maps[" + std::to_string(mi) + "] \"" + pm.name() + "\"";
        if (!own) {
            if (error) *error = where + ": the game has no action map of this name";
            return false;
        }
        for (std::size_t ai = 0; ai < pm.actions().size(); ++ai) {
            const InputAction& pa = *pm.actions()[ai];
            InputAction* target = own->FindAction(pa.name());
            if (!target) {
                if (error)
                    *error = where + ".actions[" + std::to_string(ai) + "] \"" + pa.name() +
                             "\": the game has no action of this name";
                return false;
            }
            // An action listed without bindings keeps the game's own; it does not become unbound.
            if (!pa.bindings.empty()) changes.emplace_back(target, &pa);
        }
    }
    // The list is replaced, not merged: an action with a keyboard and a gamepad binding that gets
    // one keyboard binding here loses the gamepad. The bindings are copied, so the player asset
    // need not live on. Type and press behavior stay the game's.
    for (auto [target, from] : changes) target->bindings = from->bindings;
    return true;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view name) const {
    for (const auto& m : maps_)
        if (m->name() == name) return m.get();
    return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrPath) const {
    // Split at the first slash: "Player/Jump" looks for "Jump" in the map "Player" and nowhere
    // else.
    if (auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        InputActionMap* map = FindActionMap(nameOrPath.substr(0, slash));
        return map ? map->FindAction(nameOrPath.substr(slash + 1)) : nullptr;
    }
    // A bare name takes the first map in file order that has it; an action name used in two maps
    // needs the path form to reach the later one.
    for (const auto& m : maps_)
        if (InputAction* a = m->FindAction(nameOrPath)) return a;
    return nullptr;
}

// The index follows file order, and -1 means no such scheme, which is how Parse tests for
// duplicates.
int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < schemes_.size(); ++i)
        if (schemes_[i].name == name) return static_cast<int>(i);
    return -1;
}

void InputActionAsset::Enable() {
    for (const auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
    for (const auto& m : maps_) m->Disable();
}

bool InputActionAsset::enabled() const {
    // One enabled map is enough, so true does not mean that Enable has reached each of them.
    for (const auto& m : maps_)
        if (m->enabled()) return true;
    return false;
}

}  // namespace engine
