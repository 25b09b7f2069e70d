#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

class Camera;
class GameObject;
class ParticleSystem;
class Scene;
class Transform;

// Every model the game loads by resource path ("Characters/Rufus", "Skates/hoverboard", "Hats/Viking_hat",
// "ObjectivesAssets/key", "City/Building", "FX/Crash", ...), built from the descriptions in
// content/models/*.json the first time it is asked for, and copied fresh into the scene on every call.
//
// Characters have the rig the game looks up:
//   <path> / <path>_rig (Animator "character") / HIPS / Spine_01 / Spine_02 / Neck / Head / HatContainer
// with arms (Shoulder_L/Arm_L/Forearm_L/Hand_L, and _R) under Spine_02 and legs (UpLeg_L/Leg_L/Foot_L)
// under HIPS. They stand on the ground at the origin (feet at board height), facing -z (the camera).
// Boards: <path> / skate (Animator "board") / Deck..., lying along x with the wheels on the ground.
// Hats: <path> / Hat, sitting at a HatContainer's origin.
class ModelLibrary {
public:
    // A new copy of the model in the active scene (or in the parent's scene) and its root, named after the
    // last part of the path. Null for an unknown or broken model; LastError() then tells why.
    static GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
    static bool Has(const std::string& path);
    static std::vector<std::string> Paths();
    static std::vector<std::string> Paths(const std::string& prefix);
    static const std::string& LastError();

    // How a world looks: sky (the camera's background), fog, ambient light and sun.
    struct WorldLook {
        glm::vec4 sky{0.53f, 0.81f, 0.92f, 1.0f};
        glm::vec4 ambient{0.55f, 0.57f, 0.62f, 1.0f};
        glm::vec4 fogColor{0.53f, 0.81f, 0.92f, 1.0f};
        float fogStart = 40.0f;
        float fogEnd = 160.0f;
        glm::vec3 sunColor{1.0f, 0.97f, 0.9f};
        glm::vec3 sunRotation{50.0f, -30.0f, 0.0f};  // Euler degrees of the sun object
    };
    // "City", "Park", "School", "Adventureland"; null for another name.
    static const WorldLook* World(const std::string& name);
    // Gives a scene a world's look: its RenderSettings (ambient, fog), the camera's background and a sun
    // (the scene's first Light, else a new "Directional Light"). False for an unknown world.
    static bool ApplyWorld(const std::string& name, Scene& scene, Camera* camera);

    // Reads particle settings ({"rate", "lifetime", "speed", "size", "color", "gravity", "shape", ...}).
    static void ApplyParticleSettings(ParticleSystem& ps, const nlohmann::json& settings);

    // Reads and parses the model files on a thread of its own while the caller goes on; the first use
    // waits for it.
    static void ReadAhead();

    // Forgets what was read (tests that change the content folder).
    static void Reload();
};

}  // namespace engine
