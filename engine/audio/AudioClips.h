#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Every clip the game names, by resource path ("Musique/music_03", "Sons/Skate/jump"). Clips are
// synthesised from the recipes in content/audio/ on their first Load and kept in memory after that; the
// recipes are read once, on the first call. Effects are made at once (a few milliseconds); music loops
// on a background thread, so Load returns at once and the clip is ready() a little later.
class AudioClips {
public:
    // The clip, or null (with an error in the log, once per path) when no recipe has that path or its
    // recipe is broken. The clip stays valid until Forget.
    static const AudioClip* Load(std::string_view path);
    static bool Exists(std::string_view path);
    // Every path the recipes describe, sorted.
    static std::vector<std::string> Paths();
    // Starts making every effect (not the music) on a background thread, so that the first scene that
    // loads them does not wait. Load of a clip not made yet waits for that clip only. Effects of a recipe
    // file marked "preload": false (those of one scene only) are left for that scene to load.
    static void Preload();
    // Makes those of `paths` not made yet side by side on a few threads, and waits for them: for a scene
    // whose effects are not preloaded. Unknown paths are left for Load to report.
    static void LoadAll(const std::vector<std::string>& paths);
    // Lets go of a clip, for a scene that is gone: its samples are freed once no back end plays it, and a
    // later Load makes it again. Fields pointing at it must not be used again.
    static void Release(std::string_view path);
    // Whether `clip` is the library's own (not released or forgotten).
    static bool Holds(const AudioClip* clip);
    // How many clips were released or forgotten so far: back ends look again at the clips they hold when
    // it changes.
    static int ReleasedCount();
    // Reads the recipes on a thread of its own while the caller goes on; the first use waits for it.
    static void ReadAhead();

    // Silent: clips are still read from their recipes (and refused when broken) and have their lengths,
    // but no samples are made. For runs where nothing is heard; Audio::Open sets it.
    static void SetSilent(bool silent);
    static bool Silent();

    // Where recipes are read from: content/audio by default. Changing it forgets the recipes read so far.
    static void SetFolder(const std::filesystem::path& folder);
    static std::filesystem::path Folder();
    // Drops the recipes and the clips made from them (tests). Back ends playing a clip keep it alive,
    // but fields pointing at a forgotten clip must not be used again.
    static void Forget();

    // Time Load spent so far (seconds of wall-clock time on the calling thread), time spent making music on
    // background threads (finished ones), and how many clips were made.
    static double SynthesisSeconds();
    static double BackgroundSynthesisSeconds();
    static int SynthesisedCount();
    // Loads that the preloader had made (or was making).
    static int PreloadedCount();
};

}  // namespace engine
