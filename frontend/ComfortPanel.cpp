/*
 * Connects the comfort screen's bars and switches to the shared ComfortSettings. Set and Toggle
 * change the settings, save them and then call Refresh, which repaints every control from the
 * settings, so the panel holds no copy of the values. Text supplies the screen's wording from a
 * JSON table, and OpenScene puts off scene changes until a delayed call.
 */
#include "frontend/ComfortPanel.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/ArabicShaper.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/tween/TweenManager.h"
#include "i18n/Lang.h"
#include "progress/ComfortSettings.h"

namespace {

constexpr glm::vec4 kOn{1.0f, 0.78f, 0.25f, 1.0f};
constexpr glm::vec4 kOff{0.35f, 0.37f, 0.55f, 1.0f};

// Read once, on the first call, and kept for the whole run. A file that fails to load or parse is
// replaced by an empty object, so Text can search it as usual and ends up returning its key.
const nlohmann::json& Table() {
    static const nlohmann::json table = [] {
        const engine::DataFile read = engine::DataFile::Read(engine::ContentPath() / "i18n" / "settings.json", 1 << 20);
        nlohmann::json j = read ? nlohmann::json::parse(read.Text(), nullptr, false) : nlohmann::json();
        if (!j.is_object()) {
            engine::Log::Warning("ComfortPanel: content/i18n/settings.json cannot be read");
            j = nlohmann::json::object();
        }
        return j;
    }();
    return table;
}

// Returns a reference into the shared settings, so Set writes through it and Step reads the value
// it starts from.
int& Steps(ComfortPanel::Volume which) {
    ComfortSettings& s = ComfortSettings::Current();
    return which == ComfortPanel::Volume::Music ? s.musicVolume : s.effectsVolume;
}

// With 3 steps, cells 0, 1 and 2 take the lit colour and the rest the dim one. The percentage is a
// whole-number division, so fractions are dropped.
void ShowBar(const ComfortPanel::Bar& bar, int steps) {
    for (std::size_t i = 0; i < bar.cells.size(); ++i)
        if (engine::ui::Sprite* cell = bar.cells[i].Get()) cell->color = static_cast<int>(i) < steps ? kOn : kOff;
    if (engine::ui::Label* l = bar.value.Get())
        l->text = std::to_string(steps * 100 / ComfortSettings::kVolumeSteps) + "%";
}

}  // namespace

// Looks in the current language, then in English, and finally returns the key itself. Shaping
// follows the language the text was found in, so an English fallback is left unshaped even when
// the game runs in Arabic.
std::string ComfortPanel::Text(const std::string& key) {
    const nlohmann::json& t = Table();
    for (const std::string& lang : {Lang::currentLang, std::string("en")}) {
        const auto entry = t.find(lang);
        if (entry == t.end() || !entry->is_object()) continue;
        const auto text = entry->find(key);
        if (text == entry->end() || !text->is_string()) continue;
        const std::string s = text->get<std::string>();
        // Latin digits, as the bars' percentages and the rest of the game's numbers (the HUD, the map).
        return lang == "ar" ? engine::ArabicShaper::Shape(s, {.arabicIndicDigits = false}) : s;
    }
    return key;
}

void ComfortPanel::Start() { Refresh(); }

// Needs no range check of its own: a step of -1 at 0 is clamped back to 0 by Set.
void ComfortPanel::Step(Volume which, int delta) { Set(which, Steps(which) + delta); }

void ComfortPanel::Set(Volume which, int steps) {
    Steps(which) = std::clamp(steps, 0, ComfortSettings::kVolumeSteps);
    ComfortSettings::SaveCurrent();
    Refresh();
}

void ComfortPanel::Toggle(Switch which) {
    ComfortSettings& s = ComfortSettings::Current();
    // A reference, so the flip below lands in the shared settings. Assist is the remaining case of
    // the two tests.
    bool& flag = which == Switch::Motion ? s.reducedMotion : which == Switch::Text ? s.largerText : s.landingAssist;
    flag = !flag;
    ComfortSettings::SaveCurrent();
    Refresh();
}

void ComfortPanel::Refresh() {
    const ComfortSettings& s = ComfortSettings::Current();
    ShowBar(music, s.musicVolume);
    ShowBar(effects, s.effectsVolume);
    const std::pair<engine::ui::Sprite*, bool> ticks[] = {
        {motionTick.Get(), s.reducedMotion}, {textTick.Get(), s.largerText}, {assistTick.Get(), s.landingAssist}};
    for (const auto& [tick, on] : ticks)
        if (tick) tick->SetEnabled(on);
}

void ComfortPanel::GoToMenuLevels() {
    // The flag is not cleared again here, so repeated presses ask for the map only once.
    if (leaving_) return;
    leaving_ = true;
    OpenScene("LevelSelection");
}

void ComfortPanel::OpenScene(const std::string& name) {
    // From inside the next frame: a gamepad's press clicks between frames, where a load would destroy the
    // button in the middle of its own click.
    engine::Tweens::DelayedCall(0.0f, [name] {
        // This runs after OpenScene has returned, which is why the name is captured as a copy and
        // not as a reference.
        if (!engine::SceneManager::LoadScene(name)) engine::Log::Warning("ComfortPanel: no scene \"" + name + "\"");
    });
}
