#pragma once

#include <string_view>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

// The way home of the screens reached from the map (controls, leader board, credits).
//
// Loads the level map once, however often it is asked while `leaving` is set. `loading`, when given, shows
// while the map loads. A build without the map logs "<who>: no scene "LevelSelection" to go back to" and
// leaves the screen as it was (the loading screen hidden again), so that it can ask again.
void BackToMap(bool& leaving, std::string_view who, engine::Weak<engine::GameObject> loading = {});
