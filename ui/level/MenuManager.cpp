#include "ui/level/MenuManager.h"

#include "ui/level/HeartsBehaviour.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Keyboard.h"
#include "engine/render/ModelLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRoot.h"
#include "gameplay/InputManager.h"
#include "gameplay/Player.h"
#include "gameplay/SoundManagerIngame.h"
#include "i18n/Lang.h"
#include "level/Main.h"
#include "level/ObjGetXItem.h"
#include "level/ObjectiveManager.h"
#include "level/R.h"
#include "level/U.h"
#include "progress/SaveManager.h"
#include "ui/level/UIObjective.h"

using engine::Ease;
using engine::GameObject;
using engine::Weak;
using engine::ui::Label;
using engine::ui::Sprite;
using engine::ui::Widget;
namespace Tweens = engine::Tweens;

namespace {

// ---------------------------------------------------------------- what the HUD reads elsewhere

Player* ThePlayer() {
    return R::get ? R::get->player.Get() : nullptr;
}
Main* TheMain() {
    return R::get ? R::get->main.Get() : nullptr;
}
SoundManagerIngame* Sound() {
    return R::get ? R::get->_soundManager.Get() : nullptr;
}
void PlaySound(const engine::AudioClip* SoundManagerIngame::*clip) {
    if (SoundManagerIngame* sound = Sound()) sound->PlaySound(sound->*clip);
}

// Objective k of the manager's list.
Objective* ObjectiveAt(int k) {
    if (!R::get || !R::get->objManager) return nullptr;
    const auto& list = R::get->objManager->objectives;
    return k >= 0 && k < static_cast<int>(list.size()) ? list[k].Get() : nullptr;
}
std::string Description(int k) {
    const Objective* o = ObjectiveAt(k);
    return o ? o->desc : std::string();
}
bool Met(int k) {
    const Objective* o = ObjectiveAt(k);
    return o && o->completed;
}

// ---------------------------------------------------------------- tween helpers

engine::Tween Fade(Widget* w, float to, float duration, float delay = 0.0f, Ease ease = Ease::Default) {
    if (!w) return {};
    Weak<Widget> weak = w;
    return Tweens::To([weak] { return weak ? weak->alpha : 0.0f; },
                      [weak](float a) {
                          if (weak) weak->alpha = a;
                      },
                      to, duration, w)
        .SetDelay(delay)
        .SetEase(ease);
}

engine::Tween FontSize(Label* l, float to, float duration, float delay = 0.0f, Ease ease = Ease::Default) {
    if (!l) return {};
    Weak<Label> weak = l;
    return Tweens::To([weak] { return weak ? static_cast<float>(weak->fontSize) : 0.0f; },
                      [weak](float size) {
                          if (weak) weak->fontSize = static_cast<int>(std::lround(size));
                      },
                      to, duration, l)
        .SetDelay(delay)
        .SetEase(ease);
}

engine::Tween Grow(GameObject* go, const glm::vec3& to, float duration, float delay, Ease ease) {
    if (!go) return {};
    return Tweens::Scale(go->transform(), to, duration).SetDelay(delay).SetEase(ease);
}
engine::Tween Grow(engine::Component* c, const glm::vec3& to, float duration, float delay, Ease ease) {
    return Grow(c ? c->gameObject() : nullptr, to, duration, delay, ease);
}

// One axis of the scale (0 x, 1 y).
engine::Tween GrowAxis(engine::Component* c, int axis, float to, float duration, float delay, Ease ease) {
    if (!c) return {};
    Weak<GameObject> weak = c->gameObject();
    return Tweens::To([weak, axis] { return weak ? weak->transform().LocalScale()[axis] : 0.0f; },
                      [weak, axis](float v) {
                          if (!weak) return;
                          glm::vec3 s = weak->transform().LocalScale();
                          s[axis] = v;
                          weak->transform().SetLocalScale(s);
                      },
                      to, duration, c->gameObject())
        .SetDelay(delay)
        .SetEase(ease);
}

engine::Tween MoveLocalY(GameObject* go, float y, float duration, float delay, Ease ease) {
    if (!go) return {};
    Weak<GameObject> weak = go;
    return Tweens::To([weak] { return weak ? weak->transform().LocalPosition().y : 0.0f; },
                      [weak](float v) {
                          if (!weak) return;
                          glm::vec3 p = weak->transform().LocalPosition();
                          p.y = v;
                          weak->transform().SetLocalPosition(p);
                      },
                      y, duration, go)
        .SetDelay(delay)
        .SetEase(ease);
}

// Turns back to no rotation the short way round.
engine::Tween Unrotate(GameObject* go, float duration, float delay, Ease ease) {
    if (!go) return {};
    Weak<GameObject> weak = go;
    auto from = std::make_shared<glm::quat>(go->transform().LocalRotation());
    return Tweens::Value(
               0.0f, 1.0f, duration,
               [weak, from](float t) {
                   if (weak)
                       weak->transform().SetLocalRotation(
                           glm::slerp(*from, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), t));
               },
               go)
        .SetDelay(delay)
        .SetEase(ease);
}

