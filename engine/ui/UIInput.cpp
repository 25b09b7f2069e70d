/*
 * Turns mouse, touch and scripted taps into button states, trigger events and scroll view drags.
 * HandleEvent, the Pointer calls and TapWidget only add to a queue; ProcessEvents empties it in
 * order and does the work. Raycast walks the tree of each UIRoot for the topmost object under a
 * pixel, and a press remembers that object so that the release can tell whether it is a click.
 * Queue, pointers and hovered object share one state, which Hovered, Pressed and
 * WidgetPressedThisFrame read.
 */
#include "engine/ui/UIInput.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <map>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/DragScrollView.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/HitBox.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIRoot.h"

namespace engine::ui {

float UIInput::mouseDragThreshold = 6.0f;
float UIInput::touchDragThreshold = 20.0f;

namespace {

enum class Kind { Down, Move, Up };
struct Queued {
    Kind kind;
    int id;
    glm::vec2 pixel;
};

// One finger, mouse or scripted tap, from its press to its release. The object and scroll view are
// held weakly because they may go away in between, so each use fetches them again and checks for
// null.
struct Pointer {
    bool down = false;
    glm::vec2 pressPixel{0.0f}, lastPixel{0.0f};
    Weak<GameObject> pressed;
    Weak<ScrollView> scroll;
    bool dragging = false;
};

struct State {
    std::deque<Queued> queue;
    std::map<int, Pointer> pointers;
    Weak<GameObject> hovered;
    int widgetPressFrame = -1;
};

State& S() {
    static State state;
    return state;
}

// What can take a tap on this object: an enabled hit box, or a button's own rectangle.
bool Hittable(const GameObject& go, glm::vec3& center, glm::vec3& size) {
    const Button* button = go.GetComponent<Button>();
    // A disabled button takes no tap even when the same object has an enabled hit box.
    if (button && (!button->isEnabled || !button->IsActiveAndEnabled())) return false;
    if (const HitBox* box = go.GetComponent<HitBox>()) {
        // The hit box has the last word: an inactive one rules the object out, without falling
        // back on the button's rectangle.
        if (!box->IsActiveAndEnabled()) return false;
        box->Box(center, size);
        return true;
    }
    return button && HitBox::WidgetBox(go, center, size);
}

// Where a hit object lies in the drawing order. panelOrder and order are numbered afresh for each
// root, in the order its tree is walked.
struct SortKey {
    int rootDepth = 0, panelDepth = 0, panelOrder = 0, depth = 0;
    float distance = 0.0f;
    int order = 0;
};

// True when a lies over b. The first field that differs decides: higher root, panel and widget
// depths win, then the nearer hit, then the one visited later. With equal depths and distance, a
// child therefore beats its parent.
bool Above(const SortKey& a, const SortKey& b) {
    if (a.rootDepth != b.rootDepth) return a.rootDepth > b.rootDepth;
    if (a.panelDepth != b.panelDepth) return a.panelDepth > b.panelDepth;
    if (a.panelOrder != b.panelOrder) return a.panelOrder > b.panelOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (std::abs(a.distance - b.distance) > 1e-6f) return a.distance < b.distance;
    return a.order > b.order;
}

// Inside every clipping panel above it (a button scrolled out of its window cannot be tapped).
bool InsideClips(const GameObject& go, const UIRoot& root, glm::vec2 pixel) {
    for (const Transform* t = &go.transform(); t; t = t->Parent()) {
        const Panel* panel = t->gameObject()->GetComponent<Panel>();
        // An object's own panel is skipped, since its clipping applies to what lies below it and
        // not to its own box.
        if (!panel || !panel->clipping || t->gameObject() == &go) continue;
        glm::vec3 local;
        if (!root.ScreenToLocal(pixel, *t, local)) return false;
        // The rectangle holds left, bottom, right and top in x, y, z and w, in the panel's own
        // space; a point on the edge counts as inside.
        const glm::vec4 r = panel->ClipRect();
        if (local.x < r.x || local.x > r.z || local.y < r.y || local.y > r.w) return false;
    }
    return true;
}

// Searches one root's tree and keeps the topmost hit in best, with its key. It carries counters
// and panel numbers, so each search needs a new one.
struct Walker {
    explicit Walker(const UIRoot& r) : root(r) {}
    const UIRoot& root;
    glm::vec3 origin{0.0f}, direction{0.0f, 0.0f, 1.0f};
    glm::vec2 pixel{0.0f};
    int counter = 0;
    std::map<const Panel*, int> panelOrder;
    GameObject* best = nullptr;
    SortKey bestKey;

