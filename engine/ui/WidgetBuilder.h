#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIRoot.h"

namespace engine::ui {

// What scene builders write again and again: an object at a position, a sprite or a label on it, a
// picture button, a full-screen layer. Positions are in interface units (768 high, origin at the centre).
// `ink` and `labelFont` are what a label gets when the call names no colour or font.
struct WidgetBuilder {
    Scene& scene;
    glm::vec4 ink{0.17f, 0.18f, 0.43f, 1.0f};
    std::string labelFont = "Interface";

    GameObject* Object(const std::string& name, GameObject* parent, glm::vec2 at = {0, 0}) const {
        GameObject* go = scene.CreateObject(name, parent);
        go->transform().SetLocalPosition({at, 0.0f});
        return go;
    }
    Sprite* AddSprite(GameObject* go, const std::string& sprite, glm::vec2 size, int depth) const {
        auto* s = go->AddComponent<Sprite>();
        s->spriteName = sprite;
        s->SetDimensions(static_cast<int>(size.x), static_cast<int>(size.y));
        s->depth = depth;
        return s;
    }
    Sprite* SpriteAt(const std::string& name, GameObject* parent, const std::string& sprite, glm::vec2 at,
                     glm::vec2 size, int depth) const {
        return AddSprite(Object(name, parent, at), sprite, size, depth);
    }
    Label* AddLabel(GameObject* go, const std::string& text, int size, int depth,
                    const std::string& font = {}) const {
        return AddLabel(go, text, size, depth, font, ink);
    }
    Label* AddLabel(GameObject* go, const std::string& text, int size, int depth, const std::string& font,
                    glm::vec4 color) const {
        auto* l = go->AddComponent<Label>();
        l->text = text;
        l->fontSize = size;
        l->font = font.empty() ? labelFont : font;
        l->color = color;
        l->depth = depth;
        return l;
    }
    Label* LabelAt(const std::string& name, GameObject* parent, const std::string& text, glm::vec2 at,
                   int size, int depth, const std::string& font = {}) const {
        return AddLabel(Object(name, parent, at), text, size, depth, font, ink);
    }
    Label* LabelAt(const std::string& name, GameObject* parent, const std::string& text, glm::vec2 at,
                   int size, int depth, const std::string& font, glm::vec4 color) const {
        return AddLabel(Object(name, parent, at), text, size, depth, font, color);
    }
    // Wraps at `width` and shrinks until the text fits the box.
    static Label* Fit(Label* l, int width, int height = 0) {
        l->overflowMethod = Label::Overflow::ShrinkContent;
        l->SetDimensions(width, height);
        return l;
    }
    Panel* AddPanel(const std::string& name, GameObject* parent, int depth, glm::vec2 at = {0, 0}) const {
        auto* p = Object(name, parent, at)->AddComponent<Panel>();
        p->depth = depth;
        return p;
    }
    static Button* AddButton(GameObject* go, std::function<void()> onClick) {
        auto* b = go->AddComponent<Button>();
        b->onClick.Add(std::move(onClick));
        return b;
    }
    // A sprite that is a button, its handlers left to the caller.
    Button* ButtonAt(const std::string& name, GameObject* parent, const std::string& sprite, glm::vec2 at,
                     glm::vec2 size, int depth) const {
        return SpriteAt(name, parent, sprite, at, size, depth)->gameObject()->AddComponent<Button>();
    }
    GameObject* PictureButton(const std::string& name, GameObject* parent, const std::string& sprite,
                              glm::vec2 at, glm::vec2 size, int depth, std::function<void()> onClick) const {
        GameObject* go = Object(name, parent, at);
        AddSprite(go, sprite, size, depth);
        go->AddComponent<Button>()->onClick.Add(std::move(onClick));
        return go;
    }
    // A scale that keeps breathing between two sizes (arrows, sparkles, a gift), from the start.
    static TweenScale* Pulse(GameObject* go, float from, float to, float duration) {
        auto* t = go->AddComponent<TweenScale>();
        t->from = glm::vec3(from);
        t->to = glm::vec3(to);
        t->duration = duration;
        t->style = Tweener::Style::PingPong;
        t->ease = Ease::InOutSine;
        return t;
    }
    // A layer over the whole screen, whatever its shape.
    Sprite* Cover(const std::string& name, GameObject* parent, glm::vec4 color, float alpha,
                  int depth) const {
        const float w = UIRoot::kVirtualHeight * UIRoot::Aspect() + 8.0f;
        Sprite* s = SpriteAt(name, parent, "white", {0, 0}, {w, UIRoot::kVirtualHeight + 8.0f}, depth);
        s->color = color;
        s->alpha = alpha;
        return s;
    }
};

}  // namespace engine::ui
