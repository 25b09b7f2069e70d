/*
 * Fetches a bundle, registers its levels as scenes and loads the requested one, all from a
 * coroutine that polls the bundle service. The Begin methods do their checks at once and return
 * false on refusal; after that the work runs in a routine whose handle, `running_`, is what `Busy`
 * tests. `StartScene` goes through manifest, download, registration and scene load in that order,
 * and an error on the way ends it through `Fail`. The registrar is shared by all instances and
 * must be set before a level can be started.
 */
#include "frontend/LoadScenes.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/BundleService.h"
#include "frontend/BundleSettings.h"
#include "level/LevelData.h"
#include "level/LevelLoader.h"
#include "progress/SaveManager.h"

namespace {

std::function<void(const LevelData&)>& Registrar() {
    static std::function<void(const LevelData&)> registrar;
    return registrar;
}

// Takes 0 to 100, not a fraction; without a save manager the value is dropped.
void SetProgress(float percent) {
    if (SaveManager::singleton) SaveManager::singleton->_progressBar = percent;
}

// The pointers are compared first, so a service that is no longer the current one is not asked for
// its state.
bool Working(engine::BundleService* service) {
    return engine::BundleService::Current() == service &&
           service->GetState() == engine::BundleService::State::Working;
}

// Logs once the scene is current, then lets go of the event.
void LogWhenLoaded(const std::string& name, float startedAt) {
    // The handler needs its own id to unsubscribe, but the id exists only once `Add` has returned.
    // The shared number is captured first and filled in afterwards.
    auto id = std::make_shared<std::uint64_t>(0);
    *id = engine::SceneManager::SceneLoaded().Add([name, startedAt, id](const std::string& loaded) {
        if (loaded != name) return;
        engine::Log::Info("Finished loading scene " + name + " in " +
                          std::to_string(engine::Time::realtimeSinceStartup - startedAt) + " seconds");
        engine::SceneManager::SceneLoaded().Remove(*id);
    });
}

}  // namespace

void LoadScenes::SetLevelRegistrar(std::function<void(const LevelData&)> registrar) {
    Registrar() = std::move(registrar);
}

bool LoadScenes::IsCached(const std::string& bundle, const std::string& hash) {
    engine::BundleService* service = engine::BundleService::Current();
    return service && service->IsCached(bundle, hash);
}

void LoadScenes::ClearCache() {
    if (engine::BundleService* service = engine::BundleService::Current()) service->ClearCache();
}

// The `Busy` test keeps a component with no load of its own from cancelling the service's work.
void LoadScenes::OnDisable() {
    // The routine stops with this component: nothing would poll the download any more.
    if (Busy())
        if (engine::BundleService* service = engine::BundleService::Current()) service->Cancel();
}

bool LoadScenes::Busy() const {
    // `running_` is not cleared when a routine ends, so the engine is asked whether the handle
    // still runs. With no engine nothing counts as running.
    engine::Engine* engine = engine::Engine::TryCurrent();
    return running_ && engine && engine->Routines().IsRunning(running_);
}

bool LoadScenes::Prepare() {
    engine::BundleService* service = engine::BundleService::Current();
    if (!service) {
        engine::Log::Warning("LoadScenes: no bundle service");
        return false;
    }
    // Must come before the cancel below, which would otherwise stop this component's own download.
    if (Busy()) {
        engine::Log::Warning("LoadScenes: a load is already under way");
        return false;
    }
    // Work no loader drives any more (its screen went away mid-download) is dropped.
    if (Working(service)) service->Cancel();
    bool isDefault = true;
    const std::string base = BundleSettings::BaseAddress(&isDefault);
    // A file address only for the bundles the build packed.
    return service->SetBaseAddress(base, isDefault);
}

// The checks that need no service come before `Prepare`, so a refused name or bundle cancels
// nothing and leaves the progress as it was.
bool LoadScenes::BeginStartScene() {
    // The level's name becomes a file name in the cache: a plain code only.
    if (!BundleSettings::IsBundle(sceneAssetBundle) || !engine::BundleManifest::ValidName(sceneName)) {
        engine::Log::Warning("LoadScenes: no level \"" + sceneName + "\" in a bundle \"" + sceneAssetBundle + "\"");
        return false;
    }
    if (!Registrar()) {
        engine::Log::Warning("LoadScenes: no way to open a bundle's levels");
        return false;
    }
    if (!Prepare()) return false;
    SetProgress(0);
    running_ = StartCoroutine(StartScene());
    return true;
}

