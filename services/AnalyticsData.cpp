/*
 * Puts each shared analytics value back to the default its declaration gives it. The values are
 * static and outlast any scene, so a field added to the class needs a line here too.
 */
#include "services/AnalyticsData.h"

void AnalyticsData::Reset() {
    _compteurLotoPayante = 0;
    _compteurLotoGratuite = 0;
    _versSceneDepuisLoto.clear();
    _versSceneDepuisLotoTuto.clear();
    _typeDePrixCupcakeGagne.clear();
    _rewardedVideoRegardee = false;
    _rewardedVideoRegardeePopUp = false;
    _typeOfInventory.clear();
    _lastLevelUnlockedName.clear();
    _typeOfRewardAsked.clear();
    _actualLevelName.clear();
    _numberOfDeaths = 0;
    _objectiveNumber = 0;
    _actualLevelNumber = 0;
    _gameMode.clear();
    _typeOfScene.clear();
    _levelMax = 0;
    _pushModeAsked.clear();
    _resultEndGame.clear();
}
