#pragma once

#include <string>
#include <vector>

#include "engine/input/Keyboard.h"

// What the game calls a key, in the current language (content/i18n/keys.json): the word a keyboard sold in
// that language prints on Space, Enter, Ctrl and the other keys without a character of their own, or the
// common word where it prints a symbol or nothing. Letters, digits and F1-F12 are what the player's own
// layout gives them. Either Ctrl key is "Ctrl": the game reads both.
namespace KeyNames {

// For a sentence that is shaped as a whole afterwards: Arabic in reading order.
std::string Written(engine::Key key);
// For a label of its own: Arabic shaped for display.
std::string Shown(engine::Key key);
// Shown names side by side ("Space / Enter"), the first read first: in Arabic it is the right-most.
std::string JoinShown(const std::vector<std::string>& shown);

}  // namespace KeyNames
