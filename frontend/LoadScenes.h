#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Opens a level scene that ships in a downloadable bundle: the map (and the end screen's replay) writes
// `sceneAssetBundle` and `sceneName`, then calls `BeginStartScene`. The download, its progress in the
// save's `_progressBar` and the cache belong to the bundle service.
//
// Contract with the screens that use it:
//  - `BeginStartScene` returns false when the start fails at once (no service, unknown bundle); the caller
//    restores its screen and opens its error popup.
//  - `failed` is raised (once) when the download or load fails after it started; the caller does the same.
//  - On success the level scene replaces the current one; nothing is raised.
class LoadScenes : public engine::Component {
public:
    std::string sceneAssetBundle;
    std::string sceneName;

    engine::Event<const std::string&> failed;

    bool BeginStartScene();
    // Only brings the service up (fetches the manifest); nothing calls it yet.
    bool BeginStartInit();
};
