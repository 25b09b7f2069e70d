#pragma once

namespace engine {
class Scene;
}

// Scene "Controls": the key and gamepad button of every action, press-to-rebind (frontend/ControlsMenu).
void BuildControlsScene(engine::Scene& scene);
