#pragma once

#include "level/Objective.h"

// Grind a number of rails: every rail grab counts (the manager adds them).
class ObjDoXGrind : public Objective {
public:
    int nbGrind = 0;
    int currentNbGrind = 0;

    void Init() override;
    void Check() override { CheckCondition(currentNbGrind >= nbGrind); }
    void DidGrind() { ++currentNbGrind; }
};