bool LoadScenes::BeginStartInit() {
    if (!Prepare()) return false;
    running_ = StartCoroutine(StartInit());
    return true;
}

engine::Routine LoadScenes::StartInit() {
    engine::BundleService* service = engine::BundleService::Current();
    if (!service->BeginInit()) co_return;
    co_await engine::WaitWhile([service] {
        service->Poll();
        return Working(service);
    });
}

engine::Routine LoadScenes::StartScene() {
    engine::BundleService* service = engine::BundleService::Current();
    // Copied because the public fields can be rewritten while the routine is suspended.
    const std::string bundle = sceneAssetBundle;
    const std::string name = sceneName;
    // Without a manifest (no network) a bundle already in the cache still opens.
    std::string initError;
    if (service->BeginInit())
        co_await engine::WaitWhile([service] {
            service->Poll();
            return Working(service);
        });
    // The wait also ends when the service is replaced, so the pointer is compared again before its
    // state is read.
    if (engine::BundleService::Current() != service) co_return Fail("the bundle service went away");
    if (service->GetState() == engine::BundleService::State::Failed) initError = service->Error();

    // Taken after the manifest step, so the logged time covers the download, the registration and
    // the scene load only.
    const float startedAt = engine::Time::realtimeSinceStartup;
    if (service->BeginLoad(bundle))
        co_await engine::WaitWhile([service] {
            service->Poll();
            if (engine::BundleService::Current() != service) return false;
            // Every frame of the download, for the map's loading label.
            SetProgress(service->Progress() * 100.0f);
            return Working(service);
        });
    if (engine::BundleService::Current() != service) co_return Fail("the bundle service went away");
    // If the manifest failed with "A" and the load then fails with "B", the message reads "A; B";
    // a manifest error alone does not stop a load that ends Ready.
    if (service->GetState() != engine::BundleService::State::Ready)
        co_return Fail(initError.empty() ? service->Error() : initError + "; " + service->Error());
    // When `BeginLoad` returns false the wait and its progress updates are skipped, so a bundle
    // that is Ready anyway gets its 100 here.
    SetProgress(100.0f);

    const std::filesystem::path folder = service->CachedFolder(bundle);
    std::string error;
    if (!RegisterLevels(folder.string(), &error)) co_return Fail(error);
    // Looking for the file is enough to know the level, since `RegisterLevels` has just insisted
    // that each code equals its file's name.
    if (!std::filesystem::exists(folder / (name + ".json")))
        co_return Fail("the bundle \"" + bundle + "\" holds no level \"" + name + "\"");
    // Subscribed before the load is requested, so the event is not missed if it is raised during
    // that call.
    LogWhenLoaded(name, startedAt);
    if (!engine::SceneManager::LoadScene(name)) co_return Fail("the level \"" + name + "\" did not open");
}

bool LoadScenes::RegisterLevels(const std::string& folder, std::string* error) {
    if (!Registrar()) {
        if (error) *error = "no way to open a bundle's levels";
        return false;
    }
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // "bundle.json" lies among the levels but is not read as one.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json" && entry.path().filename() != "bundle.json")
            files.push_back(entry.path());
    if (ec) {
        if (error) *error = folder + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting fixes the order of registration and which broken
    // file is reported first.
    std::sort(files.begin(), files.end());
    std::vector<LevelData> levels;
    for (const auto& file : files) {
        auto level = LevelLoader::Load(file, error);
        if (!level) return false;
        // "M1N1.json" must hold the code "M1N1", because `StartScene` finds the file and loads the
        // scene by the same name.
        if (level->code != file.stem().string()) {
            if (error) *error = file.string() + ": code: expected \"" + file.stem().string() + "\", the file's name";
            return false;
        }
        levels.push_back(std::move(*level));
    }
    // All or none: a bundle with one broken level opens none of them.
    for (const auto& level : levels) Registrar()(level);
    // A folder without levels also counts as success; `StartScene` then fails on the missing file.
    return true;
}

// The progress is back at 0 before the listeners of `failed` run.
void LoadScenes::Fail(const std::string& why) {
    engine::Log::Warning("LoadScenes: " + sceneAssetBundle + "/" + sceneName + ": " + why);
    SetProgress(0);
    failed.Invoke(why);
}
