/*
 * Drives what is drawn over a level, from the tutorial and start menu through the running scores
 * to the recap of a won level. Init hides the parts and then plays either a tutorial, whose
 * closing leads to the start menu, or the start menu itself; once its panels have grown,
 * onWaitAfterObjectives lets a press start the run. A landing is a chain of tween callbacks from
 * SetLabelPlaquage to EndTrick and EndTotalScore, with okShowScore and onTweenTotalScore marking
 * how far it has got. Update polls the keys and refreshes the labels, so much of the code just
 * changes state for the next frame to show.
 */
#include "ui/level/MenuManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lookup.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Keyboard.h"
#include "engine/render/ModelLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/WidgetTweens.h"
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
#include "ui/level/EndGameUI.h"
#include "ui/level/HeartsBehaviour.h"
#include "ui/level/ShapeLayout.h"
#include "ui/level/TutorialLevels.h"
#include "ui/level/UIObjective.h"

using engine::Ease;
using engine::GameObject;
using engine::SetActive;
using engine::SetScale;
using engine::Weak;
using engine::ui::Label;
using engine::ui::Sprite;
using engine::ui::Widget;
namespace Tweens = engine::Tweens;

namespace {

// ---------------------------------------------------------------- what the HUD reads elsewhere

Player* ThePlayer() {
    // Null while there is no R or no player, so callers test the result at each use instead of
    // keeping it.
    return R::get ? R::get->player.Get() : nullptr;
}
Main* TheMain() {
    return R::get ? R::get->main.Get() : nullptr;
}
SoundManagerIngame* Sound() {
    return R::get ? R::get->_soundManager.Get() : nullptr;
}
// Takes a pointer to the clip's member, not the clip, so that the clip is read only once the sound
// manager is known to exist.
void PlaySound(const engine::AudioClip* SoundManagerIngame::*clip) {
    if (SoundManagerIngame* sound = Sound()) sound->PlaySound(sound->*clip);
}

// Objective k of the manager's list.
Objective* ObjectiveAt(int k) {
    if (!R::get || !R::get->objManager) return nullptr;
    const auto& list = R::get->objManager->objectives;
    // An index outside the list gives null, which Description turns into an empty text and Met
    // into false; a level with two objectives therefore leaves the third panel blank.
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

// The shared tweens, with the delay and ease every call here gives.
engine::Tween AlphaTo(Widget* w, float to, float duration, float delay = 0.0f, Ease ease = Ease::Default) {
    return engine::ui::Fade(w, to, duration).SetDelay(delay).SetEase(ease);
}
engine::Tween FontTo(Label* l, float to, float duration, float delay = 0.0f, Ease ease = Ease::Default) {
    return engine::ui::FontSize(l, to, duration).SetDelay(delay).SetEase(ease);
}
// Panels and parts may be missing from a scene. With no object there is no transform to read, so
// an empty Tween comes back in place of a scale tween.
engine::Tween Grow(GameObject* go, const glm::vec3& to, float duration, float delay, Ease ease) {
    if (!go) return {};
    return Tweens::Scale(go->transform(), to, duration).SetDelay(delay).SetEase(ease);
}
engine::Tween Grow(engine::Component* c, const glm::vec3& to, float duration, float delay, Ease ease) {
    return Grow(c ? c->gameObject() : nullptr, to, duration, delay, ease);
}
// One axis of the scale (0 x, 1 y).
engine::Tween GrowAxis(engine::Component* c, int axis, float to, float duration, float delay, Ease ease) {
    // Scales one axis and leaves the others, so that x and y can grow at different times, as the
    // action words do on narrow screens (x at 2.4 s, y at 2.8 s).
    if (!c) return {};
    return Tweens::ScaleAxis(c->transform(), axis, to, duration).SetDelay(delay).SetEase(ease);
}
engine::Tween MoveLocalY(GameObject* go, float y, float duration, float delay, Ease ease) {
    if (!go) return {};
    return Tweens::MoveLocalAxis(go->transform(), 1, y, duration).SetDelay(delay).SetEase(ease);
}

// Turns back to no rotation the short way round.
engine::Tween Unrotate(GameObject* go, float duration, float delay, Ease ease) {
    if (!go) return {};
    // The tween may outlive the object, so the setter holds it weakly and does nothing once it is
    // gone.
    Weak<GameObject> weak = go;
    // The rotation is read when the tween is made, not when its delay ends. A caller that wants a
    // turn to start from, as ShowEndMenu does with its 15 degrees, must set it before calling.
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
void SetLocal(engine::Component* c, const glm::vec3& p) {
    if (c) c->transform().SetLocalPosition(p);
}

// A copy of an effect template at a spawn point, with the spawn point's position and rotation.
void Spawn(const Weak<GameObject>& effect, const Weak<GameObject>& at) {
    if (effect && at) engine::Spawn(effect.Get(), &at->transform());
}

// Accepts a null object, so the result of a failed Find can be passed straight in and comes out as
// a null component.
template <class T>
T* Get(GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

// The third key is optional: Key::None marks it as not given and is not asked of the keyboard.
// With no keyboard connected the answer is false.
bool KeyWentDown(engine::Key a, engine::Key b, engine::Key c = engine::Key::None) {
    engine::Keyboard* keys = engine::Keyboard::Current();
    if (!keys) return false;
    return keys->WasPressed(a) || keys->WasPressed(b) || (c != engine::Key::None && keys->WasPressed(c));
}

const glm::vec3 kOne(1.0f);
// One id for the four tweens of a banner, its two slides and the two fades of its words, so that
// ShowMiniObj can stop them together.
const std::string kBannerTween = "MenuManager.banner";
const glm::vec3 kMirrored(-1.0f, 1.0f, 1.0f);

// The landing sequence, in seconds from the landing: the grade and its multiplier pop in and settle, then the
// others fade while the landed score swells, shrinks away and is counted into the level score.
struct Landing {
    // The later delays count from the callback before them, not from the landing. The pop-in ends
    // at 0.03 s, so the fade starts at 0.73 s and the score appears at 0.83 s. Its swell ends at
    // 1.23 s, which starts both the count-up, done at 1.63 s, and the wait before the score
    // shrinks from 1.48 s to 1.55 s.
    static constexpr int kPopSize = 72, kGradeSize = 60;
    static constexpr float kPopIn = 0.03f, kPopSettle = 0.17f, kMultiplierLag = 0.08f;
    static constexpr float kFadeOutAt = 0.7f, kFadeOut = 0.1f;
    static constexpr int kScoreFrom = 80, kScoreSwell = 120, kScoreGone = 40;
    static constexpr float kScoreAt = 0.8f, kScoreIn = 0.03f, kScoreSwellTime = 0.4f;
    // After the swell:
    static constexpr float kScoreOutAt = 0.25f, kScoreOut = 0.03f, kScoreShrink = 0.07f;
    static constexpr float kCountUp = 0.4f;
};

// The level score swells while it counts up, within its box, and settles back.
struct ScoreSwell {
    static constexpr float kSize = 175.0f, kIn = 0.08f, kInLag = 0.08f;
    // ScoreAtRest compares the label's font size with kRestSize cast to int, and a tween's start
    // with it uncast, so it should stay a whole number.
    static constexpr float kRestSize = 70.0f, kOut = 0.05f, kOutLag = 0.01f;
};

// The objective banner hangs from its pivot: wholly above the screen at rest, from the top edge when shown.
struct Banner {
    // The times fit together: the banner slides down from 0 to 0.2 s, its words fade in from 0.2
    // to 0.28 s and out from 1.14 to 1.2 s, and it slides back from 1.2 to 1.4 s. Changing one of
    // them means moving its neighbours.
    static constexpr float kRestY = 410.0f, kShownY = 320.0f;
    static constexpr float kSlide = 0.2f, kBackAt = 1.2f;
    // Its words show only while it hangs still.
    static constexpr float kTextIn = 0.08f, kTextInAt = 0.2f, kTextOut = 0.06f, kTextOutAt = 1.14f;
};

bool Arabic() {
    return Lang::currentLang == "ar";
}

// ---------------------------------------------------------------- the tutorials' entrances

// The tutorial's parts as its steps name them.
enum class TutoPart { Card1, Card2, Text1, Text2, Action1, Action2, Button1, Button2, Close };
enum class TutoMove {
    None,
    FadeIn,      // 0.25 s
    FadeInSlow,  // 0.4 s
    Grow,        // to a size
    GrowFacing,  // to a size, turned across in Arabic (the action words stay readable in the mirrored panel)
    GrowFacingX,
    GrowY,       // one axis of that
    GrowTurned,  // to a size, turned over in Arabic
};
// A step of each layout: what the part does, to which size, and when (seconds from the tutorial's start).
struct TutoStep {
    TutoPart part;
    TutoMove wide;
    // The size matters to the growing moves alone. Fades go to alpha 1 whatever it says, so the
    // tables give them 0.
    float wideTo, wideAt;
    TutoMove narrow;
    float narrowTo, narrowAt;
};

// Marks a row that one layout lacks. On wide screens GrowFacing brings in both axes of an action
// word at once, so the separate GrowY row has nothing to do there.
constexpr TutoMove kNone = TutoMove::None;
using M = TutoMove;
using P = TutoPart;

// The two cards of the first tutorial: push, then charge a jump. Narrow screens show smaller cards, and the
// action words grow one axis at a time.
constexpr TutoStep kTutorial1[] = {
    {P::Card1, M::Grow, 1.0f, 0.8f, M::Grow, 0.9f, 0.8f},
    {P::Card1, M::FadeIn, 0, 0.8f, M::FadeIn, 0, 0.8f},
    {P::Action1, M::FadeIn, 0, 0.8f, M::FadeIn, 0, 0.8f},
    {P::Text1, M::FadeIn, 0, 1.6f, M::FadeIn, 0, 1.6f},
    {P::Button1, M::Grow, 1.0f, 2.0f, M::Grow, 0.75f, 2.0f},
    {P::Action1, M::GrowFacing, 1.0f, 2.4f, M::GrowFacingX, 0.75f, 2.4f},
    {P::Action1, kNone, 0, 0, M::GrowY, 0.75f, 2.8f},
    {P::Card2, M::Grow, 1.0f, 2.8f, M::Grow, 0.9f, 3.2f},
    {P::Card2, M::FadeIn, 0, 2.8f, M::FadeIn, 0, 3.2f},
    {P::Text2, M::FadeIn, 0, 2.8f, M::FadeIn, 0, 3.2f},
    {P::Action2, M::FadeIn, 0, 2.8f, M::FadeIn, 0, 3.2f},
    {P::Button2, M::Grow, 1.0f, 3.2f, M::Grow, 0.75f, 3.6f},
    {P::Action2, M::GrowFacing, 1.0f, 3.6f, M::GrowFacingX, 0.75f, 4.0f},
    {P::Action2, kNone, 0, 0, M::GrowY, 0.75f, 4.4f},
    {P::Close, M::GrowTurned, 1.0f, 4.8f, M::Grow, 1.0f, 5.6f},
    {P::Close, M::FadeInSlow, 0, 4.8f, M::FadeIn, 0, 5.6f},
};

// The one card of the second and third tutorials, the same on every screen.
constexpr TutoStep kTutorial2[] = {
    {P::Card1, M::Grow, 1.0f, 0.8f, M::Grow, 1.0f, 0.8f},
    {P::Card1, M::FadeIn, 0, 0.8f, M::FadeIn, 0, 0.8f},
    {P::Text1, M::FadeIn, 0, 1.2f, M::FadeIn, 0, 1.2f},
    {P::Button1, M::Grow, 1.0f, 1.6f, M::Grow, 1.0f, 1.6f},
    {P::Action1, M::FadeIn, 0, 2.0f, M::FadeIn, 0, 2.0f},
    {P::Text2, M::FadeIn, 0, 2.0f, M::FadeIn, 0, 2.0f},
    {P::Close, M::GrowTurned, 1.0f, 2.95f, M::GrowTurned, 1.0f, 2.95f},
    {P::Close, M::FadeIn, 0, 2.95f, M::FadeIn, 0, 2.95f},
};

// Where the first tutorial's parts stand on narrow screens.
const std::pair<TutoPart, glm::vec3> kTutorial1Narrow[] = {
    {P::Card1, {-248.0f, 68.0f, 0.0f}},   {P::Action1, {-163.0f, 77.0f, 0.0f}},
    {P::Text1, {-377.0f, 150.0f, 0.0f}},  {P::Text2, {121.0f, 150.0f, 0.0f}},
    {P::Action2, {326.0f, 77.0f, 0.0f}},  {P::Card2, {245.0f, 68.0f, 0.0f}},
    {P::Button1, {-373.0f, 37.0f, 0.0f}}, {P::Button2, {126.0f, 37.0f, 0.0f}},
};

constexpr float kTutoGrow = 0.4f, kTutoFade = 0.25f, kTutoFadeSlow = 0.4f;

// The one place that ties the tables' part names to the menu's widgets. It gives null for a part
// that was not found, and for the second card's parts when the tutorial has one card.
Widget* PartOf(const MenuManager& m, TutoPart part) {
    switch (part) {
        case P::Card1:
            return m.background1.Get();
        case P::Card2:
            return m.background2.Get();
        case P::Text1:
            return m.label1.Get();
        case P::Text2:
            return m.label2.Get();
        case P::Action1:
            return m.labelAction1.Get();
        case P::Action2:
            return m.labelAction2.Get();
        case P::Button1:
            return m.fakeButton1.Get();
        case P::Button2:
            return m.fakeButton2.Get();
        case P::Close:
            return m.buttonCloseTuto.Get();
    }
    return nullptr;
}

// Plays a tutorial's steps for the screen's layout, `elapsed` seconds into it (steps already played end at
// once, those under way finish in the time left); `closable` runs once the close button has grown.
template <std::size_t N>
void PlayTutorial(const MenuManager& m, const TutoStep (&steps)[N], bool narrow,
                  std::function<void()> closable, float elapsed = 0.0f) {
    // In Arabic the panel that holds the parts has an x scale of -1. A part that grows to -1
    // across cancels this, since -1 times -1 is 1, and its words read the right way round.
    const float across = Arabic() ? -1.0f : 1.0f;
    for (const TutoStep& step : steps) {
        const TutoMove move = narrow ? step.narrow : step.wide;
        const float to = narrow ? step.narrowTo : step.wideTo;
        const float at = narrow ? step.narrowAt : step.wideAt;
        // At 3.0 s into the tutorial, a step due at 3.2 s waits 0.2 s and plays in full. One due
        // at 2.8 s starts at once with 0.2 s already played, so a 0.25 s fade has 0.05 s left. One
        // due at 0.8 s has nothing left and jumps to its end.
        const float delay = std::max(0.0f, at - elapsed);
        const float played = std::max(0.0f, elapsed - at);
        auto left = [played](float duration) { return std::max(0.0f, duration - played); };
        Widget* w = PartOf(m, step.part);
        engine::Tween tween;
        switch (move) {
            case M::None:
                // Goes on to the next step of the loop, past the OnComplete below, and not just
                // out of the switch.
                continue;
            case M::FadeIn:
                tween = AlphaTo(w, 1.0f, left(kTutoFade), delay, Ease::OutSine);
                break;
            case M::FadeInSlow:
                tween = AlphaTo(w, 1.0f, left(kTutoFadeSlow), delay, Ease::OutSine);
                break;
            case M::Grow:
                tween = Grow(w, glm::vec3(to), left(kTutoGrow), delay, Ease::OutBack);
                break;
            case M::GrowFacing:
                tween = Grow(w, {to * across, to, to}, left(kTutoGrow), delay, Ease::OutBack);
                break;
            case M::GrowFacingX:
                tween = GrowAxis(w, 0, to * across, left(kTutoGrow), delay, Ease::OutBack);
                break;
            case M::GrowY:
                tween = GrowAxis(w, 1, to, left(kTutoGrow), delay, Ease::OutBack);
                break;
            case M::GrowTurned:
                tween = Grow(w, glm::vec3(to * across), left(kTutoGrow), delay, Ease::OutBack);
                break;
        }
        // The close button has a growing row and a fading row at the same time; hanging the
        // callback on the growth alone runs it once. The button can be used from 5.2 s in the wide
        // first tutorial, from 6.0 s in the narrow one and from 3.35 s in the one-card tutorial.
        if (step.part == P::Close && move != M::FadeIn && move != M::FadeInSlow) tween.OnComplete(closable);
    }
}

// Places the first tutorial again when the window turns from wide to narrow or back.
class Tutorial1Layout : public ShapeLayout {
public:
    Weak<MenuManager> menu;

protected:
    void LayOut() override {
        // FollowTuto1Shape compares the shapes itself and returns when nothing has changed, so a
        // call that comes without a turn of the window does not restart the entrance.
        if (MenuManager* m = menu.Get()) m->FollowTuto1Shape();
    }
};

}  // namespace

// ---------------------------------------------------------------- set-up

void MenuManager::Init() {
    // Set before the rest, because both the tutorial lookup below and SavedDone find their entry
    // by this name.
    level_ = engine::Engine::Current().ActiveScene().Name();
    setLabelMode();
    // These labels start transparent and are raised later by the trick that needs them:
    // ShowLabelScore, UpdateCombo or the landing.
    for (Label* l : {labelPlaquage.Get(), labelMult.Get(), labelFinalScore.Get(), labelScore.Get(),
                     labelCombo.Get(), labelComboTxt.Get()})
        SetAlpha(l, 0.0f);
    okShowScore = true;
    // Must come before InitStartMenu, which shrinks and hides this button. If the child is
    // missing, buttonPlay keeps the value it had.
    if (engine::Transform* start = transform().Find("ObjHUD/StartGame"))
        buttonPlay = start->gameObject()->GetComponent<Sprite>();
    if (Player* player = ThePlayer()) player->InitUIRef();

    // Runs before either entrance, since it gives the panels the zero scale and the button the
    // transparency that ShowStartMenu animates from.
    InitStartMenu();
    if (const TutorialLevels::Tutorial* tutorial = TutorialLevels::Of(level_)) {
        // The parts must be found and translated before an entrance plays, as ShowTuto1 and
        // ShowTuto2 work on the fields this fills. The same twoCards flag picks which parts are
        // looked up and which entrance follows.
        LookUpTutorial(tutorial->twoCards);
        if (tutorial->twoCards) {
            // The start button waits for the tutorial to close.
            SetActive(buttonPlay.Get(), false);
            ShowTuto1();
        } else {
            ShowTuto2();
        }
    } else {
        ShowStartMenu();
    }

    // Searches below this object first and then the whole scene by the same path, so the label is
    // found wherever the end-of-level panel hangs. A null result is kept, and Hearts tests for it.
    auto heartsLabel = [this](const std::string& path) -> Label* {
        engine::Transform* t = transform().Find(path);
        if (!t)
            if (GameObject* go = GameObject::Find(path)) t = &go->transform();
        return t ? t->gameObject()->GetComponent<Label>() : nullptr;
    };
    _timeHeartsLabel = heartsLabel("EndLevelUI/heartsPanel/LabelTime");
    _countHeartsLabel = heartsLabel("EndLevelUI/heartsPanel/LabelHeartCount");
    // Hides the HUD behind the start menu or the tutorial until the run has started.
    RefreshHud();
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
    // Without a translation the label keeps the text the scene gave it.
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
        // Both marks are hidden here, because whether an objective was met is not known until
        // ValidateObjectives shows one of the two.
        SetAlpha(panel->checkYes.Get(), 0.0f);
        SetAlpha(panel->checkNo.Get(), 0.0f);
        SetScale(panel, glm::vec3(0.0f));
    }
    // Begins small instead of at zero, since it is the alpha that hides it; ShowStartMenu later
    // grows it to full size while it fades in.
    SetScale(buttonPlay.Get(), glm::vec3(0.3f));
    SetAlpha(buttonPlay.Get(), 0.0f);

    _obj1GO = GameObject::Find("ObjectiveManager/Obj1");
    _obj2GO = GameObject::Find("ObjectiveManager/Obj2");
    _obj3GO = GameObject::Find("ObjectiveManager/Obj3");
    // Finds the objective that collects items and takes its icon type and total, so 12 items give
    // " / 12". If more than one of the three collects items, the last one decides.
    for (GameObject* go : {_obj1GO.Get(), _obj2GO.Get(), _obj3GO.Get()}) {
        const ObjGetXItem* item = Get<ObjGetXItem>(go);
        if (!item) continue;
        const int count = static_cast<int>(item->items.size());
        _typeObject = item->_itemType;
        if (Label* total = Get<Label>(_objCountTotal.Get())) total->text = " / " + std::to_string(count);
        _countObjMax = count;
    }
    // The counter stays at zero size behind the start menu; HideObjectives grows it in when the
    // run starts, if the level uses it.
    for (GameObject* go : {_assetToCollect.Get(), _objCount.Get(), _objCountTotal.Get()})
        SetScale(go, glm::vec3(0.0f));
    // The icon is chosen by _typeObject, so this has to follow the loop that sets it.
    if (ItemCounterUsed()) SpawnItemIcon();
}

void MenuManager::SpawnItemIcon() {
    GameObject* holder = _assetToCollect.Get();
    if (!holder) return;
    // Local turns the icon relative to its holder, World sets its rotation in the scene whatever
    // the holder's is, and Kept leaves the rotation the model came with.
    enum class Turn { Local, Kept, World };
    struct Icon {
        const char* type;
        const char* path;  // a model, or with `picture` a sprite
        bool picture;
        glm::vec3 at;
        Turn turn;
        glm::vec3 degrees;
        // For a model this is a scale. For a picture x and y are the sprite's width and height, so
        // the battery is drawn 34 by 60.
        glm::vec3 scale;
    };
    // The battery is drawn: a small tilted model of it showed stair-stepped edges, its sides being long and
    // thin at the counter's size. The helmet model is as big as the others (about one unit), so it takes
    // their scale.
    static const Icon icons[] = {
        {"Piles", "item_battery", true, {43.0f, 27.0f, 0.0f}, Turn::Local, {0, 0, -30}, {34, 60, 1}},
        {"Pieces", "ObjectivesAssets/Coin", false, {21.0f, 0.0f, 0.0f}, Turn::Kept, {0, 0, 0}, glm::vec3(35)},
        {"Casques",
         "ObjectivesAssets/Helmet",
         false,
         {14.8f, -16.6f, -1.0f},
         Turn::Local,
         {15, 90, -6},
         glm::vec3(65)},
        {"Clefs",
         "ObjectivesAssets/key",
         false,
         {25.2f, -5.0f, 0.0f},
         Turn::World,
         {0, 0, -80},
         glm::vec3(50)},
    };
    static const Icon other = {
        "", "ObjectivesAssets/Battery", false, {24.0f, -2.8f, 0.0f}, Turn::Local, {0, 0, -30}, glm::vec3(65)};
    // Starts at the fallback, so a type that matches no row of the table still gets an icon.
    const Icon* icon = &other;
    for (const Icon& i : icons)
        if (_typeObject == i.type) icon = &i;
    GameObject* made = nullptr;
    if (icon->picture) {
        made = holder->scene()->CreateObject(icon->path, holder);
        auto* sprite = made->AddComponent<Sprite>();
        sprite->spriteName = icon->path;
        sprite->SetDimensions(static_cast<int>(icon->scale.x), static_cast<int>(icon->scale.y));
        sprite->depth = 1;
    } else {
        made = engine::ModelLibrary::Instantiate(icon->path, &holder->transform());
        // A model that cannot be made leaves the counter without an icon, while its numbers go on
        // working.
        if (!made) return;
        made->transform().SetLocalScale(icon->scale);
    }
    engine::Transform& t = made->transform();
    // The pose is set once the icon is under its holder. The position is local to it, and a World
    // turn has to be applied after parenting to come out independent of the holder's own rotation.
    t.SetLocalPosition(icon->at);
    if (icon->turn == Turn::Local) t.SetLocalEulerAngles(icon->degrees);
    if (icon->turn == Turn::World) t.SetEulerAngles(icon->degrees);
}

// ---------------------------------------------------------------- running trick score and landing

void MenuManager::ShowLabelScore() {
    // The flag is false from the landing until EndTrick. Without this test a new trick begun in
    // that time would hide the landed score in the middle of its swell.
    if (!okShowScore) return;
    SetAlpha(labelFinalScore.Get(), 0.0f);
    SetAlpha(labelScore.Get(), 1.0f);
}

void MenuManager::SetLabelPlaquage(int typePlaquage) {
    okShowScore = false;
    for (GameObject* point : {_particleComboGood.Get(), _particleComboPerfect.Get()})
        if (point) point->SetActive(true);

    // The fields are pointers to members, so one static table serves while the fonts, effects and
    // clips are read from the live objects at each landing.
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
    // 0 is OK, 1 GOOD and 2 PERFECT; 1 gives "x1.25" with its own font, effect and sound. Another
    // value keeps the texts and fonts of the last landing and plays no grade sound, but the pop
    // below still runs.
    if (typePlaquage >= 0 && typePlaquage <= 2) {
        const Grade& g = grades[typePlaquage];
        if (labelPlaquage)
            if (auto text = Lang::Get(g.key)) labelPlaquage->text = *text;
        if (labelMult) labelMult->text = g.mult;
        for (Label* l : {labelPlaquage.Get(), labelMult.Get(), labelFinalScore.Get()})
            if (l) l->font = this->*g.font;
        // The OK grade has a null effect in the table and so throws no particles.
        if (g.effect) Spawn(this->*g.effect, this->*g.point);
        PlaySound(g.sound);
    }

    SetAlpha(labelFinalScore.Get(), 0.0f);
    using L = Landing;
    if (Label* grade = labelPlaquage.Get()) {
        grade->alpha = 0.0f;
        grade->fontSize = L::kPopSize;
        // The rest of the landing hangs on the end of this short fade and not on the size tween
        // beside it, which is still settling when FadeLabelPlaquage begins.
        AlphaTo(grade, 1.0f, L::kPopIn).OnComplete([this, typePlaquage] { FadeLabelPlaquage(typePlaquage); });
        FontTo(grade, L::kGradeSize, L::kPopSettle);
    }
    if (Label* mult = labelMult.Get()) {
        // Hidden and enlarged at once although its tweens wait 0.08 s. Otherwise the multiplier of
        // the last landing could stay in view during that wait.
        mult->alpha = 0.0f;
        mult->fontSize = L::kPopSize;
        AlphaTo(mult, 1.0f, L::kPopIn, L::kMultiplierLag);
        FontTo(mult, L::kGradeSize, L::kPopSettle, L::kMultiplierLag);
    }
}

void MenuManager::FadeLabelPlaquage(int) {
    PlaySound(&SoundManagerIngame::_finalScore);
    for (Label* l :
         {labelCombo.Get(), labelComboTxt.Get(), labelPlaquage.Get(), labelMult.Get(), labelScore.Get()})
        AlphaTo(l, 0.0f, Landing::kFadeOut, Landing::kFadeOutAt);
    if (Label* final = labelFinalScore.Get()) {
        using L = Landing;
        // Set while the label is still transparent, so the score comes into view at 80 and swells
        // to 120 from there.
        final->fontSize = L::kScoreFrom;
        AlphaTo(final, 1.0f, L::kScoreIn, L::kScoreAt);
        // The elastic ease swings past 120 before it settles. The next stage waits for its end,
        // 1.2 s after this call.
        FontTo(final, L::kScoreSwell, L::kScoreSwellTime, L::kScoreAt, Ease::OutElastic).OnComplete([this] {
            FadeFinalScore();
        });
    }
}

void MenuManager::FadeFinalScore() {
    if (Label* final = labelFinalScore.Get()) {
        using L = Landing;
        AlphaTo(final, 0.0f, L::kScoreOut, L::kScoreOutAt);
        // The fade is over at 0.28 s and the shrink at 0.32 s, so the label is already invisible
        // when EndTrick lets the running score show again.
        FontTo(final, L::kScoreGone, L::kScoreShrink, L::kScoreOutAt).OnComplete([this] { EndTrick(); });
    }
    Main* main = TheMain();
    if (!main) return;
    // From here LevelScoreDisplay swells the level score and copies totalScore into it each frame,
    // until EndTotalScore clears the flag.
    onTweenTotalScore = true;
    Weak<Main> weak = main;
    // Counts the shown total up to hiddenScore, with both ends read now. From 1200 to 1500, the
    // quadratic ease has covered a quarter of the way after half the time, so the label reads 1275
    // at 0.2 s.
    Tweens::Value(
        static_cast<float>(main->totalScore), static_cast<float>(main->hiddenScore), Landing::kCountUp,
        [weak](float v) {
            // Rounded and not cut, so a value just below a whole number, such as 1499.9999, shows
            // as 1500.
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
    // LevelScoreDisplay stops writing the label once the flag is down, so the final number is
    // written here. It is hiddenScore as it stands now.
    if (Main* main = TheMain())
        if (labelTotalScore) labelTotalScore->text = std::to_string(main->hiddenScore);
}

void MenuManager::LevelScoreDisplay() {
    Label* total = labelTotalScore.Get();
    SoundManagerIngame* sound = Sound();
    if (onTweenTotalScore) {
        // These swell tweens are not recorded in restTweens_, and that is how ScoreAtRest knows
        // that one of them is still running or waiting.
        FontTo(total, ScoreSwell::kSize, ScoreSwell::kIn, ScoreSwell::kInLag);
        if (sound) sound->StartScoreUpdateSound();
        if (Main* main = TheMain(); main && total) total->text = std::to_string(main->totalScore);
    } else {
        // This branch runs on each frame without a count-up. Without the test, a label that
        // already stands at its rest size would be given a new tween on each of those frames.
        if (total && !ScoreAtRest(*total))
            restTweens_.push_back(
                FontTo(total, ScoreSwell::kRestSize, ScoreSwell::kOut, ScoreSwell::kOutLag).Handle());
        if (sound) sound->StopScoreUpdateSound();
    }
}

// At its rest size, with no tweens but rest ones that started there (or will start there), another rest
// tween would only give the label the size it has until it ends, before any later swell starts.
bool MenuManager::ScoreAtRest(const Label& total) {
    engine::TweenManager& tweens = Tweens::Manager();
    // Drops the handles of tweens that have ended. It must come before the count below, where a
    // stale handle would make the two numbers differ with no swell under way.
    std::erase_if(restTweens_, [&tweens](std::uint64_t h) { return tweens.Get(h) == nullptr; });
    if (total.fontSize != static_cast<int>(ScoreSwell::kRestSize)) return false;
    // The manager counts the label's tweens of both kinds. With one rest tween and two swells left
    // it says 3 against 1 recorded, so the label is not at rest even if its size is 70 at this
    // moment.
    if (tweens.CountOn(&total) != restTweens_.size()) return false;
    // A rest tween that began at another size, such as 120, is still bringing the label back. One
    // that has not started has no start value to judge yet, so it is passed over.
    for (std::uint64_t h : restTweens_)
        if (const engine::TweenManager::Data* d = tweens.Get(h);
            d->started && d->from.x != ScoreSwell::kRestSize)
            return false;
    return true;
}

// ---------------------------------------------------------------- combo, banner, counter, flashes

void MenuManager::UpdateCombo(int combo) {
    // A single trick is no combo, so the labels first appear at "x2".
    if (combo < 2) return;
    SetAlpha(labelCombo.Get(), 1.0f);
    SetAlpha(labelComboTxt.Get(), 1.0f);
    if (Label* count = labelCombo.Get()) {
        count->text = "x" + std::to_string(combo);
        // The count drops to a tiny size at each step, so that it pops up again for "x3", "x4" and
        // so on.
        count->fontSize = 5;
    }
    // The caption pops in with the first count of a combo and then stays at its size while the
    // number beside it goes on popping.
    if (combo == 2)
        if (Label* caption = labelComboTxt.Get()) {
            caption->fontSize = 5;
            FontTo(caption, 60.0f, 0.3f, 0.0f, Ease::OutBack);
        }
    FontTo(labelCombo.Get(), 60.0f, 0.3f, 0.0f, Ease::OutBack);
    Spawn(_particleTemplateCombo, _particleCombo);
}

void MenuManager::ShowMiniObj(int idObj) {
    // An objective already saved as done gets neither the sound nor the banner when it is met
    // again.
    if (SavedDone(idObj)) return;
    PlaySound(&SoundManagerIngame::_objectiveDone);
    GameObject* banner = miniPanelObj.Get();
    if (!banner) return;
    // A banner for the next objective takes over from one still showing, instead of fighting its tweens.
    Tweens::Kill(kBannerTween);
    // The words are the banner's second child. A banner with fewer than two children still slides,
    // without text.
    if (banner->transform().ChildCount() > 1)
        if (Label* text = banner->transform().GetChild(1)->gameObject()->GetComponent<Label>()) {
            text->text = Description(idObj);
            text->alpha = 0.0f;
            AlphaTo(text, 1.0f, Banner::kTextIn, Banner::kTextInAt).SetId(kBannerTween);
            AlphaTo(text, 0.0f, Banner::kTextOut, Banner::kTextOutAt).SetId(kBannerTween);
        }
    // Back to the rest position first, as a banner that was just interrupted may have been left
    // part of the way down.
    banner->transform().SetLocalPosition({0.0f, Banner::kRestY, 0.0f});
    MoveLocalY(banner, Banner::kShownY, Banner::kSlide, 0.0f, Ease::OutQuad).SetId(kBannerTween);
    MoveLocalY(banner, Banner::kRestY, Banner::kSlide, Banner::kBackAt, Ease::InQuad).SetId(kBannerTween);
}

void MenuManager::AddMoreToScoreSpecialObject() {
    if (!ItemCounterUsed()) return;
    // Only the number changes here; Update writes it to the label.
    ++_countObj;
    if (GameObject* count = _objCount.Get()) {
        count->transform().SetLocalScale(glm::vec3(0.1f));
        Grow(count, kOne, 0.25f, 0.0f, Ease::OutBack);
    }
    // Tested for equality, so the counter is sent away once, by the item that completes the set.
    // The 2 s delay leaves time to read the full count, and the pop above is over long before it
    // ends.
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
    // One entry for each panel: they start above their places, 100 apart, land 130 apart and leave
    // 0.1 s after one another.
    static const float kStartY[] = {760.0f, 660.0f, 560.0f};
    static const float kEndY[] = {130.0f, 0.0f, -130.0f};
    static const float kDelay[] = {0.3f, 0.4f, 0.5f};
    for (int k = 0; k < 3; ++k) {
        UIObjective* panel = Panel(k);
        if (!panel) continue;
        if (panel->labelObjective) panel->labelObjective->text = Description(k);
        GameObject* go = panel->gameObject();
        // The starting pose is set before the tweens are made, because Unrotate reads the rotation
        // at that moment and would otherwise have nothing to turn back from.
        go->transform().SetLocalPosition({0.0f, kStartY[k], 0.0f});
        go->transform().SetLocalScale(glm::vec3(1.4f));
        go->transform().SetLocalEulerAngles({0.0f, 0.0f, 15.0f});
        MoveLocalY(go, kEndY[k], 0.4f, kDelay[k], Ease::OutSine);
        Grow(go, kOne, 0.4f, kDelay[k], Ease::OutSine);
        auto turn = Unrotate(go, 0.45f, kDelay[k], Ease::OutSine);
        // The third panel's turn is the last tween to finish, at 0.5 + 0.45 = 0.95 s, while its
        // move and growth end at 0.9 s. The marks therefore fall on panels that stand still.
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
        // Judged by this run and not by the save: an objective earned in an earlier run but missed
        // in this one gets the checkNo mark.
        Sprite* mark = Met(k) ? panel->checkYes.Get() : panel->checkNo.Get();
        if (!mark) continue;
        GameObject* go = mark->gameObject();
        go->transform().SetLocalScale(glm::vec3(1.3f));
        // Just the height is changed, so the mark keeps the x and z it has in the scene while it
        // drops from 30 to 0. The three marks land at 0.3, 0.45 and 0.6 s.
        glm::vec3 p = go->transform().LocalPosition();
        go->transform().SetLocalPosition({p.x, 30.0f, p.z});
        Grow(go, kOne, 0.3f, kDelay[k], Ease::InSine);
        MoveLocalY(go, 0.0f, 0.3f, kDelay[k], Ease::InSine);
        AlphaTo(mark, 1.0f, 0.2f, kDelay[k], Ease::InSine);
    }
}

// ---------------------------------------------------------------- buttons

void MenuManager::PushPressDown() {
    // The level is started before the press is passed on, so the press that leaves the start menu
    // also reaches the player as a push.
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
    // With one card these three fields are left as they were, and the loop below skips a label
    // that is null.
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
    // Background1's parent is the object that holds the tutorial's parts, so one negative x scale
    // mirrors the whole panel.
    if (Arabic() && background1) SetScale(background1->transform().Parent()->gameObject(), kMirrored);
    tuto1WideAt_.clear();
    for (auto [part, at] : kTutorial1Narrow) {
        Widget* w = PartOf(*this, part);
        // The scene's own positions are those for wide screens, and they must be saved before
        // PlaceTuto1 moves anything. A missing part still adds an entry, since PlaceTuto1 matches
        // this list to kTutorial1Narrow by index.
        tuto1WideAt_.push_back(w ? w->transform().LocalPosition() : at);
    }
    tuto1StartedAt_ = engine::Time::time;
    tuto1Narrow_ = engine::ui::UIRoot::IsNarrow();
    // Puts the parts in their hidden starting pose, from which the steps played below bring them
    // in.
    PlaceTuto1();
    tutorialClosable_ = false;
    // tutorialClosed_ is read when the button has finished growing, not now, so a tutorial closed
    // in the meantime does not become closable again.
    PlayTutorial(*this, kTutorial1, tuto1Narrow_, [this] { tutorialClosable_ = !tutorialClosed_; });
    // Reuses the component if it is there, so showing the tutorial again does not add a second
    // one.
    auto* layout = gameObject()->GetComponent<Tutorial1Layout>();
    if (!layout) layout = gameObject()->AddComponent<Tutorial1Layout>();
    layout->menu = this;
    layout->Apply();
}

void MenuManager::PlaceTuto1() {
    // The two fake buttons are left out because the tables give them no fade. They are hidden by
    // the zero scale below, and an alpha of 0 would keep them invisible after they had grown.
    for (P part : {P::Card1, P::Card2, P::Text1, P::Text2, P::Action1, P::Action2, P::Close})
        SetAlpha(PartOf(*this, part), 0.0f);
    SetScale(background1.Get(), glm::vec3(0.3f));
    SetScale(background2.Get(), glm::vec3(0.3f));
    for (P part : {P::Button1, P::Button2, P::Action1, P::Action2})
        SetScale(PartOf(*this, part), glm::vec3(0.0f));
    if (tuto1Narrow_) {
        for (auto [part, at] : kTutorial1Narrow) SetLocal(PartOf(*this, part), at);
        SetScale(buttonCloseTuto.Get(), {-0.3f, 0.3f, 0.3f});  // mirrored across until it grows
    } else {
        // Entry k of both lists belongs to the same part, as ShowTuto1 filled this one in the
        // order of the other.
        for (std::size_t k = 0; k < tuto1WideAt_.size(); ++k)
            SetLocal(PartOf(*this, kTutorial1Narrow[k].first), tuto1WideAt_[k]);
        SetScale(buttonCloseTuto.Get(), glm::vec3(0.3f));
    }
}

void MenuManager::FollowTuto1Shape() {
    const bool narrow = engine::ui::UIRoot::IsNarrow();
    // A start time below zero stands for a tutorial that has not been shown. One that is closed
    // must not be laid out again either, or its parts would come back over the start menu.
    if (tuto1StartedAt_ < 0.0f || tutorialClosed_ || narrow == tuto1Narrow_) return;
    tuto1Narrow_ = narrow;
    for (P part :
         {P::Card1, P::Card2, P::Text1, P::Text2, P::Action1, P::Action2, P::Button1, P::Button2, P::Close})
        if (Widget* w = PartOf(*this, part)) {
            // A part can have a fade and a growth under way, so tweens are stopped on the widget
            // and on its object. One left running would pull the part away from the pose set
            // below.
            Tweens::Manager().KillTarget(w);
            Tweens::Manager().KillTarget(w->gameObject());
        }
    // As if the tutorial had been shown at this shape from its start.
    PlaceTuto1();
    // The new entrance has to open the button again. Turned from wide to narrow at 5.5 s, a button
    // that was ready at 5.2 s shrinks back, waits until 5.6 s and can be used at 6.0 s.
    tutorialClosable_ = false;
    PlayTutorial(
        *this, kTutorial1, narrow, [this] { tutorialClosable_ = !tutorialClosed_; },
        engine::Time::time - tuto1StartedAt_);
}

void MenuManager::ShowTuto2() {
    if (Arabic() && background1) SetScale(background1->transform().Parent()->gameObject(), kMirrored);
    for (P part : {P::Card1, P::Text1, P::Action1, P::Text2, P::Close}) SetAlpha(PartOf(*this, part), 0.0f);
    SetScale(background1.Get(), glm::vec3(0.3f));
    SetScale(buttonCloseTuto.Get(), glm::vec3(0.3f));
    SetScale(fakeButton1.Get(), glm::vec3(0.0f));
    tutorialClosable_ = false;
    // The table has the same values for both layouts, so the screen's shape is not asked for and
    // no layout component is needed.
    PlayTutorial(*this, kTutorial2, false, [this] { tutorialClosable_ = !tutorialClosed_; });
}

void MenuManager::CloseTuto() {
    // Cleared first, so that a second press during the closing fade does not close the tutorial
    // again.
    tutorialClosable_ = false;
    tutorialClosed_ = true;  // a close button still growing (a tutorial closed early) stays shut
    if (const TutorialLevels::Tutorial* tutorial = TutorialLevels::Of(level_)) {
        const bool both = tutorial->twoCards;
        for (Widget* w : std::initializer_list<Widget*>{background1.Get(), label1.Get(), labelAction1.Get(),
                                                        label2.Get()})
            AlphaTo(w, 0.0f, 0.1f, 0.0f, Ease::OutSine);
        if (both)
            for (Widget* w : std::initializer_list<Widget*>{background2.Get(), labelAction2.Get()})
                AlphaTo(w, 0.0f, 0.1f, 0.0f, Ease::OutSine);
        // The start button of a two-card tutorial was switched off in Init. It is still
        // transparent here and appears when ShowStartMenu fades it in.
        SetActive(buttonPlay.Get(), true);
        SetActive(buttonCloseTuto.Get(), false);
        SetActive(fakeButton1.Get(), false);
        if (both) SetActive(fakeButton2.Get(), false);
    }
    StartCoroutine(ShowStartMenuAfterTuto());
}

engine::Routine MenuManager::ShowStartMenuAfterTuto() {
    // Longer than the 0.1 s fade of the cards, so they are gone before the panels begin to grow.
    co_await engine::WaitForSecondsRealtime(0.2f);
    ShowStartMenu();
}

// ---------------------------------------------------------------- start menu

void MenuManager::ShowStartMenu() {
    // The panels finish growing at 0.75, 0.95 and 1.15 s, and the last of them opens the wait for
    // a press. The button comes in from 1.3 to 1.7 s, so a press can already start the level
    // before the button is seen.
    static const float kDelay[] = {0.35f, 0.55f, 0.75f};
    const glm::vec3 size = Arabic() ? kMirrored : kOne;
    for (int k = 0; k < 3; ++k) {
        auto grown = Grow(Panel(k), size, 0.4f, kDelay[k], Ease::OutBack);
        if (k == 2) grown.OnComplete([this] { SetWaitInputObjectives(); });
    }
    Grow(buttonPlay.Get(), kOne, 0.4f, 1.3f, Ease::OutBack);
    AlphaTo(buttonPlay.Get(), 1.0f, 0.25f, 1.3f, Ease::OutSine);
}

void MenuManager::SetWaitInputObjectives() {
    // A start menu shown again (a second CloseTuto) does not reopen a run that has begun.
    if (!started_) onWaitAfterObjectives = true;
}

void MenuManager::HideObjectivesOnButtonPress() {
    // One press does one thing. After it closes the tutorial, the wait opens again only when the
    // panels have grown, about 1.35 s later, so the same press cannot also start the level.
    if (onWaitAfterObjectives) {
        StartFromMenu();
    } else if (tutorialClosable_) {
        // The control that starts the level closes the tutorial first, so that any device can.
        CloseTuto();
    }
}

void MenuManager::StartFromMenu() {
    // Cleared before anything else, because the main button's event, a key read in Update and a
    // push can all lead here. The first to arrive closes the way for the others.
    onWaitAfterObjectives = false;
    started_ = true;
    // Main is started first; HideObjectives then starts the player.
    if (Main* main = TheMain()) main->StartLevel();
    HideObjectives();
    CloseObjectivesMenuUI();
}

void MenuManager::HideObjectives() {
    SetActive(buttonPlay.Get(), false);
    static const float kDelay[] = {0.0f, 0.05f, 0.1f};
    for (int k = 0; k < 3; ++k) Grow(Panel(k), glm::vec3(0.0f), 0.1f, kDelay[k], Ease::InBack);
    if (Player* player = ThePlayer()) player->StartLevel();
    // The counter waits 0.25 s, by which time the last panel, 0.1 s late and 0.1 s long, has
    // shrunk away.
    if (ItemCounterUsed())
        for (GameObject* go : {_assetToCollect.Get(), _objCount.Get(), _objCountTotal.Get()})
            Grow(go, kOne, 0.15f, 0.25f, Ease::InBack);
}

void MenuManager::CloseObjectivesMenuUI() {
    for (const char* path : {"ObjHUD/Background", "ObjHUD/StartGame"})
        if (engine::Transform* t = transform().Find(path)) t->gameObject()->SetActive(false);
    // Must be set before RefreshHud, which reads it. It also stops Update from calling this again
    // on later frames.
    hudStarted_ = true;
    RefreshHud();
}

void MenuManager::RefreshHud() {
    const EndGameUI* screen = R::get ? R::get->_endGameUI.Get() : nullptr;
    // Worked out afresh from the present state and not switched back and forth, so repeated calls
    // give the same result. With no end screen the level counts as neither paused nor ended.
    const bool shown = hudStarted_ && !(screen && (screen->_paused || screen->_levelEnded));
    if (engine::Transform* hud = transform().Find("HUD")) hud->gameObject()->SetActive(shown);
}

// ---------------------------------------------------------------- every frame

void MenuManager::OnEnable() {
    InputManager::mainButtonEvent.Add(this, &MenuManager::MainButtonInMenu);
}

void MenuManager::OnDisable() {
    // The event is static and can outlive this menu, so the handler is taken off again; otherwise
    // a press would reach a menu that is disabled or gone.
    InputManager::mainButtonEvent.Remove(this, &MenuManager::MainButtonInMenu);
}

void MenuManager::MainButtonInMenu() {
    // Makes the same choice as HideObjectivesOnButtonPress, for the main button of whichever
    // device is in use.
    if (onWaitAfterObjectives)
        StartFromMenu();
    else if (tutorialClosable_)
        CloseTuto();
}

void MenuManager::Update() {
    // However the run was started (the start menu, or the level itself), the HUD comes up with it.
    if (Main* main = TheMain(); !hudStarted_ && main && main->onPlay) CloseObjectivesMenuUI();
    if (ItemCounterUsed())
        if (Label* count = Get<Label>(_objCount.Get())) count->text = std::to_string(_countObj);
    LevelScoreDisplay();
    if (onWaitAfterObjectives && KeyWentDown(engine::Key::W, engine::Key::N, engine::Key::Enter)) {
        StartFromMenu();
    } else if (tutorialClosable_ && KeyWentDown(engine::Key::W, engine::Key::N, engine::Key::Enter)) {
        // Keyboard players close the tutorial with the keys that start the level.
        CloseTuto();
    }
    // Written during play alone, so the label keeps the last time of the run once play has
    // stopped.
    if (Main* main = TheMain(); main && main->onPlay && labelTimerLevel)
        labelTimerLevel->text = U::FormatSeconds(main->timerLevel);
    ObjectiveFlashes();
    Hearts();
}

void MenuManager::Hearts() {
    // The refill and its save run in every level, whether the labels that show them exist or not.
    HeartsBehaviour::Refill();
    // Read after Refill, so that the time and the count shown already include a heart refilled in
    // this frame.
    if (Label* time = _timeHeartsLabel.Get()) time->text = HeartsBehaviour::TimeLeft();
    if (Label* count = _countHeartsLabel.Get())
        if (SaveManager* save = SaveManager::singleton) count->text = std::to_string(save->_heartsCount);
}

// ---------------------------------------------------------------- helpers

bool MenuManager::SavedDone(int objective) const {
    // No save, no entry for the level, or a list too short for the objective counts as not done,
    // so a level played for the first time shows its banners.
    const SaveManager* save = SaveManager::singleton;
    if (!save) return false;
    auto entry = save->_levelObjectifs.find(level_);
    return entry != save->_levelObjectifs.end() && objective >= 0 &&
           objective < static_cast<int>(entry->second.size()) && entry->second[objective];
}

UIObjective* MenuManager::Panel(int k) const {
    // Pointers to the fields and not copies of them, picked by index. A number outside 0 to 2
    // gives null, as does a panel that is gone.
    const Weak<UIObjective>* panels[] = {&panelObj1, &panelObj2, &panelObj3};
    return k >= 0 && k < 3 ? panels[k]->Get() : nullptr;
}
