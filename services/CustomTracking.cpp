/*
 * Turns the game's current values into named analytics events. Every event method hands Send a
 * name and a function that builds the parameters; Send finds the current client, runs that
 * function and passes the result on, all inside one guard. Values are read at that moment from
 * AnalyticsData, the save manager or the method's arguments, so a caller has to fill the
 * AnalyticsData fields first. A missing save manager or player record is thrown as an exception,
 * which is how it reaches the guard and costs only the event.
 */
#include "services/CustomTracking.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "progress/PersonalisationInformation.h"
#include "progress/SaveManager.h"
#include "services/AnalyticsData.h"

using engine::AnalyticsParameters;
using engine::AnalyticsValue;
using Data = AnalyticsData;

namespace {

// Throws rather than returning null, so the parameter functions can use the result directly. Call
// it only from a function that Send runs, since nothing else here catches the exception.
SaveManager& Save() {
    if (!SaveManager::singleton) throw std::runtime_error("no save manager");
    return *SaveManager::singleton;
}

// Reaches the player's choices through the save manager, so a lack of either one ends in the same
// guard.
PersonalisationInformation& Choices() {
    PersonalisationInformation* info = Save()._scriptActualInfo;
    if (!info) throw std::runtime_error("no player information");
    return *info;
}

}  // namespace

// build runs before Send returns, so the lambdas may capture their arguments by reference. It has
// to stay inside the try block, where the exceptions of Save and Choices are caught; one not
// derived from std::exception would pass through. With no client, build is not run at all.
void CustomTracking::Send(const char* eventName, const std::function<AnalyticsParameters()>& build) {
    try {
        engine::AnalyticsClient* client = engine::AnalyticsClient::Current();
        if (!client) throw std::runtime_error("no analytics client");
        // The client's answer is not looked at: a lost event is only that event.
        client->SendCustomEvent(eventName, build());
    } catch (const std::exception&) {
        engine::Log::Info("Couldn't send data");
    }
}

void CustomTracking::Update() {
    // Each updated component polls the same current client. A missing one is skipped quietly here,
    // without the log line that Send writes.
    if (engine::AnalyticsClient* client = engine::AnalyticsClient::Current()) client->Poll();
}

void CustomTracking::LoterieEnter() {
    Send("LoterieEnter", [] {
        return AnalyticsParameters{{"Actual cupcakes", AnalyticsValue(int{Save()._totalCupcakes})},
                                   {"Max level unlocked", AnalyticsValue(int{Save()._maxLevelUnlocked})}};
    });
}

// The counts are sent as they stand and are not cleared here; starting them again for the next
// visit is up to the caller.
void CustomTracking::LoterieOut() {
    Send("LoterieOut", [] {
        return AnalyticsParameters{{"Vers Scene", AnalyticsValue(Data::_versSceneDepuisLoto)},
                                   {"Loterie payante", AnalyticsValue(Data::_compteurLotoPayante)},
                                   {"Loterie gratuite", AnalyticsValue(Data::_compteurLotoGratuite)}};
    });
}

void CustomTracking::LoterieTuto() {
    Send("LoterieTuto", [] {
        return AnalyticsParameters{{"Vers Scene", AnalyticsValue(Data::_versSceneDepuisLoto)}};
    });
}

void CustomTracking::LoterieConsolation() {
    // The prize is the key, the answer to the video offer its value.
    Send("LoterieConsolation", [] {
        // With a prize of "Cupcakes 25" and no video watched, the event's single pair is the key
        // "Cupcakes 25" with the value false.
        return AnalyticsParameters{
            {Data::_typeDePrixCupcakeGagne, AnalyticsValue(Data::_rewardedVideoRegardee)}};
    });
}

void CustomTracking::PopFreeLoterie() {
    Send("LoterieConsolation", [] {
        return AnalyticsParameters{
            {"Rewarded vidéo regardée", AnalyticsValue(Data::_rewardedVideoRegardeePopUp)}};
    });
}

void CustomTracking::LoterieWin(const std::string& unlockedType) {
    Send("Loterie Win", [&] { return AnalyticsParameters{{"Unlocked type", AnalyticsValue(unlockedType)}}; });
}

