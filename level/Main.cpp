/*
 * Runs a level from its start to one of two endings, reaching the skater, HUD, sound and end
 * screen through the shared R::get. While onPlay holds, Update tests the objectives and then
 * advances the clock. Both endings clear onPlay, which stops Update, and both finish in
 * RevealEndScreen: the win at once, the crash after a short wait.
 */
#include "level/Main.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerTrace.h"
#include "gameplay/SoundManagerIngame.h"
#include "i18n/Lang.h"
#include "level/ObjectiveManager.h"
#include "level/R.h"
#include "ui/level/EndGameUI.h"
#include "ui/level/MenuManager.h"

void Main::StartLevel() {
    if (R::get && R::get->player) R::get->player->StartLevel();
    onPlay = true;
    timerLevel = 0.0f;
}

void Main::Update() {
    if (!onPlay) return;
    if (R::get && R::get->objManager) R::get->objManager->CheckObjectives();
    timerLevel += engine::Time::deltaTime;
}

void Main::EndLevel() {
    onPlay = false;
    hasEnded = true;
    // Stored before the early return below, so the time stands even with no R, and before the
    // objectives' check, which reads it.
    finalTimerLevel = timerLevel;
    R* r = R::get;
    if (!r) return;
    // The only moment a time objective can be met: it needs hasEnded.
    if (r->objManager) r->objManager->CheckObjectives();
    if (r->player) {
        r->player->EndLevel();
        PlayerTrace::Event(*r->player, "win");
    }
    if (r->menu) r->menu->ShowEndMenu();
    if (r->_endGameUI) r->_endGameUI->UIEndGamePlay("Win");
    RevealEndScreen();
}

void Main::PlayerCrash() {
    R* r = R::get;
    // A run crashes once: after a crash volume, the stopped skater would report its own stall as well.
    if (r && r->player && r->player->hasCrashed) return;
    if (r && r->_soundManager) r->_soundManager->StopLoopingSources();
    onPlay = false;
    if (r && r->player) {
        r->player->Crash();
        PlayerTrace::Event(*r->player, "crash");
    }
    if (r && r->_endGameUI) r->_endGameUI->UIEndGamePlay("Game Over");
    StartCoroutine(RevealAfterCrash());
}

// Runs as a coroutine so that PlayerCrash returns at once and the end screen follows 0.75 s later.
engine::Routine Main::RevealAfterCrash() {
    co_await engine::WaitForSeconds(0.75f);
    RevealEndScreen();
}

void Main::RevealEndScreen() {
    // Fetched again rather than handed over by the crash path: R::OnDestroy may have cleared it
    // during the wait.
    R* r = R::get;
    if (!r) return;
    for (engine::ui::Tweener* t : std::initializer_list<engine::ui::Tweener*>{
             r->_backgroundEndGame.Get(), r->_winnerRufusEndGame.Get(), r->_winnerRufusPosEndGame.Get(),
             r->_typeOfMenuNameEndGame.Get(), r->_scorePanelEndGame.Get(),
             r->_cupcakesAndTimePanelEndGame.Get()})
        if (t) t->SetEnabled(true);
    // Kept out of the list above because its tween depends on the language.
    engine::ui::TweenScale* objectives = r->_objectivesPanelEndGame.Get();
    if (!objectives) return;
    if (Lang::currentLang == "ar") {
        // Mirrored for right-to-left reading.
        engine::Tweens::Scale(objectives->transform(), glm::vec3(-1.0f, 1.0f, 1.0f), 0.25f)
            .SetEase(engine::Ease::OutBack);
    } else {
        objectives->SetEnabled(true);
    }
}
