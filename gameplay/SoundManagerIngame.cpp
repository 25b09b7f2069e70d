/*
 * Plays the skater's one-shot sounds and runs three loops, each on its own source. Most calls pass
 * through EffectsOn first, then check that their source or clip exists, so a level with parts left
 * unset stays silent there. Starting a loop that already plays its clip leaves it alone, which
 * lets callers repeat the request. Update does the work that depends on time: it ends the cupcake
 * streak and silences the rolling of a skater who has almost stopped.
 */
#include "gameplay/SoundManagerIngame.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "gameplay/Player.h"
#include "progress/PersonalisationInformation.h"

namespace {

// A loop is started, then restarted a second later: what is heard begins one second after the call.
void StartLoop(engine::AudioSource& source, const engine::AudioClip* clip) {
    source.clip = clip;
    source.Play();
    source.Play(engine::AudioSource::kDelayRate);
}

// Stops only what plays, so that the calls made every frame stay quiet in the back end.
void StopIfPlaying(engine::AudioSource* source) {
    if (source && source->isPlaying()) source->Stop();
}

}  // namespace

bool SoundManagerIngame::EffectsOn() {
    if (!_informationLooked) {
        // Set before the search, so a failed search is not repeated at each sound.
        _informationLooked = true;
        if (engine::GameObject* container = engine::GameObject::Find("InformationContainer"))
            _personalInformationScript = container->GetComponent<PersonalisationInformation>();
    }
    // A level opened without the persistent object plays its effects, as a fresh game would.
    return !_personalInformationScript || _personalInformationScript->_enableFXSounds;
}

float SoundManagerIngame::SkaterSpeed() const {
    // Looked up again if the reference is empty or its player destroyed. Without a player the
    // speed reads 0, which Update takes as standing still.
    if (!player_ || player_->IsDestroyed()) player_ = GetComponent<Player>();
    const Player* player = player_.Get();
    return player ? player->speedHorizontal : 0.0f;
}

void SoundManagerIngame::OnEnable() {
    PlaySound(_startLevel);
}

void SoundManagerIngame::Update() {
    // The clock runs only during a streak. More than half a second without a cupcake sends the
    // next one back to the first sound.
    if (_cupcakesCount > 0) {
        _timerDecal += engine::Time::deltaTime;
        if (_timerDecal > 0.5f) {
            _cupcakesCount = 0;
            _timerDecal = 0.0f;
        }
    }
    // Runs each frame whatever the effects setting, so a skater slowing to a halt on the ground
    // falls silent without a stop call.
    if (SkaterSpeed() < 1.0f) StopIfPlaying(_sourceGroundRolling.Get());
}

void SoundManagerIngame::PlaySound(const engine::AudioClip* clip) {
    if (!EffectsOn() || !_source || !clip) return;
    _source->PlayOneShot(clip);
}

void SoundManagerIngame::PlaySoundTrick() {
    if (!EffectsOn()) return;
    _randomTrick = 1;  // a single trick sound so far
    PlaySound(_trickSound1);
}

void SoundManagerIngame::PlaySoundPush() {
    if (!EffectsOn()) return;
    _randomPush = engine::Random::Range(1, 6);
    const engine::AudioClip* pushes[] = {_push1, _push2, _push3, _push4, _push5};
    // The draw must stay within 1 to 5, as it indexes the five clips directly.
    PlaySound(pushes[_randomPush - 1]);
}

void SoundManagerIngame::StartGrindSound() {
    if (!EffectsOn()) return;
    // Drawn at each call, even while a grind loop plays, so this number can differ from the
    // variant being heard.
    _randomGrind = engine::Random::Range(1, 3);
    StopIfPlaying(_sourceGroundRolling.Get());
    // The variant drawn when the loop started stays until it stops.
    if (_sourceGrind && !_sourceGrind->isPlaying())
        StartLoop(*_sourceGrind, _randomGrind == 1 ? _grindLoop1 : _grindLoop2);
}

void SoundManagerIngame::StopGrindSound() {
    if (!EffectsOn()) return;
    StopIfPlaying(_sourceGrind.Get());
}

void SoundManagerIngame::StartOnGroundSound() {
    if (!EffectsOn() || !_sourceGroundRolling) return;
    engine::AudioSource& rolling = *_sourceGroundRolling;
    // The source may still hold the airborne clip. Stopping it makes the next check start the
    // ground loop; if the ground loop already plays, nothing is restarted.
    if (rolling.clip != _rollOnGround) rolling.Stop();
    if (!rolling.isPlaying()) StartLoop(rolling, _rollOnGround);
}

void SoundManagerIngame::StopOnGroundSound() {
    if (!EffectsOn() || !_sourceGroundRolling) return;
    engine::AudioSource& rolling = *_sourceGroundRolling;
    // A skater this slow gets no airborne loop. Above a speed of 1 the same source is switched to
    // the airborne clip, and each call starts that loop afresh.
    if (SkaterSpeed() <= 1.0f) {
        StopIfPlaying(&rolling);
        return;
    }
    rolling.clip = _rollOnAir;
    rolling.Stop();
    StartLoop(rolling, _rollOnAir);
}

void SoundManagerIngame::StopOnGroundSoundCompletely() {
    if (_sourceGroundRolling) _sourceGroundRolling->Stop();
}

void SoundManagerIngame::GotCupcakeSound() {
    if (!EffectsOn()) return;
    const engine::AudioClip* rising[] = {_cupcakeSound1, _cupcakeSound2, _cupcakeSound3, _cupcakeSound4,
                                         _cupcakeSound5};
    const int n = _cupcakesCount;
    // With n = 0 the first clip plays and the count becomes 1. The fifth cupcake (n = 4) plays the
    // last clip, and from then on n = 5 is held to index 4, so the last clip repeats.
    PlaySound(rising[std::min(n, 4)]);
    _cupcakesCount = std::min(n + 1, 5);
    // Each cupcake gives the streak another half second.
    _timerDecal = 0.0f;
}

void SoundManagerIngame::StartScoreUpdateSound() {
    if (!EffectsOn() || !_sourceUpdateScore) return;
    // A count-up already running is not restarted by further calls.
    if (!_sourceUpdateScore->isPlaying()) StartLoop(*_sourceUpdateScore, _comboUpToScore);
}

void SoundManagerIngame::StopScoreUpdateSound() {
    if (!EffectsOn()) return;
    StopIfPlaying(_sourceUpdateScore.Get());
}

void SoundManagerIngame::StopLoopingSources() {
    for (engine::AudioSource* source :
         {_sourceGrind.Get(), _sourceUpdateScore.Get(), _sourceGroundRolling.Get()})
        if (source) source->Stop();
}
