/*
 * Sets up one level button on the map and keeps its look in step with the save. OnEnable runs its
 * setup once: it finds the child objects, builds the level code and title from the world table,
 * then shows stars and gift badge from the flags SaveManager holds under that code. Afterwards
 * LateUpdate ties the padlock to the button picture, while CheckNotifGift and CheckMode can be
 * called again when gifts or the game mode change.
 */
#include "frontend/ButtonIdentifier.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "frontend/MenuPrincipalManager.h"
#include "progress/SaveManager.h"

namespace {

struct World {
    const char* prefix;
    const char* name;
    const char* sprite;
    const char* word;
};

// The enum value is the row index, so the rows must stay in LevelType's order, which puts M3N
// before M2N. A value outside 0 to 3 gives null, and the public lookups then return an empty text
// or the locked picture.
const World* WorldOf(LevelType type) {
    static const World worlds[] = {
        {"M1N", "City ", "button_map_city", "City"},
        {"M3N", "School ", "button_map_school", "School"},
        {"M2N", "Park ", "button_map_park", "Park"},
        {"M4N", "Adventureland ", "button_map_adventureland", "Adventureland"},
    };
    const auto i = static_cast<std::int32_t>(type);
    return i >= 0 && i < 4 ? &worlds[i] : nullptr;
}

void SetScaleNow(engine::GameObject* go, float s) {
    if (go) go->transform().SetLocalScale(s);
}

// Returns null without a save, for an unknown code, or when fewer than three flags are stored, so
// callers can read entries 0 to 2 without checking the size. The pointer refers to SaveManager's
// own map and should not be kept.
const std::vector<bool>* Flags(const std::string& code) {
    const SaveManager* save = SaveManager::singleton;
    if (!save) return nullptr;
    const auto it = save->_levelObjectifs.find(code);
    return it == save->_levelObjectifs.end() || it->second.size() < 3 ? nullptr : &it->second;
}

}  // namespace

const char* ButtonIdentifier::Prefix(LevelType type) {
    const World* w = WorldOf(type);
    return w ? w->prefix : "";
}
const char* ButtonIdentifier::WorldName(LevelType type) {
    const World* w = WorldOf(type);
    return w ? w->name : "";
}
const char* ButtonIdentifier::WorldSprite(LevelType type) {
    const World* w = WorldOf(type);
    return w ? w->sprite : kLockedSprite;
}
const char* ButtonIdentifier::WorldWord(LevelType type) {
    const World* w = WorldOf(type);
    return w ? w->word : "";
}

// The picture's name is the lock state itself; no separate flag exists. A button without a sprite
// counts as locked.
bool ButtonIdentifier::IsLocked() const {
    const engine::ui::Sprite* s = _buttonSprite.Get();
    return !s || s->spriteName == kLockedSprite;
}

void ButtonIdentifier::OnEnable() {
    // Setup must not run twice: _levelName is extended in place, and a second pass would turn
    // "City 1" into "City City 1".
    if (_setUp) return;
    _setUp = true;
    if (engine::GameObject* menu = engine::GameObject::Find("MenuManager"))
        _menuPrincipal = menu->GetComponent<MenuPrincipalManager>();
    // The picture is the child that bears the same name as the button object.
    const std::string& own = gameObject()->name;
    if (engine::Transform* t = transform().Find(own))
        _buttonSprite = t->gameObject()->GetComponent<engine::ui::Sprite>();
    _buttonLabel = gameObject()->GetComponentInChildren<engine::ui::Label>(true);
    if (engine::ui::Label* label = _buttonLabel.Get()) label->text = std::to_string(_buttonLevelID);

    auto child = [this](const char* name) -> engine::GameObject* {
        engine::Transform* t = transform().Find(name);
        return t ? t->gameObject() : nullptr;
    };
    _GoldStar1 = child("StarFilled1");
    _GoldStar2 = child("StarFilled2");
    _GoldStar3 = child("StarFilled3");
    for (engine::GameObject* star : {_GoldStar1.Get(), _GoldStar2.Get(), _GoldStar3.Get()})
        if (star) star->SetActive(false);
    _buttonNotifGift = child("InfoGift");
    _easyStar2 = child("StarEasy2");
    _easyStar3 = child("StarEasy3");
    if (!_padlock) _padlock = child("Padlock");

    const SaveManager* save = SaveManager::singleton;
    // The markers start at scale 0 in hard mode, or when no mode is known; CheckMode animates them
    // when the mode changes later.
    if (!save || save->_gameMode == "hard" || save->_gameMode.empty()) {
        SetScaleNow(_easyStar2.Get(), 0.0f);
        SetScaleNow(_easyStar3.Get(), 0.0f);
    }
    ID = _buttonLevelID;

    // For School and "05" this gives _levelID "M3N05" and _levelName "School 05". The code has to
    // be built first, because the next assignment overwrites the bare number text.
    if (const World* w = WorldOf(_typeOfLevel)) {
        if (engine::ui::Sprite* s = _buttonSprite.Get()) s->spriteName = w->sprite;
        _levelID = w->prefix + _levelName;
        _levelName = w->name + _levelName;
    }

    const std::vector<bool>* flags = Flags(_levelID);
    engine::GameObject* stars[] = {_GoldStar1.Get(), _GoldStar2.Get(), _GoldStar3.Get()};
    for (int k = 0; k < 3; ++k)
        if (stars[k]) stars[k]->SetActive(flags && (*flags)[k]);

    // Reads ID and _levelID, so it has to come after both are set.
    CheckNotifGift();
    if (MenuPrincipalManager* menu = _menuPrincipal.Get()) menu->ActivatePlayableLevels();
}

void ButtonIdentifier::LateUpdate() {
    // The padlock follows the picture, whoever locked or unlocked it (relocking, the unlock show).
    if (engine::GameObject* lock = _padlock.Get()) {
        const bool locked = IsLocked();
        if (lock->ActiveSelf() != locked) lock->SetActive(locked);
    }
}

void ButtonIdentifier::CheckNotifGift() {
    engine::GameObject* badge = _buttonNotifGift.Get();
    if (!badge) return;
    const SaveManager* save = SaveManager::singleton;
    const std::vector<bool>* flags = Flags(_levelID);
    const bool allMet = flags && (*flags)[0] && (*flags)[1] && (*flags)[2];
    // The gift list is indexed by the level number itself, so level 5 reads entry 5. Without a
    // save, or with a number outside the list, the gift counts as collected and the badge stays
    // hidden.
    const bool collected = !save || ID < 0 || ID >= static_cast<int>(save->_giftParLevelCollected.size()) ||
                           save->_giftParLevelCollected[ID];
    // Hidden by scale rather than by deactivation, so the badge object stays active.
    badge->transform().SetLocalScale(allMet && !collected ? 1.0f : 0.0f);
}

void ButtonIdentifier::CheckMode() {
    const SaveManager* save = SaveManager::singleton;
    if (!save) return;
    // A mode other than "hard" or "easy" leaves the markers at their present scale.
    for (engine::GameObject* marker : {_easyStar2.Get(), _easyStar3.Get()}) {
        if (!marker) continue;
        if (save->_gameMode == "hard")
            engine::Tweens::Scale(marker->transform(), glm::vec3(0.0f), 0.15f)
                .SetEase(engine::Ease::InOutSine);
        else if (save->_gameMode == "easy")
            engine::Tweens::Scale(marker->transform(), glm::vec3(1.0f), 0.15f).SetEase(engine::Ease::OutSine);
    }
}
