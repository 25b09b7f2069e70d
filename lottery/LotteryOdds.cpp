/*
 * Fills and shows a panel with the odds of the next spin. Refresh turns the draw list of the
 * current Loterie into a percentage, a name and a gauge per prize kind. Open refreshes before
 * showing the panel and hands key and gamepad navigation to the close button; Close gives it back
 * through NavigateScreen.
 */
#include "lottery/LotteryOdds.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "i18n/Lang.h"
#include "lottery/Loterie.h"
#include "progress/SaveManager.h"
#include "ui/level/MenuNavigation.h"

namespace {

// Whole percents read best for a parent; a chance above nothing never reads 0.
std::string Percent(double chance) {
    if (chance <= 0.0) return "0%";
    // 0.004 rounds to 0 and is lifted to 1. Each figure is rounded alone, so the five need not add
    // up to 100: four kinds at 1/6 and one at 2/6 read 17 four times and 33, which makes 101.
    const long p = std::max(1L, std::lround(chance * 100.0));
    return std::to_string(p) + "%";
}

}  // namespace

void LotteryOdds::Refresh() {
    Loterie* loto = Loterie::_singleton;
    if (!loto) return;
    // A local copy, so the tutorial case below can overwrite it without touching the draw list.
    std::array<double, 5> chances = Loterie::Chances(loto->tabProba);
    // The tutorial spin is a sure thing: the character it gives.
    if (loto->save && loto->save->_tutoGetNessa == 1) chances = {1.0, 0.0, 0.0, 0.0, 0.0};
    for (int kind = 0; kind < 5; ++kind) {
        if (engine::ui::Label* l = percent[kind].Get()) l->text = Percent(chances[kind]);
        if (engine::ui::Sprite* g = gauge[kind].Get()) g->fillAmount = static_cast<float>(chances[kind]);
        if (engine::ui::Label* n = name[kind].Get()) {
            // A key with no translation is shown as it stands.
            std::string text = Lang::Get(Loterie::OddsKey(kind)).value_or(Loterie::OddsKey(kind));
            // A kind of which everything is won is said so, rather than left at nothing.
            if (kind != Loterie::kCupcakes && loto->unlocks && !Loterie::HasLockedItems(*loto->unlocks, kind))
                text += " " + Lang::Get("OddsAllWon").value_or("");
            n->text = text;
        }
    }
}

void LotteryOdds::Open() {
    Loterie* loto = Loterie::_singleton;
    if (isOpen || (loto && !loto->okSpin)) return;
    Refresh();
    isOpen = true;
    if (engine::GameObject* p = panel.Get()) {
        p->SetActive(true);
        p->transform().SetLocalScale(glm::vec3(0.3f));
        engine::Tweens::Scale(p->transform(), glm::vec3(1.0f), 0.3f).SetEase(engine::Ease::OutBack);
    }
    if (loto)
        if (MenuNavigation* nav = loto->navigationManager.Get()) {
            // The close button replaces the whole array, so index 0 is the only valid selection
            // while the panel is open.
            nav->UiArray = {UICoordinate(closeButton.Get(), 0, 0)};
            nav->buttonSelected = 0;
            nav->ActivateSelectingHand();
            nav->FollowSelection();
        }
}

void LotteryOdds::Close() {
    if (!isOpen) return;
    isOpen = false;
    if (engine::GameObject* p = panel.Get()) {
        engine::Tweens::Manager().KillTarget(p);
        engine::Tweens::Scale(p->transform(), glm::vec3(0.0f), 0.2f)
            .SetEase(engine::Ease::InBack)
            .OnComplete([p] { p->SetActive(false); });
    }
    if (Loterie* loto = Loterie::_singleton) loto->NavigateScreen();
}
