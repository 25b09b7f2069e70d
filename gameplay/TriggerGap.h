#pragma once

#include "engine/core/Component.h"

// A gap marker: the skater passing it reports the marker's own collider to the gap objectives, and the
// marker is removed, so each gap counts once.
class TriggerGap : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool passed_ = false;
};
