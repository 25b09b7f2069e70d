#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class ParentalGate;

// The grown-ups' check as a popup under `uiRoot`, hidden until a link asks for it. Every scene that opens
// an address builds one.
ParentalGate* BuildParentalGate(engine::Scene& scene, engine::GameObject* uiRoot);
