/*
 * Turns part descriptions in JSON into coloured triangles in a Mesh. ParsePart checks the input
 * and fills a PartSpec; AddPart makes a matrix from its offset and rotation and picks the shape
 * function, which appends vertices and indices through an Emitter. Stars, hearts, smiles and free
 * outlines all end in AddExtrude. The Add functions leave what the mesh already holds, so many
 * parts can share one mesh, but they neither update the bounds nor call MarkChanged. FromParts and
 * the ready-made shapes recalculate the bounds once the geometry is complete.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// Appends transformed vertices and keeps every triangle wound counter-clockwise seen from outside
// (against its intended normal), whatever order the shape code listed it in.
struct Emitter {
    Mesh& mesh;
    glm::mat4 m;
    // The inverse transpose keeps normals perpendicular to their surface even when m scales
    // unevenly, so m must be invertible.
    glm::mat3 n;
    glm::vec4 color;

    Emitter(Mesh& mesh, const glm::mat4& m, glm::vec4 color)
        : mesh(mesh), m(m), n(glm::transpose(glm::inverse(glm::mat3(m)))), color(color) {}

    std::uint32_t Vert(glm::vec3 p, glm::vec3 normal, glm::vec2 uv) {
        Vertex v;
        v.position = glm::vec3(m * glm::vec4(p, 1.0f));
        const glm::vec3 wn = n * normal;
        // Normalizing a zero vector would give NaN, so such a normal becomes straight up.
        v.normal = glm::length(wn) > 0.0f ? glm::normalize(wn) : glm::vec3(0, 1, 0);
        v.color = color;
        v.uv = uv;
        mesh.vertices.push_back(v);
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }

    // Compares the triangle's geometric normal with the sum of its vertex normals and swaps two
    // corners if they oppose. With normals up, (0,0,0), (1,0,0), (0,0,1) has the cross product
    // (0,-1,0), so b and c change places. The test uses transformed positions, so a mirroring
    // matrix is handled too, but a wrong vertex normal turns the triangle inside out.
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& va = mesh.vertices[a];
        const auto& vb = mesh.vertices[b];
        const auto& vc = mesh.vertices[c];
        const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        const glm::vec3 want = va.normal + vb.normal + vc.normal;
        if (glm::dot(face, want) < 0.0f) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }

    // The corners must follow the edge of the quad in either direction, because it is split along
    // the a-c diagonal.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }

    // A flat polygon face (convex), with its own normal.
    void Face(const std::vector<glm::vec3>& pts, glm::vec3 normal, const std::vector<glm::vec2>& uvs) {
        std::vector<std::uint32_t> ids;
        // Gives the face vertices of its own, so neighbouring faces keep hard edges; uvs needs an
        // entry for every point.
        for (std::size_t i = 0; i < pts.size(); ++i) ids.push_back(Vert(pts[i], normal, uvs[i]));
        // Fans out from the first point: four points give 0,1,2 and 0,2,3, and fewer than three
        // give nothing.
        for (std::size_t i = 1; i + 1 < ids.size(); ++i) Tri(ids[0], ids[i], ids[i + 1]);
    }
};

// Rotates first and then moves, so a part turns about its own centre. The size is left out because
// the shape functions apply it themselves.
glm::mat4 PartMatrix(const PartSpec& p) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p.offset);
    m *= glm::mat4_cast(Transform::FromEuler(p.rotation));
    return m;
}

// Shoelace formula: positive for a counter-clockwise outline, negative for a clockwise one. The
// square (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1.
float SignedArea(const std::vector<glm::vec2>& poly) {
    float a = 0.0f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2& p = poly[i];
        const glm::vec2& q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}

// The point is outside only if it lies left of one side and right of another, so either winding
// works. A point exactly on an edge counts as inside.
bool PointInTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
    const float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping of a simple counter-clockwise polygon; enough for the hand-drawn outlines of the models.
std::vector<std::array<int, 3>> Triangulate(const std::vector<glm::vec2>& poly) {
    std::vector<std::array<int, 3>> tris;
    // Holds the corners still to be cut as indices into poly, so the triangles refer to the
    // caller's points. A square gives {3,0,1} first, then the remaining {1,2,3}.
    std::vector<int> idx(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) idx[i] = static_cast<int>(i);
    int guard = 0;
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (std::size_t i = 0; i < idx.size(); ++i) {
            const int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i],
                      ic = idx[(i + 1) % idx.size()];
            const glm::vec2 a = poly[ia], b = poly[ib], c = poly[ic];
            // Twice the signed area of the corner's triangle, positive where the outline turns
            // left; corners on a straight line are skipped along with reflex ones.
            const float cr = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (cr <= 1e-7f) continue;  // reflex corner
            bool inside = false;
            for (int j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                // Another corner inside this triangle means that cutting it off would take away
                // area outside the polygon.
                if (PointInTriangle(poly[j], a, b, c)) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            tris.push_back({ia, ib, ic});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            // The erase has shifted the indices and may have made new ears, so the search starts
            // again from the first corner.
            break;
        }
        if (!clipped) break;  // not simple: give up on the rest rather than loop
    }
    // The last three corners are the final triangle; an outline of three points comes straight
    // here.
    if (idx.size() == 3) tris.push_back({idx[0], idx[1], idx[2]});
    return tris;
}

}  // namespace

// Accepts hex text, with or without the #, or an array whose numbers are used without clamping.
// Alpha is 1 when absent.
glm::vec4 ParseColor(const nlohmann::json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8)
            throw std::runtime_error("colour '" + j.get<std::string>() + "': expected #rrggbb");
        // Reads two hex digits for each channel: #ff8000 gives 1, 128/255 = 0.502 and 0. Text that
        // doesn't start as a hex number makes stoi throw.
        auto byte = [&](int i) { return std::stoi(s.substr(i * 2, 2), nullptr, 16) / 255.0f; };
        return {byte(0), byte(1), byte(2), s.size() == 8 ? byte(3) : 1.0f};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4))
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                j.size() == 4 ? j[3].get<float>() : 1.0f};
    throw std::runtime_error("colour: expected \"#rrggbb\" or [r, g, b], got " + j.dump());
}

// A single number fills all three axes, so a size of 2 means (2,2,2). Null gives the fallback,
// which is how ParsePart passes on a missing key.
glm::vec3 ParseVec3(const nlohmann::json& j, glm::vec3 fallback) {
    if (j.is_null()) return fallback;
    if (j.is_number()) return glm::vec3(j.get<float>());
    if (j.is_array() && j.size() == 3) return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    throw std::runtime_error("expected a number or [x, y, z], got " + j.dump());
}

PartSpec ParsePart(const nlohmann::json& j) {
    PartSpec p;
    p.shape = j.value("shape", "box");
    static const char* kShapes[] = {"box",   "wedge",   "sphere", "capsule", "cylinder", "cone",
                                    "torus", "extrude", "star",   "heart",   "smile",    "quad"};
    // Rejects unknown names here because AddPart treats any name it doesn't match as an extrude
    // outline.
    if (std::find(std::begin(kShapes), std::end(kShapes), p.shape) == std::end(kShapes))
        throw std::runtime_error("unknown shape '" + p.shape + "'");
    // The key is checked first because operator[] on a const JSON object must not be given a
    // missing one.
    p.size = ParseVec3(j.contains("size") ? j["size"] : nlohmann::json(), glm::vec3(1.0f));
    if (j.contains("color")) p.color = ParseColor(j["color"]);
    // Comes after the colour so that it overrides an alpha given there: #ff000080 with alpha 1
    // ends up opaque.
    if (j.contains("alpha")) p.color.a = j["alpha"].get<float>();
    p.offset = ParseVec3(j.contains("offset") ? j["offset"] : nlohmann::json(), glm::vec3(0.0f));
    p.rotation = ParseVec3(j.contains("rotation") ? j["rotation"] : nlohmann::json(), glm::vec3(0.0f));
    p.segments = j.value("segments", 0);
    // A cone may carry another value here, but AddPart passes 0 for cones regardless.
    p.top = j.value("top", p.shape == "cone" ? 0.0f : 1.0f);
    p.flat = j.value("flat", false);
    p.texture = j.value("texture", "");
    if (j.contains("textureScale")) {
        const auto& t = j["textureScale"];
        p.textureScale =
            t.is_number() ? glm::vec2(t.get<float>()) : glm::vec2(t[0].get<float>(), t[1].get<float>());
    }
    p.emission = j.value("emission", 0.0f);
    p.unlit = j.value("unlit", false);
    p.bone = j.value("bone", "");
    p.name = j.value("name", "");
    if (j.contains("points"))
        for (const auto& pt : j["points"]) p.points.emplace_back(pt[0].get<float>(), pt[1].get<float>());
    // Three points are the least that enclose an area; the built-in outlines need none from the
    // JSON.
    if (p.shape == "extrude" && p.points.size() < 3)
        throw std::runtime_error("extrude: needs 3 points or more");
    return p;
}

namespace MeshBuilder {

void AddBox(Mesh& mesh, const glm::mat4& m, glm::vec3 s, glm::vec4 color) {
    Emitter e(mesh, m, color);
    const glm::vec3 h = s * 0.5f;
    struct F {
        glm::vec3 n, u, v;
        float du, dv;
    };
    // Each row has a normal, two in-plane axes and the face's extent along them. The axes needn't
    // agree on winding, since Tri corrects it.
    const F faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, s.z, s.y},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, s.z, s.y},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, s.x, s.z},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, s.x, s.z},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, s.x, s.y}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, s.x, s.y},
    };
    for (const F& f : faces) {
        // For size (2,4,6) the +x face has c = (1,0,0), U = (0,0,3) and V = (0,2,0), so it runs
        // from (1,-2,-3) to (1,2,3). Its uvs run to 6 and 4, in units of length, so a texture
        // keeps the same density on every face.
        const glm::vec3 c = f.n * h, U = f.u * h, V = f.v * h;
        e.Face({c - U - V, c + U - V, c + U + V, c - U + V}, f.n,
               {{0, 0}, {f.du, 0}, {f.du, f.dv}, {0, f.dv}});
    }
}

void AddWedge(Mesh& mesh, const glm::mat4& m, glm::vec3 s, glm::vec4 color) {
    Emitter e(mesh, m, color);
    const glm::vec3 h = s * 0.5f;
    // a to d are the bottom corners; bt and ct are the raised edge above b and c, at +x.
    const glm::vec3 a(-h.x, -h.y, -h.z), b(h.x, -h.y, -h.z), c(h.x, -h.y, h.z), d(-h.x, -h.y, h.z);
    const glm::vec3 bt(h.x, h.y, -h.z), ct(h.x, h.y, h.z);
    e.Face({a, b, c, d}, {0, -1, 0}, {{0, 0}, {s.x, 0}, {s.x, s.z}, {0, s.z}});
    e.Face({b, bt, ct, c}, {1, 0, 0}, {{0, 0}, {0, s.y}, {s.z, s.y}, {s.z, 0}});
    // Perpendicular to the ramp's rise in x/y. Size (4,3,1) gives the normal (-0.6, 0.8, 0) and a
    // ramp length of 5, which the uvs use.
    const glm::vec3 slope = glm::normalize(glm::vec3(-s.y, s.x, 0.0f));
    const float len = std::sqrt(s.x * s.x + s.y * s.y);
    e.Face({a, bt, ct, d}, slope, {{0, 0}, {len, 0}, {len, s.z}, {0, s.z}});
    e.Face({a, b, bt}, {0, 0, -1}, {{0, 0}, {s.x, 0}, {s.x, s.y}});
    e.Face({d, c, ct}, {0, 0, 1}, {{0, 0}, {s.x, 0}, {s.x, s.y}});
}

void AddSphere(Mesh& mesh, const glm::mat4& m, glm::vec3 s, glm::vec4 color, int segments, bool flat) {
    Emitter e(mesh, m, color);
    const int seg = segments > 0 ? segments : 14;
    // About half as many rings as segments, since they span only half a turn: 14 segments give 8
    // rings.
    const int rings = std::max(3, seg / 2 + 1);
    const glm::vec3 r = s * 0.5f;
    // Point on a unit sphere: i runs from the top pole to the bottom one, j around the y axis.
    auto point = [&](int i, int j) {
        const float th = kPi * static_cast<float>(i) / rings;
        const float ph = 2.0f * kPi * static_cast<float>(j) / seg;
        return glm::vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
    };
    if (flat) {
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < seg; ++j) {
                glm::vec3 p[4] = {point(i, j) * r, point(i + 1, j) * r, point(i + 1, j + 1) * r,
                                  point(i, j + 1) * r};
                // The middle of the four corners, seen from the centre, serves as the one normal
                // of the patch. Next to a pole two corners meet, so one of the patch's two
                // triangles has practically no area.
                glm::vec3 nrm = glm::normalize((p[0] + p[1] + p[2] + p[3]) / 4.0f);
                e.Face({p[0], p[1], p[2], p[3]}, nrm, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
            }
        return;
    }
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    // Each ring repeats its first point at the end with u = 1; otherwise the last strip would run
    // the texture backwards to u = 0.
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= seg; ++j) {
            const glm::vec3 u = point(i, j);
            // Dividing by the radii gives an ellipsoid's true normal, which leans towards the
            // flattened axis: radii (1, 0.5, 1) turn (0.707, 0.707, 0) into (0.447, 0.894, 0). The
            // lower limit avoids dividing by zero for a flat size.
            e.Vert(u * r, glm::normalize(u / glm::max(r, glm::vec3(1e-4f))),
                   {static_cast<float>(j) / seg, static_cast<float>(i) / rings});
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < seg; ++j) {
            // b is the point below a, one ring further on. With 14 segments, ring 2 and column 3
            // give a = base + 33 and b = base + 48.
            const std::uint32_t a = base + i * (seg + 1) + j, b = a + seg + 1;
            // At the poles a whole ring falls on one point, so the triangle with an edge there is
            // left out.
            if (i != 0) e.Tri(a, b, a + 1);
            if (i != rings - 1) e.Tri(a + 1, b, b + 1);
        }
}

void AddCapsule(Mesh& mesh, const glm::mat4& m, glm::vec3 s, glm::vec4 color, int segments) {
    Emitter e(mesh, m, color);
    const int seg = segments > 0 ? segments : 14;
    const int half = std::max(2, seg / 4);
    const glm::vec2 rad(s.x * 0.5f, s.z * 0.5f);
    // The caps are as high as the smaller radius, even on an oval capsule.
    const float r = std::min(rad.x, rad.y);
    // Half the length of the straight part: size (1,2,1) gives 1 - 0.5 = 0.5. If the height is
    // less than the two caps need, this is 0 and the capsule comes out taller than asked.
    const float cyl = std::max(0.0f, s.y * 0.5f - r);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    // The widest ring occurs twice, at +cyl and at -cyl, and the strip between the two is the
    // straight wall. With 14 segments half is 3, so there are 8 rows, and rows 3 and 4 share the
    // same angle.
    const int rows = 2 * half + 2;
    for (int i = 0; i < rows; ++i) {
        const bool top = i <= half;
        const int k = top ? i : i - 1;
        const float th = kPi * 0.5f * static_cast<float>(k) / half;
        const float y = std::cos(th) * r + (top ? cyl : -cyl);
        for (int j = 0; j <= seg; ++j) {
            const float ph = 2.0f * kPi * static_cast<float>(j) / seg;
            const glm::vec3 nrm(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
            // v runs from about 0 at the bottom to 1 at the top; the small addition avoids
            // dividing by zero height.
            e.Vert({nrm.x * rad.x, y, nrm.z * rad.y}, nrm,
                   {static_cast<float>(j) / seg, 0.5f + y / (s.y + 1e-4f)});
        }
    }
    // Joins the rows as AddSphere does, again without the empty triangles at the poles.
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < seg; ++j) {
            const std::uint32_t a = base + i * (seg + 1) + j, b = a + seg + 1;
            if (i != 0) e.Tri(a, b, a + 1);
            if (i != rows - 2) e.Tri(a + 1, b, b + 1);
        }
}

void AddCylinder(Mesh& mesh, const glm::mat4& m, glm::vec3 s, glm::vec4 color, int segments, float top,
                 bool flat) {
    Emitter e(mesh, m, color);
    const int seg = segments > 0 ? segments : 14;
    const glm::vec2 r0(s.x * 0.5f, s.z * 0.5f), r1 = r0 * top;
    const float h = s.y * 0.5f;
    auto ring = [&](int j, glm::vec2 r, float y) {
        const float ph = 2.0f * kPi * static_cast<float>(j) / seg;
        return glm::vec3(std::cos(ph) * r.x, y, std::sin(ph) * r.y);
    };
    // The upward tilt of the side normals. A cone with radius 0.5 and height 1 gets 0.5, and (1,
    // 0.5) is perpendicular to its side (-0.5, 1). A top wider than the base makes it negative, so
    // the normals point down. Only the x radius is used, also for oval shapes.
    const float slope = (r0.x - r1.x) / std::max(s.y, 1e-4f);
    for (int j = 0; j < seg; ++j) {
        const float ph0 = 2.0f * kPi * j / seg, ph1 = 2.0f * kPi * (j + 1) / seg;
        const glm::vec3 a = ring(j, r0, -h), b = ring(j + 1, r0, -h), c = ring(j + 1, r1, h),
                        d = ring(j, r1, h);
        glm::vec3 n0 = glm::normalize(glm::vec3(std::cos(ph0), slope, std::sin(ph0)));
        glm::vec3 n1 = glm::normalize(glm::vec3(std::cos(ph1), slope, std::sin(ph1)));
        // Sharing the middle direction shades the whole panel evenly; otherwise adjoining panels
        // have equal normals at their common edge and look round.
        if (flat) n0 = n1 = glm::normalize(n0 + n1);
        const float u0 = static_cast<float>(j) / seg, u1 = static_cast<float>(j + 1) / seg;
        const auto ia = e.Vert(a, n0, {u0, 0}), ib = e.Vert(b, n1, {u1, 0});
        const auto ic = e.Vert(c, n1, {u1, 1}), id = e.Vert(d, n0, {u0, 1});
        // With top 0 the two upper corners meet at the tip, so one triangle covers the panel.
        if (top > 0.0f)
            e.Quad(ia, ib, ic, id);
        else
            e.Tri(ia, ib, ic);
    }
    std::vector<glm::vec3> bottom, cap;
    std::vector<glm::vec2> uvb, uvt;
    for (int j = 0; j < seg; ++j) {
        bottom.push_back(ring(j, r0, -h));
        const float ph = 2.0f * kPi * j / seg;
        // Maps the rim to a circle inside the unit texture square, centred on (0.5, 0.5). Both
        // caps list the same angles in the same order, so they share these uvs.
        uvb.emplace_back(0.5f + 0.5f * std::cos(ph), 0.5f + 0.5f * std::sin(ph));
        if (top > 0.0f) cap.push_back(ring(j, r1, h));
    }
    e.Face(bottom, {0, -1, 0}, uvb);
    if (top > 0.0f) e.Face(cap, {0, 1, 0}, uvb);
}

void AddTorus(Mesh& mesh, const glm::mat4& m, glm::vec3 s, glm::vec4 color, int segments) {
    Emitter e(mesh, m, color);
    const int seg = segments > 0 ? segments : 18;
    const int tube = 8;
    const float r = s.y * 0.5f;
    // Distance from the centre to the middle of the tube. Size (4,1,4) gives r = 0.5 and R = 1.5,
    // so the outer edge reaches 2, half the requested diameter.
    const glm::vec2 R(s.x * 0.5f - r, s.z * 0.5f - r);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int i = 0; i <= seg; ++i) {
        const float ph = 2.0f * kPi * i / seg;
        const glm::vec3 dir(std::cos(ph), 0, std::sin(ph));
        const glm::vec3 centre(dir.x * R.x, 0, dir.z * R.y);
        for (int j = 0; j <= tube; ++j) {
            const float th = 2.0f * kPi * j / tube;
            // Goes round the tube from straight outwards at th = 0 to straight up at a quarter
            // turn; scaled by r it is also the offset from the tube's middle.
            const glm::vec3 nrm = dir * std::cos(th) + glm::vec3(0, std::sin(th), 0);
            e.Vert(centre + nrm * r, nrm, {static_cast<float>(i) / seg, static_cast<float>(j) / tube});
        }
    }
    for (int i = 0; i < seg; ++i)
        for (int j = 0; j < tube; ++j) {
            // A ring takes tube + 1 = 9 vertices, its first point being repeated for the uvs, so b
            // is the same tube position on the next ring.
            const std::uint32_t a = base + i * (tube + 1) + j, b = a + tube + 1;
            e.Quad(a, b, b + 1, a + 1);
        }
}

void AddExtrude(Mesh& mesh, const glm::mat4& m, const std::vector<glm::vec2>& outline, float depth,
                glm::vec4 color) {
    if (outline.size() < 3) return;
    std::vector<glm::vec2> poly = outline;
    // Triangulate and the wall normals below both rely on counter-clockwise order; HeartOutline,
    // for one, runs clockwise.
    if (SignedArea(poly) < 0.0f) std::reverse(poly.begin(), poly.end());
    Emitter e(mesh, m, color);
    const float h = depth * 0.5f;
    glm::vec2 lo = poly[0], hi = poly[0];
    for (auto p : poly) lo = glm::min(lo, p), hi = glm::max(hi, p);
    // The uvs of both end faces stretch the outline's bounding box over 0..1; the minimum avoids
    // dividing by zero.
    const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-4f));
    const auto tris = Triangulate(poly);
    // Both end faces use the same triangles; Tri reverses those of the -z side because their
    // normals point the other way.
    for (float side : {-1.0f, 1.0f}) {
        std::vector<std::uint32_t> ids;
        for (auto p : poly) ids.push_back(e.Vert({p.x, p.y, side * h}, {0, 0, side}, (p - lo) / span));
        for (const auto& t : tris) e.Tri(ids[t[0]], ids[t[1]], ids[t[2]]);
    }
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const glm::vec2 d = b - a;
        // A repeated point, such as a first point given again to close the outline, would make a
        // wall with a NaN normal.
        if (glm::length(d) < 1e-6f) continue;
        // The right-hand side of an edge is outside when the outline is counter-clockwise: the
        // edge (1,0) along the bottom gets (0,-1).
        const glm::vec3 nrm = glm::normalize(glm::vec3(d.y, -d.x, 0.0f));
        e.Face({{a.x, a.y, -h}, {b.x, b.y, -h}, {b.x, b.y, h}, {a.x, a.y, h}}, nrm,
               {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    }
}

// A single card in the x/y plane that faces -z; from +z it is seen only if back faces are drawn.
void AddQuad(Mesh& mesh, const glm::mat4& m, glm::vec2 s, glm::vec4 color) {
    Emitter e(mesh, m, color);
    const glm::vec2 h = s * 0.5f;
    e.Face({{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}}, {0, 0, -1},
           {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

std::vector<glm::vec2> StarOutline(int points, float outer, float inner) {
    std::vector<glm::vec2> out;
    // Outer and inner corners alternate, starting with a tip straight up. Five points give ten
    // corners, 36 degrees apart.
    for (int i = 0; i < points * 2; ++i) {
        const float a = kPi * 0.5f + kPi * i / points;
        const float r = (i % 2 == 0) ? outer : inner;
        out.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    return out;
}

std::vector<glm::vec2> SmileOutline(int segments) {
    // A crescent: the lower half of an ellipse, hollowed by a flatter one, within a unit box.
    std::vector<glm::vec2> out;
    // The outer edge goes from (-0.5, 0.5) down through (0, -0.5) and up to (0.5, 0.5).
    for (int i = 0; i <= segments; ++i) {
        const float t = kPi * i / segments;
        out.emplace_back(-0.5f * std::cos(t), 0.5f - std::sin(t));
    }
    // Returns along the flatter inner curve, whose lowest point is (0, 0.05). Its two ends are
    // left out so that the crescent closes in a point at each side.
    for (int i = segments - 1; i >= 1; --i) {
        const float t = kPi * i / segments;
        out.emplace_back(-0.42f * std::cos(t), 0.5f - 0.45f * std::sin(t));
    }
    return out;
}

std::vector<glm::vec2> HeartOutline(int segments) {
    std::vector<glm::vec2> out;
    // Stops before a full turn, so the first point isn't repeated.
    for (int i = 0; i < segments; ++i) {
        const float t = 2.0f * kPi * i / segments;
        const float x = 16.0f * std::pow(std::sin(t), 3.0f);
        const float y =
            13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        // Scales the curve into a unit box and centres it in height: y runs from -17 to about 12
        // and becomes roughly -0.43 to 0.43, while x reaches 16/34 = 0.47 each way.
        out.emplace_back(x / 34.0f, (y + 2.5f) / 34.0f);
    }
    return out;
}

void AddPart(Mesh& mesh, const PartSpec& p) {
    const glm::mat4 m = PartMatrix(p);
    const std::string& s = p.shape;
    if (s == "box")
        AddBox(mesh, m, p.size, p.color);
    else if (s == "wedge")
        AddWedge(mesh, m, p.size, p.color);
    else if (s == "sphere")
        AddSphere(mesh, m, p.size, p.color, p.segments, p.flat);
    else if (s == "capsule")
        AddCapsule(mesh, m, p.size, p.color, p.segments);
    else if (s == "cylinder" || s == "cone")
        AddCylinder(mesh, m, p.size, p.color, p.segments, s == "cone" ? 0.0f : p.top, p.flat);
    else if (s == "torus")
        AddTorus(mesh, m, p.size, p.color, p.segments);
    else if (s == "quad")
        AddQuad(mesh, m, {p.size.x, p.size.y}, p.color);
    else {
        // The remaining shapes are outlines. Only the star uses the part's segments, as its number
        // of points, with five when fewer than three are given.
        std::vector<glm::vec2> outline;
        if (s == "star")
            outline = StarOutline(p.segments > 2 ? p.segments : 5, 0.5f, 0.21f);
        else if (s == "heart")
            outline = HeartOutline(28);
        else if (s == "smile")
            outline = SmileOutline(12);
        else
            outline = p.points;
        // A star of size (2, 2, 0.2) gets an outer radius of 0.5 * 2 = 1 and an inner one of 0.42;
        // z becomes the depth.
        for (auto& pt : outline) pt *= glm::vec2(p.size.x, p.size.y);
        AddExtrude(mesh, m, outline, p.size.z, p.color);
    }
}

std::shared_ptr<Mesh> FromParts(const std::vector<PartSpec>& parts) {
    auto mesh = std::make_shared<Mesh>();
    // Only shape and colour reach the mesh; texture, emission, unlit and bone are not looked at,
    // so the caller has to deal with such parts itself. An empty list gives an empty mesh with
    // zero bounds.
    for (const auto& p : parts) AddPart(*mesh, p);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Box(glm::vec3 size, glm::vec4 color) {
    auto mesh = std::make_shared<Mesh>();
    AddBox(*mesh, glm::mat4(1.0f), size, color);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Wedge(glm::vec3 size, glm::vec4 color) {
    auto mesh = std::make_shared<Mesh>();
    AddWedge(*mesh, glm::mat4(1.0f), size, color);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Sphere(float d, glm::vec4 color) {
    auto mesh = std::make_shared<Mesh>();
    // 16 segments give 9 rings of smoothly shaded faces.
    AddSphere(*mesh, glm::mat4(1.0f), glm::vec3(d), color, 16, false);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Cylinder(float d, float h, glm::vec4 color) {
    auto mesh = std::make_shared<Mesh>();
    // A top of 1 keeps the sides straight.
    AddCylinder(*mesh, glm::mat4(1.0f), {d, h, d}, color, 16, 1.0f, false);
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> Capsule(float d, float h, glm::vec4 color) {
    auto mesh = std::make_shared<Mesh>();
    // h includes both caps, so a value below d gives a ball of diameter d.
    AddCapsule(*mesh, glm::mat4(1.0f), {d, h, d}, color, 16);
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace MeshBuilder
}  // namespace engine
