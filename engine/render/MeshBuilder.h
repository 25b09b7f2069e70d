#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/render/Mesh.h"

namespace engine {

// One low-poly shape of a model, as the model files describe it.
//   box       size = extents
//   wedge     size = extents; the top slopes up along +x (a ramp)
//   sphere    size = diameters (an ellipsoid)
//   capsule   size = (diameter, full height, diameter), upright
//   cylinder  size = (diameter, height, diameter), upright; `top` scales the top radius (0 makes a cone)
//   cone      a cylinder with top 0
//   torus     size = (outer diameter, tube diameter, outer diameter), lying flat
//   extrude   `points` is an outline in x/y, extruded along z by size.z (size.x/size.y scale the outline)
//   star      a five-pointed star outline, extruded: size = (diameter, diameter, depth)
//   heart     a heart outline, extruded like the star
//   smile     a crescent (a smiling mouth), extruded like the star
struct PartSpec {
    std::string shape = "box";
    glm::vec3 size{1.0f};
    glm::vec4 color{1.0f};
    glm::vec3 offset{0.0f};
    glm::vec3 rotation{0.0f};  // degrees, z then x then y
    int segments = 0;          // 0: the shape's default
    float top = 1.0f;
    std::vector<glm::vec2> points;
    bool flat = false;  // faceted normals on round shapes
    // Parts that need their own material (textures, glow, see-through) become separate objects.
    std::string texture;
    glm::vec2 textureScale{1.0f};
    float emission = 0.0f;
    bool unlit = false;
    std::string bone;  // which bone of a rig carries it (empty: the model's own root)
    std::string name;  // object name when the part is on its own

    bool NeedsOwnMaterial() const { return !texture.empty() || emission > 0.0f || unlit || color.a < 0.999f; }
};

// Reads a part from JSON; colours are "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
PartSpec ParsePart(const nlohmann::json& j);
glm::vec4 ParseColor(const nlohmann::json& j);
glm::vec3 ParseVec3(const nlohmann::json& j, glm::vec3 fallback);

// Appends shapes to a mesh. Every shape is centred on its offset after the rotation.
namespace MeshBuilder {
void AddPart(Mesh& mesh, const PartSpec& part);
void AddBox(Mesh& mesh, const glm::mat4& m, glm::vec3 size, glm::vec4 color);
void AddWedge(Mesh& mesh, const glm::mat4& m, glm::vec3 size, glm::vec4 color);
void AddSphere(Mesh& mesh, const glm::mat4& m, glm::vec3 size, glm::vec4 color, int segments, bool flat);
void AddCapsule(Mesh& mesh, const glm::mat4& m, glm::vec3 size, glm::vec4 color, int segments);
void AddCylinder(Mesh& mesh, const glm::mat4& m, glm::vec3 size, glm::vec4 color, int segments, float top,
                 bool flat);
void AddTorus(Mesh& mesh, const glm::mat4& m, glm::vec3 size, glm::vec4 color, int segments);
void AddExtrude(Mesh& mesh, const glm::mat4& m, const std::vector<glm::vec2>& outline, float depth,
                glm::vec4 color);
void AddQuad(Mesh& mesh, const glm::mat4& m, glm::vec2 size, glm::vec4 color);

std::vector<glm::vec2> StarOutline(int points, float outer, float inner);
std::vector<glm::vec2> HeartOutline(int segments);
std::vector<glm::vec2> SmileOutline(int segments);

// Ready-made meshes for game code (a ramp, a rail, a ground block), centred like the parts above.
std::shared_ptr<Mesh> Box(glm::vec3 size, glm::vec4 color = glm::vec4(1.0f));
std::shared_ptr<Mesh> Wedge(glm::vec3 size, glm::vec4 color = glm::vec4(1.0f));
std::shared_ptr<Mesh> Sphere(float diameter, glm::vec4 color = glm::vec4(1.0f));
std::shared_ptr<Mesh> Cylinder(float diameter, float height, glm::vec4 color = glm::vec4(1.0f));
std::shared_ptr<Mesh> Capsule(float diameter, float height, glm::vec4 color = glm::vec4(1.0f));
std::shared_ptr<Mesh> FromParts(const std::vector<PartSpec>& parts);
}  // namespace MeshBuilder

}  // namespace engine
