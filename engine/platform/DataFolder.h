#pragma once

#include <filesystem>

namespace engine {

// The persistent data folder (save file, preferences, log, analytics journal, bundle cache).
// Default: $XDG_DATA_HOME/cupcake-skate, else ~/.local/share/cupcake-skate. Created on first Set/Path.
class DataFolder {
public:
    static const std::filesystem::path& Path();
    static void Set(const std::filesystem::path& folder);
    static std::filesystem::path DefaultPath();
};

// Where the game's content (levels, input actions, sprites, sounds) is read from: $CUPCAKE_CONTENT when set,
// else <prefix>/share/cupcake-skate/content when the program runs from an installed <prefix>/bin, else the
// checkout's content folder (a program run from the build folder).
std::filesystem::path ContentPath();

// Where the build packs the level bundles of content/ (a content server's folder layout): $CUPCAKE_BUNDLES,
// else <prefix>/share/cupcake-skate/bundles of an install, else the build's "bundles" folder.
std::filesystem::path PackedBundlesPath();

}  // namespace engine
