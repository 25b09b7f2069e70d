#pragma once

#include <filesystem>
#include <map>
#include <string>

// The player's comfort and access settings, in "settings.json" beside the save (the save's layout is fixed,
// so nothing of this goes into it). A missing file gives the defaults; a broken one, or a broken field, the
// defaults for what cannot be read, with a log line. Apply() hands them to the engine: volumes to the
// audio channels, reduced motion to every tween, larger text to every label.
struct ComfortSettings {
    // How much longer both landing windows stay open with the assist on.
    static constexpr float kAssistFactor = 1.5f;
    // Larger text: one step up for every label.
    static constexpr float kLargerTextScale = 1.2f;
    static constexpr int kVolumeSteps = 10;

    int musicVolume = kVolumeSteps;    // 0..kVolumeSteps
    int effectsVolume = kVolumeSteps;  // 0..kVolumeSteps
    bool reducedMotion = false;
    bool largerText = false;
    bool landingAssist = false;

    bool operator==(const ComfortSettings&) const = default;

    static std::filesystem::path FilePath();
    static ComfortSettings Read(const std::filesystem::path& file);
    // Atomic; false (logged) when the file could not be written.
    bool Write(const std::filesystem::path& file) const;

    // The settings in force: read from the data folder the first time, then kept.
    static ComfortSettings& Current();
    // Reads the data folder's file again (tests, a changed data folder) and applies it.
    static void Reload();
    // Writes Current() and applies it.
    static bool SaveCurrent();
    void Apply() const;
};

// The best runs made with the landing assist on, by level code, in "assisted.json" beside the save. The
// save's own bests only ever come from unassisted runs; these are shown apart, marked.
struct AssistedBests {
    struct Best {
        int score = 0;
        int seconds = 0;
    };
    std::map<std::string, Best> levels;

    static std::filesystem::path FilePath();
    static AssistedBests Read();
    // Keeps the run when it beats the level's assisted best; true when it did (and was written).
    static bool Note(const std::string& code, int score, int seconds);
};
