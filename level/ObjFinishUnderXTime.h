#pragma once

#include "level/Objective.h"

// Finish within a time. Only a win freezes the clock, so only the check at the win can meet it.
class ObjFinishUnderXTime : public Objective {
public:
    float time = 0.0f;  // seconds

    void Init() override;
    void Check() override;
};
