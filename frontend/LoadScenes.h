#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

struct LevelData;

// Opens a level scene that ships in a downloadable bundle: the map (and the end screen's replay) writes
// `sceneAssetBundle` and `sceneName`, then calls `BeginStartScene`. The download, its progress in the
// save's `_progressBar` and the cache belong to the bundle service.
//
// Contract with the screens that use it:
//  - `BeginStartScene` returns false when the start fails at once (no service, unknown bundle); the caller
//    restores its screen and opens its error popup.
//  - `failed` is raised (once) when the download or load fails after it started; the caller does the same.
//  - On success the level scene replaces the current one; nothing is raised.
//
// The whole load happens while the calling screen is current, the scene change being its last step, so the
// component need not outlive its screen.
class LoadScenes : public engine::Component {
public:
    std::string sceneAssetBundle;
    std::string sceneName;

    engine::Event<const std::string&> failed;

    bool BeginStartScene();
    // Only brings the service up (fetches the manifest); nothing calls it yet.
    bool BeginStartInit();
    // A start or an initialisation is under way.
    bool Busy() const;
    void OnDisable() override;

    // For the map's content version check: whether the bundle is in the download cache (with a hash, that
    // version of it: 32 hexadecimal digits, the manifest's "hash"), and emptying the cache.
    static bool IsCached(const std::string& bundle, const std::string& hash = {});
    static void ClearCache();

    // How the levels of a bundle become scenes (the scene registry sets it).
    static void SetLevelRegistrar(std::function<void(const LevelData&)> registrar);
    // Registers every level of an unpacked bundle; false (and a message) when one does not read.
    static bool RegisterLevels(const std::string& folder, std::string* error);

private:
    engine::Routine StartScene();
    engine::Routine StartInit();
    bool Prepare();
    void Fail(const std::string& why);

    engine::RoutineHandle running_;
};
