#pragma once

#include <string>

#include "engine/core/Component.h"

// Stands in for the save manager on "InformationContainer" until it lands: the fields the level run
// reads, with a fresh game's values, and a SaveGame that only counts.
class SaveManagerStandIn : public engine::Component {
public:
    inline static SaveManagerStandIn* singleton = nullptr;
    // The push mode read when no save manager object exists (tests without "InformationContainer").
    inline static bool defaultModeAutoPush = true;

    bool _modeAutoPush = true;
    std::string _gameMode;
    int _totalCupcakes = 0;
    int _maxLevelUnlocked = 1;
    int _heartsCount = 0;
    int _videoStartLevel = 0;
    int _videoStartLevelInter30 = 0;
    int saveCount = 0;

    void Awake() override {
        if (!singleton) singleton = this;
    }
    void OnDestroy() override {
        if (singleton == this) singleton = nullptr;
    }
    void SaveGame() { ++saveCount; }

    static bool ModeAutoPush() { return singleton ? singleton->_modeAutoPush : defaultModeAutoPush; }
};
