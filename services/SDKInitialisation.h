#pragma once

#include <string>

#include "engine/core/Component.h"
#include "services/AdsSettings.h"

// Keeps the advertising service's settings for the whole session: its object survives scene loads.
class SDKInitialisation : public engine::Component {
public:
    std::string gameId{AdsSettings::kGameId};
    bool testMode = AdsSettings::kTestMode;

    void OnEnable() override;

private:
    bool kept_ = false;
};