void CustomTracking::EcranDeSelection() {
    Send("Ecran de selection", [] {
        return AnalyticsParameters{{"Type de menu", AnalyticsValue(Data::_typeOfInventory)}};
    });
}

void CustomTracking::LevelUnlock() {
    Send("Level unlock", [] {
        return AnalyticsParameters{{"Level unlock", AnalyticsValue(Data::_lastLevelUnlockedName)}};
    });
}

void CustomTracking::DeathByLevel() {
    Send("Death by level", [] {
        return AnalyticsParameters{{"Lvl name", AnalyticsValue(Data::_actualLevelName)},
                                   {"Number of deaths", AnalyticsValue(Data::_numberOfDeaths)}};
    });
}

void CustomTracking::ObjectiveUnlock() {
    Send("Objective unlock", [] {
        return AnalyticsParameters{{"Lvl name", AnalyticsValue(Data::_actualLevelName)},
                                   {"Objective number", AnalyticsValue(Data::_objectiveNumber)}};
    });
}

void CustomTracking::OpenGame() {
    // The platform account's under-age flag is left out: nothing about the child leaves the game.
    Send("Start Data", [] {
        const SaveManager& save = Save();
        // Either lookup may throw, and then no part of the event goes out. The tricks are sent as
        // a count, the other choices as their selected paths.
        const PersonalisationInformation& choices = Choices();
        return AnalyticsParameters{
            {"Max level unlocked", AnalyticsValue(int{save._maxLevelUnlocked})},
            {"Cupcakes", AnalyticsValue(int{save._totalCupcakes})},
            {"Personnage", AnalyticsValue(choices._playerSelectedPath)},
            {"Hats", AnalyticsValue(choices._hatSelectedPath)},
            {"Skates", AnalyticsValue(choices._skateSelectedPath)},
            {kSelectedTricksKey, AnalyticsValue(static_cast<int>(choices._listOfTricksSelected.size()))}};
    });
}

void CustomTracking::PubReward() {
    Send("Pub reward", [] {
        return AnalyticsParameters{{"Type de bouton", AnalyticsValue(Data::_typeOfRewardAsked)}};
    });
}

// The mode comes from the save, not from AnalyticsData::_gameMode, which ChangedMode sends and
// which stays empty until a caller fills it.
void CustomTracking::LevelEnd() {
    Send("Level End", [] {
        return AnalyticsParameters{{"Level number", AnalyticsValue(Data::_actualLevelNumber)},
                                   {"Game mode", AnalyticsValue(Save()._gameMode)}};
    });
}

void CustomTracking::ChangedMode() {
    Send("Asked to change mode", [] {
        return AnalyticsParameters{{"Scene name", AnalyticsValue(Data::_typeOfScene)},
                                   {"Mode asked", AnalyticsValue(Data::_gameMode)},
                                   {"Level max unlocked", AnalyticsValue(Data::_levelMax)}};
    });
}

// Shares _typeOfScene and _levelMax with ChangedMode. A caller that does not refresh them sends
// whatever an earlier event left there.
void CustomTracking::ChangePushMode() {
    Send("Asked to change push mode", [] {
        return AnalyticsParameters{{"Scene name", AnalyticsValue(Data::_typeOfScene)},
                                   {"Push mode asked", AnalyticsValue(Data::_pushModeAsked)},
                                   {"Level max unlocked", AnalyticsValue(Data::_levelMax)}};
    });
}

void CustomTracking::EndLevel2() {
    // The trailing space is part of the event's name on the service.
    Send("End Level 2 ", [] {
        return AnalyticsParameters{{"Scene name", AnalyticsValue(Data::_typeOfScene)},
                                   {"Result", AnalyticsValue(Data::_resultEndGame)}};
    });
}

// Takes its data as arguments, as LoterieWin and DidRateGame do, so no AnalyticsData field has to
// be set first.
void CustomTracking::PremiumItemUnlock(const std::string& type, const std::string& itemName) {
    Send("Premium item unlock", [&] {
        return AnalyticsParameters{{"Type", AnalyticsValue(type)}, {"ItemName", AnalyticsValue(itemName)}};
    });
}

void CustomTracking::DidRateGame(bool gaveARate) {
    Send("Rating asked and done", [gaveARate] {
        return AnalyticsParameters{{"Gived a rate", AnalyticsValue(gaveARate)}};
    });
}
