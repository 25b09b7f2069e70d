/*
 * Holds what the objective types share: the mode gate, completion and the building of their texts.
 * A type's Check hands its condition to CheckCondition, which lets Complete run only while
 * completed is false, so the HUD and the trace hear of it once.
 */
#include "level/Objective.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "gameplay/PlayerTrace.h"
#include "i18n/Lang.h"
#include "level/R.h"
#include "level/standin/MenuManagerStandIn.h"
#include "progress/SaveManager.h"

bool Objective::ModeAllows() const {
    // Without a save manager (a bare test scene) the game plays its default mode.
    const std::string mode = SaveManager::singleton ? SaveManager::singleton->_gameMode : "hard";
    // Any mode other than these two lets no objective be met.
    return mode == "hard" || (mode == "easy" && gameObject()->name == "Obj1");
}

void Objective::CheckCondition(bool met) {
    if (!completed && met && ModeAllows()) Complete();
}

void Objective::Complete() {
    completed = true;
    if (R::get && R::get->menu) R::get->menu->ShowMiniObj(id);
    PlayerTrace::LevelEvent("objective", {{"id", id}, {"typeObj", typeObj}});
}

std::string Objective::Describe(const std::vector<std::optional<std::string>>& parts, bool reverseInArabic) {
    std::vector<std::string> present;
    for (const auto& part : parts)
        if (part) present.push_back(*part);
    // Whole parts change places, not their letters: "Get", "5", "Cupcakes" gives "Cupcakes 5 Get".
    if (reverseInArabic && Lang::currentLang == "ar") std::reverse(present.begin(), present.end());
    std::string text;
    for (std::size_t i = 0; i < present.size(); ++i) text += (i ? " " : "") + present[i];
    return text;
}
