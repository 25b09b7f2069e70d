#pragma once

#include <string>

#include "engine/core/Component.h"

// The advertising gateway on "InformationContainer". This build shows no adverts: ShowAd does nothing and
// no reward is ever reported, so the rewarded-video offers of the map and the lottery never pay out.
class AdsFunctions : public engine::Component {
public:
    bool _rewardedAdDone = false;

    // typeOfAd: "simple" for the scene buttons.
    void ShowAd(const std::string& typeOfAd);
};
