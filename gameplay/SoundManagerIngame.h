#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
class PersonalisationInformation;
class Player;

// The sound effects of a level, on the "Player" object (reached as R::get->_soundManager). One-shots share
// `_source`; the grind, score count-up and rolling loops have sources of their own. Everything but the two
// stops meant to silence a loop whatever happens (StopOnGroundSoundCompletely, StopLoopingSources) obeys the
// player's effects setting, read again at every call since it can change in any menu (the object holding it is
// looked up once: it outlives the level or is never there).
class SoundManagerIngame : public engine::Component {
public:
    engine::Weak<engine::AudioSource> _source;
    engine::Weak<engine::AudioSource> _sourceGrind;
    engine::Weak<engine::AudioSource> _sourceUpdateScore;
    engine::Weak<engine::AudioSource> _sourceGroundRolling;

    const engine::AudioClip* _startLevel = nullptr;
    const engine::AudioClip* _comboOK = nullptr;
    const engine::AudioClip* _comboGood = nullptr;
    const engine::AudioClip* _comboPerfect = nullptr;
    const engine::AudioClip* _finalScore = nullptr;
    const engine::AudioClip* _objectiveDone = nullptr;
    const engine::AudioClip* _gameOver = nullptr;
    const engine::AudioClip* _crash = nullptr;
    const engine::AudioClip* _win = nullptr;
    const engine::AudioClip* _starExplosion = nullptr;
    const engine::AudioClip* _cupcakesWonAfterAd = nullptr;
    const engine::AudioClip* _jumpSkate = nullptr;
    const engine::AudioClip* _landSkate = nullptr;
    const engine::AudioClip* _grindEnter = nullptr;
    const engine::AudioClip* _trickSound1 = nullptr;
    const engine::AudioClip* _push1 = nullptr;
    const engine::AudioClip* _push2 = nullptr;
    const engine::AudioClip* _push3 = nullptr;
    const engine::AudioClip* _push4 = nullptr;
    const engine::AudioClip* _push5 = nullptr;
    const engine::AudioClip* _grindLoop1 = nullptr;
    const engine::AudioClip* _grindLoop2 = nullptr;
    const engine::AudioClip* _cupcakeSound1 = nullptr;
    const engine::AudioClip* _cupcakeSound2 = nullptr;
    const engine::AudioClip* _cupcakeSound3 = nullptr;
    const engine::AudioClip* _cupcakeSound4 = nullptr;
    const engine::AudioClip* _cupcakeSound5 = nullptr;
    const engine::AudioClip* _rollOnGround = nullptr;
    const engine::AudioClip* _rollOnAir = nullptr;
    const engine::AudioClip* _comboUpToScore = nullptr;

    int _randomTrick = 0;
    int _randomPush = 0;
    int _randomGrind = 0;
    int _cupcakesCount = 0;    // length of the cupcake streak, 0 to 5
    float _timerDecal = 0.0f;  // seconds since the streak's last cupcake
    engine::Weak<PersonalisationInformation> _personalInformationScript;

    void OnEnable() override;
    void Update() override;

    // Once on `_source`, over whatever plays there.
    void PlaySound(const engine::AudioClip* clip);
    void PlaySoundTrick();
    void PlaySoundPush();
    void StartGrindSound();
    void StopGrindSound();
    void StartOnGroundSound();
    // Slow enough: the rolling stops; otherwise it turns into the airborne rolling.
    void StopOnGroundSound();
    void StopOnGroundSoundCompletely();
    // Each cupcake of a quick streak a step higher than the last.
    void GotCupcakeSound();
    void StartScoreUpdateSound();
    void StopScoreUpdateSound();
    // The crash: the three loops stop, whatever the setting.
    void StopLoopingSources();

private:
    bool EffectsOn();
    float SkaterSpeed() const;
    bool _informationLooked = false;
    mutable engine::Weak<Player> player_;  // on this object, found once
};
