#pragma once

#include "level/Objective.h"

// Reach a level score. The score grows only when a chain is resolved, never while its points are gathered.
class ObjGetXScore : public Objective {
public:
    int scoreAmount = 0;

    void Init() override;
    void Check() override;
};
