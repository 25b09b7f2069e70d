#pragma once

#include "engine/core/Component.h"

// Stands in for a particle effect until the renderer draws them: Play and Stop, and a count of plays.
class ParticleStandIn : public engine::Component {
public:
    void Play() {
        playing = true;
        ++playCount;
    }
    void Stop() { playing = false; }

    bool playing = false;
    int playCount = 0;
};
