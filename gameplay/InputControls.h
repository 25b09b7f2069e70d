#pragma once

#include <memory>

#include "engine/input/InputActionAsset.h"

// The typed wrapper of the input actions "InputControls": the asset, its map "Player" and one reference per
// action, looked up by name when it is built (a missing one is logged and stays null), and the indices of
// the two control schemes, looked up on first use.
class InputControls {
public:
    // The game's actions (content/input/InputControls.json) with the player's own bindings.json from the
    // data folder over them. A player file that does not read is logged and ignored; null only when the
    // game's own file is missing or broken (also logged).
    static std::unique_ptr<engine::InputActionAsset> LoadAsset();

    InputControls();
    explicit InputControls(std::unique_ptr<engine::InputActionAsset> asset);
    InputControls(const InputControls&) = delete;
    InputControls& operator=(const InputControls&) = delete;

    engine::InputActionAsset* asset() const { return m_Asset.get(); }

    engine::InputActionMap* m_Player = nullptr;
    engine::InputAction* m_Player_TouchPress = nullptr;
    engine::InputAction* m_Player_Touch = nullptr;
    engine::InputAction* m_Player_Movement = nullptr;
    engine::InputAction* m_Player_MenuNavigation = nullptr;
    engine::InputAction* m_Player_MainButton = nullptr;
    engine::InputAction* m_Player_PauseButton = nullptr;
    engine::InputAction* m_Player_SecondaryButton = nullptr;

    // The whole asset.
    void Enable();
    void Disable();

    // The map "Player".
    struct PlayerActions {
        InputControls* wrapper;
        engine::InputAction* TouchPress() const { return wrapper->m_Player_TouchPress; }
        engine::InputAction* Touch() const { return wrapper->m_Player_Touch; }
        engine::InputAction* Movement() const { return wrapper->m_Player_Movement; }
        engine::InputAction* MenuNavigation() const { return wrapper->m_Player_MenuNavigation; }
        engine::InputAction* MainButton() const { return wrapper->m_Player_MainButton; }
        engine::InputAction* PauseButton() const { return wrapper->m_Player_PauseButton; }
        engine::InputAction* SecondaryButton() const { return wrapper->m_Player_SecondaryButton; }
        void Enable() const;
        void Disable() const;
        bool enabled() const;
    };
    PlayerActions Player() { return PlayerActions{this}; }

    // -1 when the asset has no such scheme.
    int GamepadSchemeIndex();
    int MouseKeyboardSchemeIndex();

private:
    std::unique_ptr<engine::InputActionAsset> m_Asset;
    int m_GamepadSchemeIndex = -1;
    int m_MouseKeyboardSchemeIndex = -1;
};
