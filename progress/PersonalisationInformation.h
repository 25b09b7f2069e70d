#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "progress/AllUnlockableElements.h"

// The player's current choices, carried from scene to scene on "InformationContainer". For now only the
// choices the save file carries; the scene set-up (dressing the skater, the map slide, the shop tab) joins
// them later.
class PersonalisationInformation : public engine::Component {
public:
    // A fresh game's choices: the three items a new catalogue unlocks. The start-up scene may set others.
    std::string _playerSelectedPath = "Rufus";
    std::string _skateSelectedPath = "skate";
    std::string _hatSelectedPath = "No_hat";  // "No_hat" for none
    // The tricks the skater performs, in selection order; the start-up scene sets a new player's.
    std::vector<AllUnlockableElements::Trick> _listOfTricksSelected;
    bool _enableFXSounds = true;
    bool _enableMusic = true;
};