void SetAlpha(Widget* w, float a) {
    if (w) w->alpha = a;
}
void SetScale(engine::Component* c, const glm::vec3& s) {
    if (c) c->transform().SetLocalScale(s);
}
void SetScale(GameObject* go, const glm::vec3& s) {
    if (go) go->transform().SetLocalScale(s);
}
void SetLocal(GameObject* go, const glm::vec3& p) {
    if (go) go->transform().SetLocalPosition(p);
}
void SetLocal(engine::Component* c, const glm::vec3& p) {
    if (c) c->transform().SetLocalPosition(p);
}
void SetActive(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// A copy of an effect template at a spawn point, with the spawn point's position and rotation.
void Spawn(const Weak<GameObject>& effect, const Weak<GameObject>& at) {
    if (!effect || !at) return;
    GameObject* copy = engine::Instantiate(*effect, &at->transform());
    copy->transform().SetLocalPosition(glm::vec3(0.0f));
    copy->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    copy->SetActive(true);
}

template <class T>
T* Get(GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

bool KeyWentDown(engine::Key a, engine::Key b, engine::Key c = engine::Key::None) {
    engine::Keyboard* keys = engine::Keyboard::Current();
    if (!keys) return false;
    return keys->WasPressed(a) || keys->WasPressed(b) || (c != engine::Key::None && keys->WasPressed(c));
}

const glm::vec3 kOne(1.0f);
const std::string kBannerTween = "MenuManager.banner";
const glm::vec3 kMirrored(-1.0f, 1.0f, 1.0f);

bool Arabic() {
    return Lang::currentLang == "ar";
}

}  // namespace

// ---------------------------------------------------------------- set-up

void MenuManager::Init() {
    level_ = engine::Engine::Current().ActiveScene().Name();
    setLabelMode();
    for (Label* l : {labelPlaquage.Get(), labelMult.Get(), labelFinalScore.Get(), labelScore.Get(),
                     labelCombo.Get(), labelComboTxt.Get()})
        SetAlpha(l, 0.0f);
    okShowScore = true;
    if (engine::Transform* start = transform().Find("ObjHUD/StartGame"))
        buttonPlay = start->gameObject()->GetComponent<Sprite>();
    if (Player* player = ThePlayer()) player->InitUIRef();
    const bool narrow = engine::ui::UIRoot::IsNarrow();
    if (narrow) SetLocal(_collectableObjectifPanel.Get(), {-100.0f, 27.3f, 0.0f});

    InitStartMenu();
    if (level_ == "M1N1") {
        // The start button waits for the tutorial to close.
        SetActive(buttonPlay.Get(), false);
        LookUpTutorial(true);
        ShowTuto1();
    } else if (level_ == "M1N2" || level_ == "M1N3") {
        LookUpTutorial(false);
        ShowTuto2();
    } else {
        ShowStartMenu();
    }

    auto heartsLabel = [this](const std::string& path) -> Label* {
        engine::Transform* t = transform().Find(path);
        if (!t)
            if (GameObject* go = GameObject::Find(path)) t = &go->transform();
        return t ? t->gameObject()->GetComponent<Label>() : nullptr;
    };
    _timeHeartsLabel = heartsLabel("EndLevelUI/heartsPanel/LabelTime");
    _countHeartsLabel = heartsLabel("EndLevelUI/heartsPanel/LabelHeartCount");

    // The HUD shows once the player has left the start menu.
    if (engine::Transform* hud = transform().Find("HUD")) hud->gameObject()->SetActive(false);
}

void MenuManager::setLabelMode() {
    auto find = [this](const std::string& path) -> Label* {
        engine::Transform* t = transform().Find(path);
        if (!t)
            if (GameObject* go = GameObject::Find(path)) t = &go->transform();
        return t ? t->gameObject()->GetComponent<Label>() : nullptr;
    };
    labelEasy = find("EndLevelUI/ChangeModeButton/LabelEasy");
    labelNormal = find("EndLevelUI/ChangeModeButton/LabelNormal");
    if (labelEasy)
        if (auto text = Lang::Get("easy")) labelEasy->text = *text;
    if (labelNormal)
        if (auto text = Lang::Get("normal")) labelNormal->text = *text;
}

void MenuManager::InitStartMenu() {
    for (int k = 0; k < 3; ++k) {
        UIObjective* panel = Panel(k);
        if (!panel) continue;
        if (panel->labelObjective) panel->labelObjective->text = Description(k);
        SetAlpha(panel->checkYes.Get(), 0.0f);
        SetAlpha(panel->checkNo.Get(), 0.0f);
        SetScale(panel, glm::vec3(0.0f));
    }
    SetScale(buttonPlay.Get(), glm::vec3(0.3f));
    SetAlpha(buttonPlay.Get(), 0.0f);

    _obj1GO = GameObject::Find("ObjectiveManager/Obj1");
    _obj2GO = GameObject::Find("ObjectiveManager/Obj2");
    _obj3GO = GameObject::Find("ObjectiveManager/Obj3");
    for (GameObject* go : {_obj1GO.Get(), _obj2GO.Get(), _obj3GO.Get()}) {
        const ObjGetXItem* item = Get<ObjGetXItem>(go);
        if (!item) continue;
        const int count = static_cast<int>(item->items.size());
        _typeObject = item->_itemType;
        if (Label* total = Get<Label>(_objCountTotal.Get())) total->text = " / " + std::to_string(count);
        _countObjMax = count;
    }
    for (GameObject* go : {_assetToCollect.Get(), _objCount.Get(), _objCountTotal.Get()})
        SetScale(go, glm::vec3(0.0f));
    if (ItemCounterUsed()) SpawnItemIcon();

    if (engine::ui::UIRoot::IsNarrow()) {
        SetLocal(_pushButtonGB.Get(), {-387.0f, -276.0f, 0.0f});
        SetLocal(_jumpButtonGB.Get(), {387.0f, -276.0f, 0.0f});
        SetLocal(_pauseButtonGB.Get(), {437.0f, 298.0f, 0.0f});
        SetLocal(_labelCupackeGB.Get(), {-365.0f, 253.0f, 0.0f});
        SetLocal(_labelTotalScoreGB.Get(), {-325.0f, 320.0f, 0.0f});
        SetLocal(_collectableObjectifPanel.Get(), {-100.0f, 27.3f, 0.0f});
    }
}

void MenuManager::SpawnItemIcon() {
    GameObject* holder = _assetToCollect.Get();
    if (!holder) return;
    enum class Turn { Local, Kept, World };
    struct Icon {
        const char* type;
        const char* path;
        glm::vec3 at;
        Turn turn;
        glm::vec3 degrees;
        float scale;
    };
    // The helmet model is as big as the others (about one unit), so it takes their scale.
    static const Icon icons[] = {
        {"Piles", "ObjectivesAssets/Battery", {28.7f, 2.0f, 0.0f}, Turn::Local, {0, 0, -30}, 65.0f},
        {"Pieces", "ObjectivesAssets/Coin", {21.0f, 0.0f, 0.0f}, Turn::Kept, {0, 0, 0}, 35.0f},
        {"Casques", "ObjectivesAssets/Helmet", {14.8f, -16.6f, -1.0f}, Turn::Local, {15, 90, -6}, 65.0f},
        {"Clefs", "ObjectivesAssets/key", {25.2f, -5.0f, 0.0f}, Turn::World, {0, 0, -80}, 50.0f},
    };
    static const Icon other = {
        "", "ObjectivesAssets/Battery", {24.0f, -2.8f, 0.0f}, Turn::Local, {0, 0, -30}, 65.0f};
    const Icon* icon = &other;
    for (const Icon& i : icons)
        if (_typeObject == i.type) icon = &i;
    GameObject* model = engine::ModelLibrary::Instantiate(icon->path, &holder->transform());
    if (!model) return;
    engine::Transform& t = model->transform();
    t.SetLocalPosition(icon->at);
    if (icon->turn == Turn::Local) t.SetLocalEulerAngles(icon->degrees);
    if (icon->turn == Turn::World) t.SetEulerAngles(icon->degrees);
    t.SetLocalScale(glm::vec3(icon->scale));
}

// ---------------------------------------------------------------- running trick score and landing

void MenuManager::ShowLabelScore() {
    if (!okShowScore) return;
    SetAlpha(labelFinalScore.Get(), 0.0f);
    SetAlpha(labelScore.Get(), 1.0f);
}

void MenuManager::SetLabelPlaquage(int typePlaquage) {
    okShowScore = false;
    for (GameObject* point : {_particleComboGood.Get(), _particleComboPerfect.Get()})
        if (point) point->SetActive(true);

    struct Grade {
        const char* key;
        const char* mult;
        std::string MenuManager::*font;
        Weak<GameObject> MenuManager::*effect;
        Weak<GameObject> MenuManager::*point;
        const engine::AudioClip* SoundManagerIngame::*sound;
    };
    static const Grade grades[] = {
        {"OK", "x1", &MenuManager::_passableFont, nullptr, nullptr, &SoundManagerIngame::_comboOK},
        {"GOOD", "x1.25", &MenuManager::_bienFont, &MenuManager::_particleTemplateComboGood,
         &MenuManager::_particleComboGood, &SoundManagerIngame::_comboGood},
        {"PERFECT", "x1.5!", &MenuManager::_parfaitFont, &MenuManager::_particleTemplateComboPerfect,
         &MenuManager::_particleComboPerfect, &SoundManagerIngame::_comboPerfect},
    };
    if (typePlaquage >= 0 && typePlaquage <= 2) {
        const Grade& g = grades[typePlaquage];
        if (labelPlaquage)
            if (auto text = Lang::Get(g.key)) labelPlaquage->text = *text;
        if (labelMult) labelMult->text = g.mult;
        for (Label* l : {labelPlaquage.Get(), labelMult.Get(), labelFinalScore.Get()})
            if (l) l->font = this->*g.font;
        if (g.effect) Spawn(this->*g.effect, this->*g.point);
        PlaySound(g.sound);
    }

    SetAlpha(labelFinalScore.Get(), 0.0f);
    if (Label* grade = labelPlaquage.Get()) {
        grade->alpha = 0.0f;
        grade->fontSize = 72;
        Fade(grade, 1.0f, 0.03f).OnComplete([this, typePlaquage] { FadeLabelPlaquage(typePlaquage); });
        FontSize(grade, 60.0f, 0.17f);
    }
    if (Label* mult = labelMult.Get()) {
        mult->alpha = 0.0f;
        mult->fontSize = 72;
        Fade(mult, 1.0f, 0.03f, 0.08f);
        FontSize(mult, 60.0f, 0.17f, 0.08f);
    }
}

void MenuManager::FadeLabelPlaquage(int) {
    PlaySound(&SoundManagerIngame::_finalScore);
    for (Label* l :
         {labelCombo.Get(), labelComboTxt.Get(), labelPlaquage.Get(), labelMult.Get(), labelScore.Get()})
        Fade(l, 0.0f, 0.1f, 0.7f);
    if (Label* final = labelFinalScore.Get()) {
        final->fontSize = 80;
        Fade(final, 1.0f, 0.03f, 0.8f);
        FontSize(final, 120.0f, 0.4f, 0.8f, Ease::OutElastic).OnComplete([this] { FadeFinalScore(); });
    }
}

void MenuManager::FadeFinalScore() {
    if (Label* final = labelFinalScore.Get()) {
        Fade(final, 0.0f, 0.03f, 0.25f);
        FontSize(final, 40.0f, 0.07f, 0.25f).OnComplete([this] { EndTrick(); });
    }
    Main* main = TheMain();
    if (!main) return;
    onTweenTotalScore = true;
    Weak<Main> weak = main;
    Tweens::Value(
        static_cast<float>(main->totalScore), static_cast<float>(main->hiddenScore), 0.4f,
        [weak](float v) {
            if (weak) weak->totalScore = static_cast<int>(std::lround(v));
        },
        main)
        .SetEase(Ease::InQuad)
        .OnComplete([this] { EndTotalScore(); });
}

void MenuManager::EndTrick() {
    okShowScore = true;
}

void MenuManager::EndTotalScore() {
    onTweenTotalScore = false;
    if (Main* main = TheMain())
        if (labelTotalScore) labelTotalScore->text = std::to_string(main->hiddenScore);
}

void MenuManager::LevelScoreDisplay() {
    Label* total = labelTotalScore.Get();
    SoundManagerIngame* sound = Sound();
    if (onTweenTotalScore) {
        FontSize(total, 175.0f, 0.08f, 0.08f);
        if (sound) sound->StartScoreUpdateSound();
        if (Main* main = TheMain(); main && total) total->text = std::to_string(main->totalScore);
    } else {
        FontSize(total, 70.0f, 0.05f, 0.01f);
        if (sound) sound->StopScoreUpdateSound();
    }
}

// ---------------------------------------------------------------- combo, banner, counter, flashes

void MenuManager::UpdateCombo(int combo) {
    if (combo < 2) return;
    SetAlpha(labelCombo.Get(), 1.0f);
    SetAlpha(labelComboTxt.Get(), 1.0f);
    if (Label* count = labelCombo.Get()) {
        count->text = "x" + std::to_string(combo);
        count->fontSize = 5;
    }
    if (combo == 2)
        if (Label* caption = labelComboTxt.Get()) {
            caption->fontSize = 5;
            FontSize(caption, 60.0f, 0.3f, 0.0f, Ease::OutBack);
        }
    FontSize(labelCombo.Get(), 60.0f, 0.3f, 0.0f, Ease::OutBack);
    Spawn(_particleTemplateCombo, _particleCombo);
}

void MenuManager::ShowMiniObj(int idObj) {
    if (SavedDone(idObj)) return;
    PlaySound(&SoundManagerIngame::_objectiveDone);
    GameObject* banner = miniPanelObj.Get();
    if (!banner) return;
    // A banner for the next objective takes over from one still showing, instead of fighting its tweens.
    Tweens::Kill(kBannerTween);
    if (banner->transform().ChildCount() > 1)
        if (Label* text = banner->transform().GetChild(1)->gameObject()->GetComponent<Label>()) {
            text->text = Description(idObj);
            // The words show while the banner hangs still, never half cut by the screen's top edge.
            text->alpha = 0.0f;
            Fade(text, 1.0f, 0.08f, 0.2f).SetId(kBannerTween);
            Fade(text, 0.0f, 0.06f, 1.14f).SetId(kBannerTween);
        }
    banner->transform().SetLocalPosition({0.0f, 410.0f, 0.0f});
    MoveLocalY(banner, 320.0f, 0.2f, 0.0f, Ease::OutQuad).SetId(kBannerTween);
    MoveLocalY(banner, 410.0f, 0.2f, 1.2f, Ease::InQuad).SetId(kBannerTween);
}

void MenuManager::AddMoreToScoreSpecialObject() {
    if (!ItemCounterUsed()) return;
    ++_countObj;
    if (GameObject* count = _objCount.Get()) {
        count->transform().SetLocalScale(glm::vec3(0.1f));
        Grow(count, kOne, 0.25f, 0.0f, Ease::OutBack);
    }
    if (_countObj == _countObjMax)
        for (GameObject* go : {_objCount.Get(), _objCountTotal.Get(), _assetToCollect.Get()})
            Grow(go, glm::vec3(0.0f), 0.25f, 2.0f, Ease::InBack);
}

void MenuManager::ObjectiveFlashes() {
    for (int k = 0; k < 3; ++k) {
        if (Met(k) && _flashedOnce == k && !SavedDone(k)) {
            // No flash of light under reduced motion; the banner still tells it.
            if (!engine::Tweens::ReducedMotion()) Spawn(_particleTemplateFlash, _flashParticles);
            ++_flashedOnce;
        }
    }
}

// ---------------------------------------------------------------- the recap of a won level

void MenuManager::ShowEndMenu() {
    static const float kStartY[] = {760.0f, 660.0f, 560.0f};
    static const float kEndY[] = {130.0f, 0.0f, -130.0f};
    static const float kDelay[] = {0.3f, 0.4f, 0.5f};
    for (int k = 0; k < 3; ++k) {
        UIObjective* panel = Panel(k);
        if (!panel) continue;
        if (panel->labelObjective) panel->labelObjective->text = Description(k);
        GameObject* go = panel->gameObject();
        go->transform().SetLocalPosition({0.0f, kStartY[k], 0.0f});
        go->transform().SetLocalScale(glm::vec3(1.4f));
        go->transform().SetLocalEulerAngles({0.0f, 0.0f, 15.0f});
        MoveLocalY(go, kEndY[k], 0.4f, kDelay[k], Ease::OutSine);
        Grow(go, kOne, 0.4f, kDelay[k], Ease::OutSine);
        auto turn = Unrotate(go, 0.45f, kDelay[k], Ease::OutSine);
        if (k == 2) turn.OnComplete([this] { ValidateObjectives(); });
    }
    for (GameObject* go : {_objCount.Get(), _objCountTotal.Get(), _assetToCollect.Get()})
        Grow(go, glm::vec3(0.0f), 0.25f, 0.3f, Ease::InBack);
}

void MenuManager::ValidateObjectives() {
    static const float kDelay[] = {0.0f, 0.15f, 0.3f};
    for (int k = 0; k < 3; ++k) {
        UIObjective* panel = Panel(k);
        if (!panel) continue;
        Sprite* mark = Met(k) ? panel->checkYes.Get() : panel->checkNo.Get();
        if (!mark) continue;
        GameObject* go = mark->gameObject();
        go->transform().SetLocalScale(glm::vec3(1.3f));
        glm::vec3 p = go->transform().LocalPosition();
        go->transform().SetLocalPosition({p.x, 30.0f, p.z});
        Grow(go, kOne, 0.3f, kDelay[k], Ease::InSine);
        MoveLocalY(go, 0.0f, 0.3f, kDelay[k], Ease::InSine);
        Fade(mark, 1.0f, 0.2f, kDelay[k], Ease::InSine);
    }
}

// ---------------------------------------------------------------- buttons

void MenuManager::PushPressDown() {
    if (onWaitAfterObjectives) StartFromMenu();
    if (Player* player = ThePlayer()) player->PushPressDown();
}

void MenuManager::JumpKeyPress() {
    if (Player* player = ThePlayer()) player->JumpKeyPress();
}

void MenuManager::JumpKeyRel() {
    if (Player* player = ThePlayer()) player->JumpKeyRel();
}

void MenuManager::PauseButtonPressed() {
    onPausePressed.Invoke();
}

void MenuManager::UnlockUpToLevel16() {
    if (SaveManager* save = SaveManager::singleton) save->_maxLevelUnlocked = 16;
}

// ---------------------------------------------------------------- tutorials

void MenuManager::LookUpTutorial(bool twoParts) {
    auto find = [this](const char* path) -> GameObject* {
        engine::Transform* t = transform().Find(path);
        return t ? t->gameObject() : nullptr;
    };
    background1 = Get<Sprite>(find("Tuto/Background1"));
    label1 = Get<Label>(find("Tuto/Label1"));
    label2 = Get<Label>(find("Tuto/Label2"));
    labelAction1 = Get<Label>(find("Tuto/LabelAction1"));
    fakeButton1 = Get<Sprite>(find("Tuto/ButtonAction1"));
    buttonCloseTuto = Get<Sprite>(find("Tuto/ButtonPlay"));
    if (twoParts) {
        background2 = Get<Sprite>(find("Tuto/Background2"));
        labelAction2 = Get<Label>(find("Tuto/LabelAction2"));
        fakeButton2 = Get<Sprite>(find("Tuto/ButtonAction2"));
    }
    // The scene gives translation keys.
    for (Label* l : {label1.Get(), label2.Get(), labelAction1.Get(), labelAction2.Get()})
        if (l)
            if (auto text = Lang::Get(l->text)) l->text = *text;
}

void MenuManager::ShowTuto1() {
    const bool ar = Arabic();
    if (ar && background1) SetScale(background1->transform().Parent()->gameObject(), kMirrored);
    Sprite* bg1 = background1.Get();
    Sprite* bg2 = background2.Get();
    Label* l1 = label1.Get();
    Label* l2 = label2.Get();
    Label* a1 = labelAction1.Get();
    Label* a2 = labelAction2.Get();
    Sprite* b1 = fakeButton1.Get();
    Sprite* b2 = fakeButton2.Get();
    Sprite* close = buttonCloseTuto.Get();
    for (Widget* w : std::initializer_list<Widget*>{bg1, bg2, l1, l2, a1, a2, close}) SetAlpha(w, 0.0f);
    SetScale(bg1, glm::vec3(0.3f));
    SetScale(bg2, glm::vec3(0.3f));
    for (engine::Component* c : std::initializer_list<engine::Component*>{b1, b2, a1, a2})
        SetScale(c, glm::vec3(0.0f));
    auto fadeIn = [](Widget* w, float at) { Fade(w, 1.0f, 0.25f, at, Ease::OutSine); };
    auto grow = [](engine::Component* c, float to, float at) {
        return Grow(c, glm::vec3(to), 0.4f, at, Ease::OutBack);
    };
    const float across = ar ? -1.0f : 1.0f;
    tutorialClosable_ = false;
    auto closable = [this] { tutorialClosable_ = !tutorialClosed_; };

    if (engine::ui::UIRoot::IsNarrow()) {
        SetLocal(bg1, {-248.0f, 68.0f, 0.0f});
        SetLocal(a1, {-163.0f, 77.0f, 0.0f});
        SetLocal(l1, {-377.0f, 150.0f, 0.0f});
        SetLocal(l2, {121.0f, 150.0f, 0.0f});
        SetLocal(a2, {326.0f, 77.0f, 0.0f});
        SetLocal(bg2, {245.0f, 68.0f, 0.0f});
        SetLocal(b1, {-373.0f, 37.0f, 0.0f});
        SetLocal(b2, {126.0f, 37.0f, 0.0f});
        SetScale(close, {-0.3f, 0.3f, 0.3f});  // mirrored across until it grows
        grow(bg1, 0.9f, 0.8f);
        fadeIn(bg1, 0.8f);
        fadeIn(a1, 0.8f);
        fadeIn(l1, 1.6f);
        grow(b1, 0.75f, 2.0f);
        GrowAxis(a1, 0, 0.75f * across, 0.4f, 2.4f, Ease::OutBack);
        GrowAxis(a1, 1, 0.75f, 0.4f, 2.8f, Ease::OutBack);
        grow(bg2, 0.9f, 3.2f);
        fadeIn(bg2, 3.2f);
        fadeIn(l2, 3.2f);
        fadeIn(a2, 3.2f);
        grow(b2, 0.75f, 3.6f);
        GrowAxis(a2, 0, 0.75f * across, 0.4f, 4.0f, Ease::OutBack);
        GrowAxis(a2, 1, 0.75f, 0.4f, 4.4f, Ease::OutBack);
        grow(close, 1.0f, 5.6f).OnComplete(closable);
        fadeIn(close, 5.6f);
    } else {
        SetScale(close, glm::vec3(0.3f));
        grow(bg1, 1.0f, 0.8f);
        fadeIn(bg1, 0.8f);
        fadeIn(a1, 0.8f);
        fadeIn(l1, 1.6f);
        grow(b1, 1.0f, 2.0f);
        // The action words stay readable inside the mirrored panel, as on narrow screens.
        Grow(a1, {across, 1.0f, 1.0f}, 0.4f, 2.4f, Ease::OutBack);
        grow(bg2, 1.0f, 2.8f);
        fadeIn(bg2, 2.8f);
        fadeIn(l2, 2.8f);
        fadeIn(a2, 2.8f);
        grow(b2, 1.0f, 3.2f);
        Grow(a2, {across, 1.0f, 1.0f}, 0.4f, 3.6f, Ease::OutBack);
        grow(close, ar ? -1.0f : 1.0f, 4.8f).OnComplete(closable);
        Fade(close, 1.0f, 0.4f, 4.8f, Ease::OutSine);
    }
}

void MenuManager::ShowTuto2() {
    const bool ar = Arabic();
    if (ar && background1) SetScale(background1->transform().Parent()->gameObject(), kMirrored);
    Sprite* bg1 = background1.Get();
    Sprite* close = buttonCloseTuto.Get();
    for (Widget* w :
         std::initializer_list<Widget*>{bg1, label1.Get(), labelAction1.Get(), label2.Get(), close})
        SetAlpha(w, 0.0f);
    SetScale(bg1, glm::vec3(0.3f));
    SetScale(close, glm::vec3(0.3f));
    SetScale(fakeButton1.Get(), glm::vec3(0.0f));
    tutorialClosable_ = false;

    Grow(bg1, kOne, 0.4f, 0.8f, Ease::OutBack);
    Fade(bg1, 1.0f, 0.25f, 0.8f, Ease::OutSine);
    Fade(label1.Get(), 1.0f, 0.25f, 1.2f, Ease::OutSine);
    Grow(fakeButton1.Get(), kOne, 0.4f, 1.6f, Ease::OutBack);
    Fade(labelAction1.Get(), 1.0f, 0.25f, 2.0f, Ease::OutSine);
    Fade(label2.Get(), 1.0f, 0.25f, 2.0f, Ease::OutSine);
    Grow(close, glm::vec3(ar ? -1.0f : 1.0f), 0.4f, 2.95f, Ease::OutBack).OnComplete([this] {
        tutorialClosable_ = !tutorialClosed_;
    });
    Fade(close, 1.0f, 0.25f, 2.95f, Ease::OutSine);
}

void MenuManager::CloseTuto() {
    tutorialClosable_ = false;
    tutorialClosed_ = true;  // a close button still growing (a tutorial closed early) stays shut
    const bool first = level_ == "M1N1";
    if (first || level_ == "M1N2" || level_ == "M1N3") {
        for (Widget* w : std::initializer_list<Widget*>{background1.Get(), label1.Get(), labelAction1.Get(),
                                                        label2.Get()})
            Fade(w, 0.0f, 0.1f, 0.0f, Ease::OutSine);
        if (first)
            for (Widget* w : std::initializer_list<Widget*>{background2.Get(), labelAction2.Get()})
                Fade(w, 0.0f, 0.1f, 0.0f, Ease::OutSine);
        SetActive(buttonPlay.Get(), true);
        SetActive(buttonCloseTuto.Get(), false);
        SetActive(fakeButton1.Get(), false);
        if (first) SetActive(fakeButton2.Get(), false);
    }
    StartCoroutine(ShowStartMenuAfterTuto());
}

engine::Routine MenuManager::ShowStartMenuAfterTuto() {
    co_await engine::WaitForSecondsRealtime(0.2f);
    ShowStartMenu();
}

// ---------------------------------------------------------------- start menu

void MenuManager::ShowStartMenu() {
    static const float kDelay[] = {0.35f, 0.55f, 0.75f};
    const glm::vec3 size = Arabic() ? kMirrored : kOne;
    for (int k = 0; k < 3; ++k) {
        auto grown = Grow(Panel(k), size, 0.4f, kDelay[k], Ease::OutBack);
        if (k == 2) grown.OnComplete([this] { SetWaitInputObjectives(); });
    }
    Grow(buttonPlay.Get(), kOne, 0.4f, 1.3f, Ease::OutBack);
    Fade(buttonPlay.Get(), 1.0f, 0.25f, 1.3f, Ease::OutSine);
}

void MenuManager::SetWaitInputObjectives() {
    // A start menu shown again (a second CloseTuto) does not reopen a run that has begun.
    if (!started_) onWaitAfterObjectives = true;
}

void MenuManager::HideObjectivesOnButtonPress() {
    if (onWaitAfterObjectives) {
        StartFromMenu();
    } else if (tutorialClosable_) {
        // The control that starts the level closes the tutorial first, so that any device can.
        CloseTuto();
    }
}

void MenuManager::StartFromMenu() {
    onWaitAfterObjectives = false;
    started_ = true;
    if (Main* main = TheMain()) main->StartLevel();
    HideObjectives();
    CloseObjectivesMenuUI();
}

void MenuManager::HideObjectives() {
    SetActive(buttonPlay.Get(), false);
    static const float kDelay[] = {0.0f, 0.05f, 0.1f};
    for (int k = 0; k < 3; ++k) Grow(Panel(k), glm::vec3(0.0f), 0.1f, kDelay[k], Ease::InBack);
    if (Player* player = ThePlayer()) player->StartLevel();
    if (ItemCounterUsed())
        for (GameObject* go : {_assetToCollect.Get(), _objCount.Get(), _objCountTotal.Get()})
            Grow(go, kOne, 0.15f, 0.25f, Ease::InBack);
}

void MenuManager::CloseObjectivesMenuUI() {
    for (const char* path : {"ObjHUD/Background", "ObjHUD/StartGame"})
        if (engine::Transform* t = transform().Find(path)) t->gameObject()->SetActive(false);
    if (engine::Transform* hud = transform().Find("HUD")) hud->gameObject()->SetActive(true);
}

// ---------------------------------------------------------------- every frame

void MenuManager::OnEnable() {
    InputManager::mainButtonEvent.Add(this, &MenuManager::MainButtonInMenu);
}

void MenuManager::OnDisable() {
    InputManager::mainButtonEvent.Remove(this, &MenuManager::MainButtonInMenu);
}

void MenuManager::MainButtonInMenu() {
    if (onWaitAfterObjectives)
        StartFromMenu();
    else if (tutorialClosable_)
        CloseTuto();
}

void MenuManager::Update() {
    if (ItemCounterUsed())
        if (Label* count = Get<Label>(_objCount.Get())) count->text = std::to_string(_countObj);
    LevelScoreDisplay();
    if (onWaitAfterObjectives && KeyWentDown(engine::Key::W, engine::Key::N, engine::Key::Enter)) {
        StartFromMenu();
    } else if (tutorialClosable_ && KeyWentDown(engine::Key::W, engine::Key::N, engine::Key::Enter)) {
        // Keyboard players close the tutorial with the keys that start the level.
        CloseTuto();
    }
    if (Main* main = TheMain(); main && main->onPlay && labelTimerLevel)
        labelTimerLevel->text = U::FormatSeconds(main->timerLevel);
    ObjectiveFlashes();
    Hearts();
}

void MenuManager::Hearts() {
    // The refill and its save run in every level, whether the labels that show them exist or not.
    HeartsBehaviour::Update();
    if (Label* time = _timeHeartsLabel.Get()) time->text = HeartsBehaviour::_timeLeftUntilNewHeart;
    if (Label* count = _countHeartsLabel.Get())
        if (SaveManager* save = SaveManager::singleton) count->text = std::to_string(save->_heartsCount);
}

// ---------------------------------------------------------------- helpers

bool MenuManager::SavedDone(int objective) const {
    const SaveManager* save = SaveManager::singleton;
    if (!save) return false;
    auto entry = save->_levelObjectifs.find(level_);
    return entry != save->_levelObjectifs.end() && objective >= 0 &&
           objective < static_cast<int>(entry->second.size()) && entry->second[objective];
}

UIObjective* MenuManager::Panel(int k) const {
    const Weak<UIObjective>* panels[] = {&panelObj1, &panelObj2, &panelObj3};
    return k >= 0 && k < 3 ? panels[k]->Get() : nullptr;
}
