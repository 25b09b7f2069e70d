/*
 * Loads and stores two small JSON files, the comfort settings and the assisted bests, through
 * shared helpers that turn a failed read into an empty object. Each reader starts from default
 * values and takes over just the entries that pass its checks, so bad input costs an entry and not
 * the whole load. Settings live in one object behind Current() and reach the engine when Apply
 * runs, which Reload and SaveCurrent do. The bests have no such object: Note reads the file
 * afresh, changes one level and writes it back.
 */
#include "progress/ComfortSettings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"

namespace {

constexpr std::size_t kMaxBytes = 64 * 1024;

// The file's object, or nothing (logged) when it is there but unreadable.
nlohmann::json ReadObject(const std::filesystem::path& file, const char* what) {
    // A missing file is the normal first run and stays silent. Every failure ends in an empty
    // object, where later lookups find nothing and defaults stand.
    const engine::DataFile read = engine::DataFile::Read(file, kMaxBytes);
    if (!read) {
        if (!read.missing) engine::Log::Warning(std::string(what) + ": " + read.error + "; defaults used");
        return nlohmann::json::object();
    }
    // The false turns off exceptions: bad syntax gives a discarded value, tested below together
    // with valid JSON of another kind, such as [1, 2].
    nlohmann::json j = nlohmann::json::parse(read.Text(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Warning(std::string(what) + ": " + file.string() + " is not a JSON object; defaults used");
        return nlohmann::json::object();
    }
    return j;
}

void ReadField(const nlohmann::json& j, const char* key, bool& out) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    // No conversion is tried: 1 or "true" in the file leaves the default.
    if (it->is_boolean())
        out = it->get<bool>();
    else
        engine::Log::Warning(std::string("settings: \"") + key + "\" is not true or false; default used");
}

void ReadField(const nlohmann::json& j, const char* key, int& out, int lo, int hi) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    // The range is checked as long long before narrowing to int, because 4294967301 could
    // otherwise pass as 5. Out-of-range values are refused, not clamped: a volume of 12 leaves 10.
    // So is 7.0, which is not an integer to the parser.
    if (it->is_number_integer() && it->get<long long>() >= lo && it->get<long long>() <= hi)
        out = it->get<int>();
    else
        engine::Log::Warning(std::string("settings: \"") + key + "\" is not a whole number from " +
                             std::to_string(lo) + " to " + std::to_string(hi) + "; default used");
}

bool WriteJson(const std::filesystem::path& file, const nlohmann::json& j, const char* what) {
    std::string error;
    if (engine::DataFile::Write(file, j.dump(2) + "\n", &error)) return true;
    engine::Log::Warning(std::string(what) + ": " + error);
    return false;
}

}  // namespace

std::filesystem::path ComfortSettings::FilePath() { return engine::DataFolder::Path() / "settings.json"; }

ComfortSettings ComfortSettings::Read(const std::filesystem::path& file) {
    ComfortSettings s;
    const nlohmann::json j = ReadObject(file, "settings");
    ReadField(j, "musicVolume", s.musicVolume, 0, kVolumeSteps);
    ReadField(j, "effectsVolume", s.effectsVolume, 0, kVolumeSteps);
    ReadField(j, "reducedMotion", s.reducedMotion);
    ReadField(j, "largerText", s.largerText);
    ReadField(j, "landingAssist", s.landingAssist);
    return s;
}

bool ComfortSettings::Write(const std::filesystem::path& file) const {
    // These keys must match the ones Read looks up, or a setting silently returns to its default
    // on the next load.
    const nlohmann::json j = {{"musicVolume", musicVolume},     {"effectsVolume", effectsVolume},
                              {"reducedMotion", reducedMotion}, {"largerText", largerText},
                              {"landingAssist", landingAssist}};
    return WriteJson(file, j, "settings");
}

ComfortSettings& ComfortSettings::Current() {
    static ComfortSettings current = Read(FilePath());
    return current;
}

void ComfortSettings::Reload() {
    // Assigned in place, so references obtained from Current() stay valid and see the new values.
    Current() = Read(FilePath());
    Current().Apply();
}

bool ComfortSettings::SaveCurrent() {
    // Applied before writing, so the change takes effect for this session even if the write fails.
    Current().Apply();
    return Current().Write(FilePath());
}

void ComfortSettings::Apply() const {
    using engine::AudioSource;
    // The cast comes before the division: 7 of 10 steps gives 0.7, where whole-number division
    // would give 0.
    AudioSource::SetChannelVolume(AudioSource::Channel::Music, static_cast<float>(musicVolume) / kVolumeSteps);
    AudioSource::SetChannelVolume(AudioSource::Channel::Effects, static_cast<float>(effectsVolume) / kVolumeSteps);
    engine::Tweens::SetReducedMotion(reducedMotion);
    engine::ui::Label::textScale = largerText ? kLargerTextScale : 1.0f;
}

// ---------------------------------------------------------------- assisted bests

std::filesystem::path AssistedBests::FilePath() { return engine::DataFolder::Path() / "assisted.json"; }

AssistedBests AssistedBests::Read() {
    AssistedBests out;
    const nlohmann::json j = ReadObject(FilePath(), "assisted bests");
    for (const auto& [code, entry] : j.items()) {
        if (!entry.is_object()) continue;
        Best best;
        const auto score = entry.find("score"), seconds = entry.find("seconds");
        if (score == entry.end() || !score->is_number_integer() || seconds == entry.end() ||
            !seconds->is_number_integer())
            continue;
        // Clamped before narrowing: -5 becomes 0 and 3000000000 becomes 2147483647.
        best.score = static_cast<int>(std::clamp<long long>(score->get<long long>(), 0, INT32_MAX));
        best.seconds = static_cast<int>(std::clamp<long long>(seconds->get<long long>(), 0, INT32_MAX));
        out.levels[code] = best;
    }
    return out;
}

bool AssistedBests::Note(const std::string& code, int score, int seconds) {
    AssistedBests all = Read();
    auto it = all.levels.find(code);
    // Only the score decides: an equal score in less time is not kept. A level without an entry
    // takes its first run whatever the score.
    if (it != all.levels.end() && it->second.score >= score) return false;
    all.levels[code] = Best{score, seconds};
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [c, b] : all.levels) j[c] = {{"score", b.score}, {"seconds", b.seconds}};
    return WriteJson(FilePath(), j, "assisted bests");
}
