/*
 * Turns key presses into static events, with the menu keys gated by inMenu.
 */
#include "ui/level/standin/InputManagerStandIn.h"

#include "engine/input/Keyboard.h"
#include "level/R.h"

void InputManagerStandIn::TapInput() {
    // Checked here as well because other code can call this directly.
    if (inMenu) menuValidationEvent.Invoke();
}

void InputManagerStandIn::PauseInput() {
    // Only in a level, as the hub does while the skater listens to the main button.
    if (R::get) pauseEvent.Invoke();
}

void InputManagerStandIn::Update() {
    const engine::Keyboard* keys = engine::Keyboard::Current();
    if (!keys) return;
    using engine::Key;
    // Comes before the menu check, so Escape also works with no menu listening.
    if (keys->WasPressed(Key::Escape)) PauseInput();
    if (!inMenu) return;
    if (keys->WasPressed(Key::UpArrow)) upEvent.Invoke();
    if (keys->WasPressed(Key::DownArrow)) downEvent.Invoke();
    if (keys->WasPressed(Key::RightArrow)) rightEvent.Invoke();
    if (keys->WasPressed(Key::LeftArrow)) leftEvent.Invoke();
    // Both keys pressed in one frame still validate once.
    if (keys->WasPressed(Key::Space) || keys->WasPressed(Key::Enter)) TapInput();
}
