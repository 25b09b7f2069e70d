/*
 * Gives the game its input actions. LoadAsset reads the game's bindings and lays the player's own
 * over them when those are usable, and the constructor looks up the "Player" map and its actions
 * by name. Problems are logged and not thrown: without an asset or map, the enabling calls do
 * nothing. The scheme indices are looked up at first use.
 */
#include "gameplay/InputControls.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/DataFolder.h"

namespace {
// Far more than any set of bindings needs.
constexpr std::size_t kMaxBindingsBytes = std::size_t{1} << 20;

// Two buttons on one key or pad button would both fire at every press: empty when none share a control.
std::string SharedControl(const engine::InputActionAsset& asset) {
    // Compares each pair of buttons within a map once, so three actions give the pairs 0-1, 0-2
    // and 1-2, and returns the first clash. Buttons in different maps are not compared.
    for (const auto& map : asset.actionMaps()) {
        const auto& actions = map->actions();
        for (std::size_t i = 0; i < actions.size(); ++i)
            for (std::size_t j = i + 1; j < actions.size(); ++j) {
                const engine::InputAction& a = *actions[i];
                const engine::InputAction& b = *actions[j];
                // An action of another type may share a key with a button.
                if (a.type() != engine::InputAction::Type::Button || b.type() != engine::InputAction::Type::Button)
                    continue;
                // Control numbers are compared only under the same layout, since one number can
                // mean different things on a keyboard and on a gamepad.
                for (const auto& ba : a.bindings)
                    for (const auto& bb : b.bindings)
                        if (ba.layout == bb.layout)
                            for (int c : ba.controls)
                                if (std::find(bb.controls.begin(), bb.controls.end(), c) != bb.controls.end())
                                    return "\"" + a.name() + "\" (" + ba.path + ") and \"" + b.name() + "\" (" +
                                           bb.path + ") share a control";
            }
    }
    return {};
}
}  // namespace

std::unique_ptr<engine::InputActionAsset> InputControls::LoadAsset() {
    std::string error;
    std::unique_ptr<engine::InputActionAsset> asset =
        engine::InputActionAsset::Load(engine::ContentPath() / "input" / "InputControls.json", &error);
    // Without the game's own bindings there is nothing to lay the player's over, so this failure
    // ends the loading.
    if (!asset) {
        engine::Log::Error(error);
        return nullptr;
    }
    // The player's own bindings, if any: never fatal, the game's stay when they do not read.
    const std::filesystem::path own = engine::DataFolder::Path() / "bindings.json";
    const engine::DataFile file = engine::DataFile::Read(own, kMaxBindingsBytes);
    // A missing file is the usual case and passes without a word; one that exists but cannot be
    // read is logged.
    if (!file && !file.missing) {
        engine::Log::Error(file.error + " (the player's bindings are ignored; the game's own are used)");
    } else if (file) {
        std::unique_ptr<engine::InputActionAsset> player =
            engine::InputActionAsset::Parse(file.Text(), own.string(), &error);
        if (!player || !asset->ApplyOverrides(*player, own.string(), &error)) {
            // Reached when the text does not parse or its overrides do not fit the game's actions;
            // `error` holds the reason from whichever step failed.
            engine::Log::Error(error + " (the player's bindings are ignored; the game's own are used)");
        } else if (const std::string shared = SharedControl(*asset); !shared.empty()) {
            engine::Log::Error(own.string() + ": " + shared +
                               " (the player's bindings are ignored; the game's own are used)");
            // The overrides are already in `asset` at this point, so the game's bindings are
            // loaded afresh to get rid of them.
            return engine::InputActionAsset::Load(engine::ContentPath() / "input" / "InputControls.json", &error);
        } else {
            engine::Log::Info("input: the player's bindings from " + own.string());
        }
    }
    return asset;
}

InputControls::InputControls() : InputControls(LoadAsset()) {}

// Takes ownership of the asset; the map and action pointers kept below point into it and must not
// outlive it.
InputControls::InputControls(std::unique_ptr<engine::InputActionAsset> asset) : m_Asset(std::move(asset)) {
    if (!m_Asset) return;
    m_Player = m_Asset->FindActionMap("Player");
    if (!m_Player) {
        engine::Log::Error("InputControls: no action map \"Player\"");
        return;
    }
    // A name that is not found is logged and gives null, and the remaining lookups go on, so one
    // run reports every missing action.
    auto find = [this](const char* name) {
        engine::InputAction* action = m_Player->FindAction(name);
        if (!action)
            engine::Log::Error(std::string("InputControls: no action \"") + name + "\" in \"Player\"");
        return action;
    };
    m_Player_TouchPress = find("TouchPress");
    m_Player_Touch = find("Touch");
    m_Player_Movement = find("Movement");
    m_Player_MenuNavigation = find("MenuNavigation");
    m_Player_MainButton = find("MainButton");
    // The names must match the asset letter for letter; this one has a space, unlike the others.
    m_Player_PauseButton = find("Pause Button");
    m_Player_SecondaryButton = find("SecondaryButton");
}

void InputControls::Enable() {
    if (m_Asset) m_Asset->Enable();
}

void InputControls::Disable() {
    if (m_Asset) m_Asset->Disable();
}

void InputControls::PlayerActions::Enable() const {
    // The map is null when the asset or its "Player" map did not load, so it is tested in each of
    // these calls.
    if (wrapper->m_Player) wrapper->m_Player->Enable();
}

void InputControls::PlayerActions::Disable() const {
    if (wrapper->m_Player) wrapper->m_Player->Disable();
}

bool InputControls::PlayerActions::enabled() const {
    return wrapper->m_Player && wrapper->m_Player->enabled();
}

int InputControls::GamepadSchemeIndex() {
    // -1 stands for an index not found yet: the asset is asked again at each call until it gives
    // another value, and without an asset the result stays -1.
    if (m_GamepadSchemeIndex == -1 && m_Asset)
        m_GamepadSchemeIndex = m_Asset->FindControlSchemeIndex("Gamepad");
    return m_GamepadSchemeIndex;
}

int InputControls::MouseKeyboardSchemeIndex() {
    if (m_MouseKeyboardSchemeIndex == -1 && m_Asset)
        m_MouseKeyboardSchemeIndex = m_Asset->FindControlSchemeIndex("Mouse&Keyboard");
    return m_MouseKeyboardSchemeIndex;
}
