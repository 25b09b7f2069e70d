/*
 * Gives game code a static way to register, load and query scenes by name. It holds no state: each
 * call goes to the Engine current at that moment.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"

namespace engine {

void SceneManager::Register(const std::string& name, Builder builder) {
    Engine::Current().RegisterScene(name, std::move(builder));
}
bool SceneManager::Has(const std::string& name) { return Engine::Current().HasScene(name); }
std::vector<std::string> SceneManager::Names() { return Engine::Current().SceneNames(); }
bool SceneManager::LoadScene(const std::string& name) { return Engine::Current().LoadScene(name); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    return Engine::Current().LoadSceneAsync(name);
}
std::string SceneManager::GetActiveSceneName() { return Engine::Current().ActiveScene().Name(); }
// Refers to that engine's own event, so handlers added here belong to it and not to SceneManager.
Event<const std::string&>& SceneManager::SceneLoaded() { return Engine::Current().sceneLoaded; }

}  // namespace engine
