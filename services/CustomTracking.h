#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/AnalyticsClient.h"

// The analytics sender: one operation per event. It sits on the objects of the screens that report (end of
// level, level map, lottery, shop, "InformationContainer"); callers fill AnalyticsData first, then call the
// operation on their own object. A failure to build or send an event is logged as "Couldn't send data" and
// the game goes on; that event is lost.
class CustomTracking : public engine::Component {
public:
    // The key of "Start Data" that carries the number of selected tricks.
    static constexpr const char* kSelectedTricksKey = "Selected tricks";

    // Keeps the client's posts moving; nothing to do while events stay on the device.
    void Update() override;

    void LoterieEnter();
    void LoterieOut();
    void LoterieTuto();
    void LoterieConsolation();
    void PopFreeLoterie();
    // unlockedType: "Character", "Hats", "Skate", "Tricks" or "Cupcakes".
    void LoterieWin(const std::string& unlockedType);
    void EcranDeSelection();
    void LevelUnlock();
    void DeathByLevel();
    void ObjectiveUnlock();
    // "Start Data": progress and the chosen items, once per launch.
    void OpenGame();
    void PubReward();
    void LevelEnd();
    void ChangedMode();
    void ChangePushMode();
    void EndLevel2();
    // type: "Characters", "Hats", "Skates" or "Tricks"; itemName: the item's display key or the trick's name.
    void PremiumItemUnlock(const std::string& type, const std::string& itemName);
    void DidRateGame(bool gaveARate);

private:
    // Builds and sends under one guard.
    static void Send(const char* eventName, const std::function<engine::AnalyticsParameters()>& build);
};
