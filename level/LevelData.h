#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

// A level as its file describes it (content/levels/<code>.json, format in content/levels/README.md).
// Positions are world units: x along the level, y up, z depth (0 is the skating lane).
struct LevelData {
    struct Box {
        glm::vec3 min{0.0f};
        glm::vec3 max{0.0f};
    };
    struct Ramp {
        float x = 0.0f;
        float length = 0.0f;
        float height = 0.0f;
        bool down = false;
        float y = 0.0f;                // height of its foot
        glm::vec2 depth{-3.0f, 3.0f};  // z from, to
    };
    struct Rail {
        std::string id;
        int lane = 1;  // 1: front rail (z 0.95, tag "Rail"), 2: back rail (z 1.9, tag "Rail2")
        float from = 0.0f;
        float to = 0.0f;
        float y = 0.0f;  // height of its top
        bool posts = true;  // false for a rail hung from above or carried by a prop (a light, a counter)
    };
    struct Item {
        std::string id;
        std::string type;
        glm::vec3 at{0.0f};
    };
    struct Gap {
        std::string id;
        glm::vec3 at{0.0f};
        glm::vec2 size{0.0f};
    };
    // A door standing at `at` (the middle of its threshold); it opens when the skater comes within `reach`
    // of it along x.
    struct Door {
        glm::vec3 at{0.0f};
        float reach = 4.0f;
    };
    // A light switch: a trigger box centred on `at`, `size` wide and high, across every lane.
    struct LightSwitch {
        glm::vec3 at{0.0f};
        glm::vec2 size{0.0f};
    };
    // Where a car goes back to (only its depth matters) when it reaches an end zone.
    struct CarZone {
        std::string id;
        glm::vec3 at{0.0f};
    };
    struct Car {
        glm::vec3 at{0.0f};                // the middle of its underside
        float heading = 0.0f;              // degrees about the vertical; 0 drives along +z, into the screen
        float speed = 1.0f;                // units per second
        glm::vec3 size{1.8f, 1.8f, 3.6f};  // width, height, length along its heading
        std::string startZone;             // a CarZone id
    };
    struct Objective {
        std::string type;       // "objDoXGrind", "objGetXCupcake", ...
        nlohmann::json fields;  // the type's own fields, checked against its table
    };
    // A model of the library placed as it stands (a landmark, a sign): a look only, nothing collides.
    struct Prop {
        std::string model;  // its path, "City/TVBuilding"
        glm::vec3 at{0.0f};
        float turn = 0.0f;  // degrees about the vertical
        float scale = 1.0f;
        std::string mode;  // "hard" or "easy" when it belongs to one game mode only; empty for both
    };

    std::string source;  // the file it was read from
    std::string code;
    std::string world;
    float playerX = 0.0f;
    float playerY = 0.0f;
    float playerSpeedHorizontal = 0.0f;
    std::vector<Box> blocks;
    std::vector<Ramp> ramps;
    std::vector<Rail> rails;
    std::vector<glm::vec3> cupcakes;
    std::vector<Item> items;
    std::vector<Gap> gaps;
    std::vector<Door> doors;
    std::vector<LightSwitch> lightSwitches;
    std::vector<CarZone> carZones;
    std::vector<Box> endCarZones;
    std::vector<Car> cars;
    std::vector<Box> crash;
    float finishX = 0.0f;
    std::vector<Objective> objectives;
    std::vector<Prop> props;

    // Lowest point of the level's ground (blocks and ramps), and its extent along x.
    float LowestGround() const;
    float StartX() const;
    float EndX() const;
};
