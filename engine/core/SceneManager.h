#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Scene;

// A load running over several frames. Done after at least one frame; progress reaches 1 when done.
struct AsyncOperation {
    std::string sceneName;
    float progress = 0.0f;
    bool isDone = false;
    Event<> completed;
};

// Scenes by name: each name has a builder that creates the scene's objects. Loading replaces every object
// of the active scene except those kept by DontDestroyOnLoad. The calls forward to the current Engine.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();

    // Loads at the end of the current frame (at once when called outside a frame). Unknown names are
    // logged and refused.
    static bool LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::string GetActiveSceneName();

    // Raised after a scene has been built and woken.
    static Event<const std::string&>& SceneLoaded();
};

}  // namespace engine
