#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
namespace engine::ui {
class Label;
class Sprite;
}  // namespace engine::ui

// How the selection screen looks: one place of a carousel (a stand with its turntable, the name, the
// marker, the padlock), the colours and sizes, in interface units (768 to the screen's height). Kept apart
// from the carousels' rules so that the look can change without them.
namespace ShopLook {

constexpr glm::vec4 kInk{0.17f, 0.18f, 0.43f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kGold{1.0f, 0.84f, 0.3f, 1.0f};
constexpr glm::vec4 kWall{0.99f, 0.86f, 0.9f, 1.0f};  // the camera's background behind the stands
// Room left of the first place and right of the last.
constexpr float kRowMargin = 60.0f;
// Heights in a place: the pedestal's top, where a model stands; the name above it.
constexpr float kStandTop = -128.0f;
constexpr float kNameY = 182.0f;
constexpr float kStandTilt = 12.0f;  // degrees, top towards the viewer
// The model library's effects are made for the levels' scale.
constexpr float kEffectScale = 60.0f;
constexpr int kInterfaceLayer = 5;
// The 3D pieces stand far behind the widgets: under an orthographic camera nothing changes on screen, but
// the lighting, which looks from the camera's position, then sees them all from the front.
constexpr float kDepth = 9000.0f;

// Puts an object and everything below it on the interface's layer.
void OnInterfaceLayer(engine::GameObject& go);

// A place's stand at x: a pedestal with a turntable object ("Turntable", at the pedestal's top) that turns
// the model put on it. Named after the entry.
engine::GameObject* Stand(engine::Scene& scene, const std::string& name, engine::GameObject* parent, float x);
engine::ui::Label* NameLabel(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                             float x, const std::string& text);
// The glow around the pedestal of a chosen entry; hidden (alpha 0) when made.
engine::ui::Sprite* Marker(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                           float x);
// The padlock over a locked entry: its hit box, "Price" with its "Cupcake", and "ButtonUnlockItem" with its
// "Label".
engine::GameObject* Padlock(engine::Scene& scene, const std::string& name, engine::GameObject* parent,
                            float x);

// Scales and moves a model (under a turntable) so that it fits a box of this width and height, standing
// on the turntable and centred on it. A height of 0 leaves the scale alone; `scale` then applies as it is.
void Fit(engine::GameObject& model, glm::vec2 box, float scale = 0.0f);

}  // namespace ShopLook
