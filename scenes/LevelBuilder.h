#pragma once

#include "engine/core/Scene.h"
#include "level/LevelData.h"

// Builds a level scene from its file: the ground, ramps, rails, pick-ups, gap markers, doors, light
// switches, cars with their zones, crash volumes (one under the whole level, below its lowest ground), the
// finish volume, the skater with the children its controller looks up, the follow camera, the objectives,
// and the objects the level run expects ("UI Root", "EndLevelUI", "ObjectiveManager", the object with R and
// Main).
class LevelBuilder {
public:
    // The skater's capsule: 2 tall, radius 0.5, pivot at its centre.
    static constexpr float kCapsuleHeight = 2.0f;
    static constexpr float kCapsuleRadius = 0.5f;
    // Rails are thin boxes whose top is at the file's y.
    static constexpr float kRailThickness = 0.1f;
    static constexpr float kFrontRailZ = 0.95f;
    static constexpr float kBackRailZ = 1.9f;

    // The door model's depth along x and height; the car models' width, height and length.
    static constexpr float kDoorDepth = 0.3f;
    static constexpr float kDoorHeight = 3.2f;
    static constexpr glm::vec3 kCarSize{1.8f, 1.8f, 3.6f};

    // The layer of the interface's own models, which the level's camera does not draw.
    static constexpr int kInterfaceLayer = 5;

    // The controller that drives the skater: the level's `Player`, or the older `PlayerMovement` of the test
    // scene "skate1", whose level has no crash volumes and no finish, so that no run is ever settled there.
    enum class Skater { Player, Movement };

    static void Build(engine::Scene& scene, const LevelData& level, Skater skater = Skater::Player);
};
