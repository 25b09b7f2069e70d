#include "frontend/EndDemo.h"

#include <algorithm>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

void EndDemo::Update() {
    // Once: the load happens at the end of the frame, and nothing may ask for a second one before it.
    if (sent_) return;
    _actualTime = std::min(_time, _actualTime + engine::Time::deltaTime);
    if (_actualTime < _time) return;
    sent_ = true;
    engine::SceneManager::LoadScene(kStartScene);
}