    int OrderOf(const Panel* p) {
        // The size is taken before the insertion, so panels get 0, 1, 2 as they are first met; a
        // panel already known keeps its number.
        auto [it, inserted] = panelOrder.emplace(p, static_cast<int>(panelOrder.size()));
        return it->second;
    }

    // Visits parents before children, with panel being the nearest enabled panel at or above the
    // object. An inactive or destroyed object ends the walk of its whole branch.
    void Visit(GameObject& go, const Panel* panel) {
        if (!go.ActiveInHierarchy() || go.IsDestroyed()) return;
        const int order = counter++;
        if (const Panel* own = go.GetComponent<Panel>(); own && own->IsEnabled()) {
            panel = own;
            OrderOf(own);
        } else if (own && !own->IsEnabled()) {
            return;  // a disabled panel hides its subtree
        }
        glm::vec3 center, size;
        float distance = 0.0f;
        // The order of the tests matters: Hittable fills in center and size, which Raycast then
        // reads.
        if (Hittable(go, center, size) && HitBox::Raycast(go, center, size, origin, direction, distance) &&
            InsideClips(go, root, pixel)) {
            SortKey key;
            key.rootDepth = root.depth;
            key.panelDepth = panel ? panel->depth : 0;
            key.panelOrder = panel ? OrderOf(panel) : 0;
            const Widget* w = go.GetComponent<Widget>();
            if (w && w == panel)
                key.depth = INT_MIN;  // a panel's own box lies under its children
            else if (w)
                key.depth = w->depth;
            else {
                // A bare hit box has no depth of its own, so it takes the highest among the
                // widgets below it: depths 3 and 7 give 7. With no widgets at all it gets 0.
                key.depth = INT_MIN;
                for (const Widget* child : go.GetComponentsInChildren<Widget>())
                    key.depth = std::max(key.depth, child->depth);
                if (key.depth == INT_MIN) key.depth = 0;
            }
            key.distance = distance;
            key.order = order;
            if (!best || Above(key, bestKey)) {
                best = &go;
                bestKey = key;
            }
        }
        // Children are tried whether or not the parent was hit, so one that sticks out of its
        // parent's box can still be found.
        for (Transform* child : go.transform().Children()) Visit(*child->gameObject(), panel);
    }
};

// The scroll view that a press on this object drags. A DragScrollView decides alone, even when its
// target is null; otherwise the nearest active ScrollView at or above the object is used.
ScrollView* ScrollFor(GameObject* go) {
    if (!go) return nullptr;
    if (auto* drag = go->GetComponent<DragScrollView>()) return drag->Target();
    for (Transform* t = &go->transform(); t; t = t->Parent())
        if (auto* s = t->gameObject()->GetComponent<ScrollView>(); s && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

void SetButtonState(GameObject* go, Button::State state) {
    if (!go) return;
    // A disabled button is left in the state it has, so hovering or releasing does not change its
    // look.
    if (auto* b = go->GetComponent<Button>(); b && b->isEnabled) b->SetState(state);
}

UIRoot* RootOf(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->Parent())
        if (auto* r = t->gameObject()->GetComponent<UIRoot>()) return r;
    return nullptr;
}

// The pointer's movement in the units of the scroll view's parent.
glm::vec3 DragDelta(ScrollView& scroll, glm::vec2 from, glm::vec2 to) {
    UIRoot* root = RootOf(*scroll.gameObject());
    Transform* space = scroll.transform().Parent();
    if (!root || !space) return glm::vec3(0.0f);
    glm::vec3 a, b;
    // A point that cannot be mapped into the parent's space gives no movement rather than a jump.
    if (!root->ScreenToLocal(from, *space, a) || !root->ScreenToLocal(to, *space, b)) return glm::vec3(0.0f);
    return b - a;
}

// Moves the hover to another object, or to none. Nothing is raised while the object stays the
// same. onHoverOut handlers still see the old object in Hovered, onHoverOver handlers the new one.
void Hover(GameObject* now) {
    State& s = S();
    GameObject* before = s.hovered.Get();
    if (before == now) return;
    if (before) {
        SetButtonState(before, Button::State::Normal);
        if (auto* t = before->GetComponent<EventTrigger>(); t && t->IsActiveAndEnabled())
            t->onHoverOut.Invoke();
    }
    s.hovered = now;
    if (now) {
        SetButtonState(now, Button::State::Hover);
        if (auto* t = now->GetComponent<EventTrigger>(); t && t->IsActiveAndEnabled())
            t->onHoverOver.Invoke();
    }
}

void HandleDown(int id, glm::vec2 pixel) {
    Pointer& p = S().pointers[id];
    // Starts clean, so nothing is left of an earlier press with this id whose release never came.
    p = Pointer{};
    p.down = true;
    p.pressPixel = p.lastPixel = pixel;
    GameObject* hit = UIInput::Raycast(pixel);
    p.pressed = hit;
    // A press on empty space stays recorded as down, so moving the mouse with the button held does
    // not hover, and the frame is not marked as a widget press.
    if (!hit) return;
    S().widgetPressFrame = Time::frameCount;
    SetButtonState(hit, Button::State::Pressed);
    if (auto* t = hit->GetComponent<EventTrigger>()) t->Press();
    if (ScrollView* scroll = ScrollFor(hit)) {
        p.scroll = scroll;
        scroll->Press(true);
    }
}

void HandleMove(int id, glm::vec2 pixel) {
    auto it = S().pointers.find(id);
    // Only the mouse can hover: a finger that is not down has no place on the screen.
    if (it == S().pointers.end() || !it->second.down) {
        if (id == UIInput::kMouse) Hover(UIInput::Raycast(pixel));
        return;
    }
    Pointer& p = it->second;
    ScrollView* scroll = p.scroll.Get();
    if (scroll && !p.dragging) {
        const float threshold =
            id == UIInput::kMouse ? UIInput::mouseDragThreshold : UIInput::touchDragThreshold;
        // Up to the threshold the press can still become a click. With a mouse threshold of 6,
        // moving by (3, 4) is 5 pixels and no drag yet; (6, 8) is 10 and starts one.
        if (glm::length(pixel - p.pressPixel) > threshold) {
            p.dragging = true;
            SetButtonState(p.pressed.Get(), Button::State::Normal);
            // The first drag is measured from the press, so the scroll view catches up with the
            // distance covered while waiting for the threshold. Later ones go from lastPixel.
            scroll->Drag(DragDelta(*scroll, p.pressPixel, pixel));
            p.lastPixel = pixel;
            return;
        }
    }
    if (scroll && p.dragging) scroll->Drag(DragDelta(*scroll, p.lastPixel, pixel));
    p.lastPixel = pixel;
}

void HandleUp(int id, glm::vec2 pixel) {
    auto it = S().pointers.find(id);
    if (it == S().pointers.end() || !it->second.down) return;
    Pointer p = it->second;
    // The entry is copied and erased before any handler runs, so Pressed already answers null in
    // them, and a handler that calls Reset cannot pull the pointer away from this function.
    S().pointers.erase(it);
    GameObject* pressed = p.pressed.Get();
    if (pressed) {
        if (auto* t = pressed->GetComponent<EventTrigger>()) t->Release();
        GameObject* over = UIInput::Raycast(pixel);
        // A click needs the release over the object that was pressed, and no drag in between.
        // Without a scroll view there is no drag, so moving away and back still clicks.
        const bool click = !p.dragging && over == pressed;
        SetButtonState(
            pressed, id == UIInput::kMouse && over == pressed ? Button::State::Hover : Button::State::Normal);
        if (click) {
            // Click may destroy the object, so it is fetched again through a weak handle before
            // its trigger is used.
            Weak<GameObject> target = pressed;
            if (auto* b = pressed->GetComponent<Button>()) b->Click();
            if (GameObject* g = target.Get())
                if (auto* t = g->GetComponent<EventTrigger>(); t && t->IsActiveAndEnabled())
                    t->onClick.Invoke();
        }
        // Set directly rather than through Hover, so a release raises no hover events.
        if (id == UIInput::kMouse) S().hovered = over == pressed ? p.pressed : Weak<GameObject>();
    }
    // Runs even when the pressed object is gone, so that the scroll view is let go for each press
    // it was given.
    if (ScrollView* scroll = p.scroll.Get()) scroll->Press(false);
}

GameObject* FindByPath(std::string_view path) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    if (GameObject* go = engine->Find(path)) return go;
    // Also below the roots: "EndLevelUI/..." may sit under "UI Root".
    for (Scene* scene : {&engine->ActiveScene(), &engine->PersistentScene()})
        for (const auto& go : scene->Objects()) {
            if (go->IsDestroyed() || !go->ActiveInHierarchy()) continue;
            const std::string full = PathOf(*go);
            // Matches whole names at the end of the path: "EndLevelUI/Ok" finds "UI
            // Root/EndLevelUI/Ok" but not "UI Root/MyEndLevelUI/Ok". Being strictly longer
            // guarantees that there is a character before the match to compare with the slash.
            if (full.size() > path.size() &&
                full.compare(full.size() - path.size(), path.size(), path) == 0 &&
                full[full.size() - path.size() - 1] == '/')
                return go.get();
        }
    return nullptr;
}

}  // namespace

// Joins the names from the topmost ancestor down to the object with slashes, the form that
// FindByPath compares against.
std::string PathOf(const GameObject& go) {
    std::string path = go.name;
    for (const Transform* t = go.transform().Parent(); t; t = t->Parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}

// Each root is searched with its own ray, and the winners are compared by the same rule as inside
// a root, so rootDepth decides first. On a full tie the root that comes earlier in All stays.
GameObject* UIInput::Raycast(glm::vec2 pixel) {
    GameObject* best = nullptr;
    SortKey bestKey;
    for (UIRoot* root : UIRoot::All()) {
        Walker w{*root};
        w.pixel = pixel;
        root->ScreenRay(pixel, w.origin, w.direction);
        w.Visit(*root->gameObject(), nullptr);
        if (w.best && (!best || Above(w.bestKey, bestKey))) {
            best = w.best;
            bestKey = w.bestKey;
        }
    }
    return best;
}

// Gives the pixel at the middle of the object's box, preferring the hit box to the widget's
// rectangle. Whether these are enabled is not looked at; TapWidget asks Hittable first. False
// means no root or no box, and pixel is then unchanged.
bool UIInput::ScreenPoint(const GameObject& go, glm::vec2& pixel) {
    UIRoot* root = RootOf(go);
    if (!root) return false;
    glm::vec3 center, size;
    if (const HitBox* box = go.GetComponent<HitBox>())
        box->Box(center, size);
    else if (!HitBox::WidgetBox(go, center, size))
        return false;
    pixel = root->WorldToScreen(go.transform().TransformPoint(center));
    return true;
}

// Taps an object as a pointer would, but first checks that a tap would reach it, from the simplest
// cause to the hardest, so that the error names the actual obstacle. True means the tap is queued;
// the click itself comes with ProcessEvents.
bool UIInput::TapWidget(std::string_view path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    GameObject* go = FindByPath(path);
    const std::string name(path);
    if (!go) return fail("tap: no active object '" + name + "'");
    if (!RootOf(*go)) return fail("tap: '" + name + "' is not part of an interface (no UI Root above it)");
    glm::vec2 pixel;
    glm::vec3 c, s;
    if (!go->GetComponent<HitBox>() && !go->GetComponent<Button>())
        return fail("tap: '" + name + "' has no button or hit box to tap");
    if (!Hittable(*go, c, s)) return fail("tap: '" + name + "' is disabled");
    if (!ScreenPoint(*go, pixel)) return fail("tap: '" + name + "' has no size to tap");
    const glm::vec2 screen(UIRoot::ScreenSize());
    if (pixel.x < 0 || pixel.y < 0 || pixel.x > screen.x || pixel.y > screen.y)
        return fail("tap: '" + name + "' is off screen");
    GameObject* hit = Raycast(pixel);
    // The object itself must be hit: a child that lies on top and takes taps counts as covering
    // it.
    if (hit != go) {
        if (!hit)
            return fail("tap: '" + name +
                        "' cannot be hit where it is drawn (clipped or squashed to nothing)");
        return fail("tap: '" + name + "' is covered by '" + PathOf(*hit) + "'");
    }
    // Press and release share one pixel, so the tap cannot turn into a drag.
    S().queue.push_back({Kind::Down, kTap, pixel});
    S().queue.push_back({Kind::Up, kTap, pixel});
    return true;
}

void UIInput::PointerDown(int id, glm::vec2 pixel) {
    S().queue.push_back({Kind::Down, id, pixel});
}
void UIInput::PointerMove(int id, glm::vec2 pixel) {
    S().queue.push_back({Kind::Move, id, pixel});
}
void UIInput::PointerUp(int id, glm::vec2 pixel) {
    S().queue.push_back({Kind::Up, id, pixel});
}

void UIInput::ProcessEvents() {
    State& s = S();
    while (!s.queue.empty()) {
        // Copied and removed before it is handled, because handlers may add to the queue or clear
        // it. What they add is handled in this same loop.
        const Queued e = s.queue.front();
        s.queue.pop_front();
        switch (e.kind) {
            case Kind::Down:
                HandleDown(e.id, e.pixel);
                break;
            case Kind::Move:
                HandleMove(e.id, e.pixel);
                break;
            case Kind::Up:
                HandleUp(e.id, e.pixel);
                break;
        }
    }
}

GameObject* UIInput::Hovered() {
    return S().hovered.Get();
}

// Null when the pointer is up, when it pressed empty space, or when the pressed object is gone.
GameObject* UIInput::Pressed(int id) {
    auto it = S().pointers.find(id);
    return it == S().pointers.end() ? nullptr : it->second.pressed.Get();
}

// Forgets all input silently: no release, hover or scroll view call is made for presses under way.
void UIInput::Reset() {
    S().queue.clear();
    S().pointers.clear();
    S().hovered = nullptr;
    S().widgetPressFrame = -1;
}

// Set while the queue is processed, so asking earlier in the frame misses that frame's presses.
bool UIInput::WidgetPressedThisFrame() {
    return S().widgetPressFrame == Time::frameCount;
}

void UIInput::HandleEvent(const SDL_Event& e) {
    // Pixels of the drawable, which differ from window points on high-density screens.
    auto toPixels = [](Uint32 windowId, float x, float y) {
        // Without SDL opened there is no window (a timeline's events, headless).
        SDL_Window* w = SdlLibrary::Opened() ? SDL_GetWindowFromID(windowId) : nullptr;
        int ww = 0, wh = 0;
        if (w) SDL_GetWindowSize(w, &ww, &wh);
        const glm::vec2 screen(UIRoot::ScreenSize());
        // With no window to measure, the coordinates are taken to be pixels already.
        if (ww <= 0 || wh <= 0) return glm::vec2(x, y);
        // In a window 800 points wide with a drawable of 1600 pixels, x = 100 becomes 200.
        return glm::vec2(x * screen.x / ww, y * screen.y / wh);
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as mouse events; the touch events themselves are used.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            if (e.type == SDL_MOUSEBUTTONDOWN)
                PointerDown(kMouse, toPixels(e.button.windowID, static_cast<float>(e.button.x),
                                             static_cast<float>(e.button.y)));
            else
                PointerUp(kMouse, toPixels(e.button.windowID, static_cast<float>(e.button.x),
                                           static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            PointerMove(kMouse, toPixels(e.motion.windowID, static_cast<float>(e.motion.x),
                                         static_cast<float>(e.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const glm::vec2 screen(UIRoot::ScreenSize());
            // SDL gives finger positions as fractions of the window: 0.5 on a 1080 pixel wide
            // screen is 540.
            const glm::vec2 pixel(e.tfinger.x * screen.x, e.tfinger.y * screen.y);
            // SDL's finger ids have 64 bits; keeping the low 30 makes a non-negative int.
            const int id = static_cast<int>(e.tfinger.fingerId & 0x3FFFFFFF);
            if (e.type == SDL_FINGERDOWN)
                PointerDown(id, pixel);
            else if (e.type == SDL_FINGERMOTION)
                PointerMove(id, pixel);
            else
                PointerUp(id, pixel);
            break;
        }
        default:
            break;
    }
}

}  // namespace engine::ui
