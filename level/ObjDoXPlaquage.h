#pragma once

#include "level/Objective.h"

// Land a number of tricks graded GOOD or PERFECT (the manager counts them).
class ObjDoXPlaquage : public Objective {
public:
    int nbPlaquage = 0;
    int currentNbPlaquage = 0;

    void Init() override;
    void Check() override { CheckCondition(currentNbPlaquage >= nbPlaquage); }
    void DidPlaquage() { ++currentNbPlaquage; }
};
