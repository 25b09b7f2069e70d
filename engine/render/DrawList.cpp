/*
 * Gathers what a frame draws into one pass per active camera, lowest depth first. Build first
 * brings the screen size and the cameras up to date, then collects the interpolation corrections
 * and the lighting that the passes share, because each pass reads them. Within a pass, meshes and
 * labels become items that point at their own mesh, while particles and trails are written as
 * triangles into dynamicVertices and refer to a range of it. Only objects of the active and the
 * persistent scene take part, and sorting comes last, once a pass has its items.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Interpolated.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

// The six planes of a view, taken from its view-projection matrix, with normals pointing inwards.
// A point is inside when -w <= x <= w (the same for y and z), so each plane is the matrix's last
// row plus or minus another row; the transpose makes rows reachable as columns.
struct Frustum {
    std::array<glm::vec4, 6> planes;
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        // Unit normals make the plane equation a distance in world units, which Sphere can compare
        // with a radius.
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    // Rejects a sphere only when it lies wholly behind one plane. One near a corner may pass
    // though it is out of view, which costs a draw but never loses a visible object.
    bool Sphere(const glm::vec3& c, float r) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

// World-space matrices that move interpolated objects to where they should appear between two
// physics steps. They go on the left of a world matrix.
struct Corrections {
    std::vector<std::pair<const Transform*, glm::mat4>> list;
    glm::mat4 For(const Transform* t) const {
        if (list.empty()) return glm::mat4(1.0f);
        // Children move with an interpolated ancestor, so the search climbs from the object
        // itself. The nearest entry wins alone; corrections further up are not multiplied in.
        for (; t; t = t->Parent())
            for (const auto& [owner, m] : list)
                if (owner == t) return m;
        return glm::mat4(1.0f);
    }
};

// The object must exist: callers check gameObject() first. An object in no scene matches neither.
bool InScenes(const Component* c, const Scene* a, const Scene* b) {
    const Scene* s = c->gameObject()->scene();
    return s == a || s == b;
}

// Corners go round the quad, as the triangles share the diagonal from 0 to 2. Six whole vertices
// are written, since the dynamic buffer is drawn without indices.
void PushQuad(std::vector<Vertex>& out, const glm::vec3 corners[4], const glm::vec4& color) {
    static const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) {
        Vertex v;
        v.position = corners[i];
        v.color = color;
        v.uv = uv[i];
        out.push_back(v);
    }
}

}  // namespace

void DrawList::Clear() {
    passes.clear();
    dynamicVertices.clear();
}

// An object seen by two cameras counts twice.
int DrawList::ItemCount() const {
    int n = 0;
    for (const auto& p : passes) n += static_cast<int>(p.opaque.size() + p.transparent.size());
    return n;
}

void DrawList::Build(Engine& engine, int w, int h) {
    Clear();
    width = w;
    height = h;
    Screen::Set(w, h);
    const float aspect = h > 0 ? static_cast<float>(w) / h : 1.0f;
    Scene* active = &engine.ActiveScene();
    Scene* persistent = &engine.PersistentScene();

    std::vector<Camera*> cameras;
    // Cameras that are off get the new size too, so that code reading their aspect does not see an
    // old one. This must precede ProjectionMatrix below, which uses it.
    for (Camera* c : Camera::All()) {
        c->pixelWidth = w;
        c->pixelHeight = h;
        c->aspect = aspect;
        if (c->gameObject() && InScenes(c, active, persistent) && c->IsActiveAndEnabled())
            cameras.push_back(c);
    }
    // Stable, so cameras of equal depth keep the order they were registered in.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });

    Corrections corrections;
    const float fraction = engine.StepFraction();
    for (Interpolated* i : Interpolated::All())
        if (i->gameObject() && InScenes(i, active, persistent) && i->IsActiveAndEnabled())
            corrections.list.emplace_back(&i->transform(), i->Correction(fraction));

    // The sun and the scene's look.
    Light* sun = nullptr;
    // The first active light of the active scene wins; the persistent scene's lights count only
    // when it has none.
    for (Scene* s : {active, persistent}) {
        for (Light* l : Light::All())
            if (l->gameObject() && l->gameObject()->scene() == s && l->IsActiveAndEnabled()) {
                sun = l;
                break;
            }
        if (sun) break;
    }
    if (sun) {
        lighting.lightDirection = sun->Direction();
        lighting.lightColor = sun->color * sun->intensity;
    } else {
        // The list outlives the frame, so the last sun must be cleared. The scene's settings are
        // copied after this, as the reset would wipe them.
        lighting = FrameLighting{};
    }
    const RenderSettings& settings = RenderSettings::Of(*active);
    lighting.ambient = settings.ambientLight;
    lighting.fog = settings.fog;
    lighting.fogColor = settings.fogColor;
    lighting.fogStart = settings.fogStartDistance;
    lighting.fogEnd = settings.fogEndDistance;

    for (Camera* cam : cameras) {
        CameraPass pass;
        pass.camera = cam;
        const Transform& ct = cam->transform();
        // Built here and not by ViewMatrix, which knows nothing of corrections: a camera riding an
        // interpolated object has to move as smoothly as the object does.
        const glm::mat4 pose = corrections.For(&ct) * glm::translate(glm::mat4(1.0f), ct.Position()) *
                               glm::mat4_cast(ct.Rotation());
        pass.position = glm::vec3(pose[3]);
        // The pose's columns are the camera's axes in the world. They are normalized because a
        // correction may carry scale.
        const glm::vec3 forward = glm::normalize(glm::vec3(pose[2]));
        const glm::vec3 right = glm::normalize(glm::vec3(pose[0]));
        const glm::vec3 up = glm::normalize(glm::vec3(pose[1]));
        pass.view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
        pass.projection = cam->ProjectionMatrix();
        pass.background = cam->backgroundColor;
        pass.clearColor = cam->clearFlags == Camera::ClearFlags::SolidColor;
        pass.clearDepth = cam->clearFlags != Camera::ClearFlags::Nothing;
        const Frustum frustum(pass.projection * pass.view);
        auto depthOf = [&](const glm::vec3& p) { return glm::dot(p - pass.position, forward); };

        for (MeshRenderer* r : MeshRenderer::All()) {
            if (!r->mesh || !r->gameObject() || !cam->Draws(r->gameObject()->layer)) continue;
            if (!InScenes(r, active, persistent) || !r->IsActiveAndEnabled()) continue;
            const Transform& t = r->transform();
            // Nothing to correct (a menu): the matrix as it is, not times the identity.
            const glm::mat4 model =
                corrections.list.empty() ? t.LocalToWorld() : corrections.For(&t) * t.LocalToWorld();
            const glm::vec3 lo = r->mesh->BoundsMin(), hi = r->mesh->BoundsMax();
            const glm::vec3 centre = glm::vec3(model * glm::vec4((lo + hi) * 0.5f, 1.0f));
            // The sphere around the box must hold under uneven scale, so the longest axis counts.
            // A 2 x 2 x 2 box has a half diagonal of 1.73; scaled by (1, 3, 1) it gets a radius of
            // 5.2.
            const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                          glm::length(glm::vec3(model[2]))});
            const float radius = glm::length(hi - lo) * 0.5f * scale;
            if (!frustum.Sphere(centre, radius)) continue;
            DrawItem item;
            item.mesh = r->mesh.get();
            // Items borrow the mesh and material, so the list must be used before their renderers
            // go away.
            item.material = &r->material;
            item.model = model;
            item.sortingOrder = r->sortingOrder;
            item.depth = depthOf(centre);
            (r->material.IsTransparent() ? pass.transparent : pass.opaque).push_back(item);
        }

        for (TextMesh* text : TextMesh::All()) {
            if (!text->gameObject() || !cam->Draws(text->gameObject()->layer)) continue;
            if (!InScenes(text, active, persistent) || !text->IsActiveAndEnabled() || !text->Prepare())
                continue;
            const Transform& t = text->transform();
            glm::mat4 model = corrections.For(&t) * t.LocalToWorld();
            if (text->billboard) {
                // A billboard keeps its corrected position and its scale but takes the camera's
                // axes, so it faces each camera in turn.
                const glm::vec3 pos(model[3]);
                const glm::vec3 s = t.LossyScale();
                model = glm::mat4(glm::vec4(right * s.x, 0), glm::vec4(up * s.y, 0),
                                  glm::vec4(forward * s.z, 0), glm::vec4(pos, 1));
            }
            const glm::vec3 centre(model[3]);
            if (!frustum.Sphere(centre, glm::length(text->QuadMesh()->BoundsMax()) * 2.0f)) continue;
            DrawItem item;
            item.mesh = text->QuadMesh().get();
            item.material = &text->QuadMaterial();
            item.tint = text->color;
            item.model = model;
            item.sortingOrder = text->sortingOrder;
            item.depth = depthOf(centre);
            pass.transparent.push_back(item);
        }

        for (ParticleSystem* ps : ParticleSystem::All()) {
            if (ps->ParticleCount() == 0 || !ps->gameObject() || !cam->Draws(ps->gameObject()->layer))
                continue;
            // Tests the object alone and not the component's own switch, unlike the other kinds.
            if (!InScenes(ps, active, persistent) || !ps->gameObject()->ActiveInHierarchy()) continue;
            const glm::mat4 world = ps->worldSpace ? glm::mat4(1.0f) : ps->transform().LocalToWorld();
            DrawItem item;
            // An index and not a pointer, as the vector may move while it grows.
            item.first = static_cast<std::uint32_t>(dynamicVertices.size());
            item.texture = Texture::Named(ps->texture).get();
            item.additive = ps->additive;
            item.sortingOrder = ps->sortingOrder;
            // The system sorts as a whole by its object's position; its particles stay in their
            // stored order.
            item.depth = depthOf(ps->transform().Position());
            for (const auto& p : ps->Particles()) {
                // endSize and endColor are factors reached at the end of life. A particle of size
                // 2 at age 1 of 4, with endSize 0.5, has size 2 * 0.875 = 1.75; a growIn of 0.5
                // halves that to 0.875, as life is 0.25.
                const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
                float size = p.size * glm::mix(1.0f, ps->endSize, life);
                if (ps->growIn > 0.0f) size *= std::min(1.0f, life / ps->growIn);
                const glm::vec4 color = p.color * glm::mix(glm::vec4(1.0f), ps->endColor, life);
                const glm::vec3 centre = glm::vec3(world * glm::vec4(p.position, 1.0f));
                const float a = glm::radians(p.rotation);
                // Turns the camera's right and up axes within the view plane, so the sprite spins
                // while still facing the camera.
                const glm::vec3 rx = (right * std::cos(a) + up * std::sin(a)) * (size * 0.5f);
                const glm::vec3 ry = (up * std::cos(a) - right * std::sin(a)) * (size * 0.5f);
                const glm::vec3 corners[4] = {centre - rx - ry, centre + rx - ry, centre + rx + ry,
                                              centre - rx + ry};
                PushQuad(dynamicVertices, corners, color);
            }
            item.count = static_cast<std::uint32_t>(dynamicVertices.size()) - item.first;
            pass.transparent.push_back(item);
        }

        for (TrailRenderer* tr : TrailRenderer::All()) {
            if (!tr->gameObject() || !cam->Draws(tr->gameObject()->layer)) continue;
            if (!InScenes(tr, active, persistent) || !tr->IsActiveAndEnabled()) continue;
            std::vector<std::pair<glm::vec3, float>> pts;  // position, age 0..1
            const float now = tr->Now();
            for (const auto& p : tr->Points())
                pts.emplace_back(p.position,
                                 std::clamp((now - p.born) / std::max(tr->time, 1e-3f), 0.0f, 1.0f));
            // The head uses the corrected position, so that the ribbon meets the object where it
            // is drawn.
            const glm::vec3 head =
                corrections.For(&tr->transform()) * glm::vec4(tr->transform().Position(), 1.0f);
            if (tr->emitting) pts.emplace_back(head, 0.0f);
            if (pts.size() < 2) continue;
            DrawItem item;
            item.first = static_cast<std::uint32_t>(dynamicVertices.size());
            item.texture = tr->texture.empty() ? nullptr : Texture::Named(tr->texture).get();
            item.additive = tr->additive;
            item.sortingOrder = tr->sortingOrder;
            item.depth = depthOf(head);
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                const glm::vec3 a = pts[i].first, b = pts[i + 1].first;
                glm::vec3 dir = b - a;
                // Normalizing a segment of no length would give NaN vertices.
                if (glm::length(dir) < 1e-5f) continue;
                dir = glm::normalize(dir);
                // Perpendicular to both the segment and the line of sight, which turns the
                // ribbon's flat side to the camera. Seen end on, the cross product vanishes and
                // the camera's up stands in.
                glm::vec3 side = glm::cross(dir, glm::normalize(pass.position - (a + b) * 0.5f));
                if (glm::length(side) < 1e-5f) side = up;
                side = glm::normalize(side);
                // Half widths, as the ribbon extends to both sides. From 0.4 to 0 at age 0.25 the
                // width is 0.3, so 0.15 each way.
                const float wa = glm::mix(tr->startWidth, tr->endWidth, pts[i].second) * 0.5f;
                const float wb = glm::mix(tr->startWidth, tr->endWidth, pts[i + 1].second) * 0.5f;
                const glm::vec4 ca = glm::mix(tr->startColor, tr->endColor, pts[i].second);
                const glm::vec4 cb = glm::mix(tr->startColor, tr->endColor, pts[i + 1].second);
                const glm::vec3 corners[4] = {a - side * wa, b - side * wb, b + side * wb, a + side * wa};
                const glm::vec4 colors[4] = {ca, cb, cb, ca};
                const int order[6] = {0, 1, 2, 0, 2, 3};
                for (int k : order) {
                    Vertex v;
                    v.position = corners[k];
                    v.color = colors[k];
                    // The texture runs once along each segment, from a to b, and once across it.
                    v.uv = glm::vec2(k == 1 || k == 2 ? 1.0f : 0.0f, k >= 2 ? 1.0f : 0.0f);
                    dynamicVertices.push_back(v);
                }
            }
            item.count = static_cast<std::uint32_t>(dynamicVertices.size()) - item.first;
            if (item.count) pass.transparent.push_back(item);
        }

        // Near ones first, so that the depth test can reject what they hide.
        std::sort(pass.opaque.begin(), pass.opaque.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
        std::stable_sort(pass.transparent.begin(), pass.transparent.end(),
                         [](const DrawItem& a, const DrawItem& b) {
                             // sortingOrder outranks distance: an item of order 1 at depth 50 is
                             // drawn after one of order 0 at depth 5. Full ties keep the order in
                             // which items were added.
                             if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                             return a.depth > b.depth;
                         });
        passes.push_back(std::move(pass));
    }
}

}  // namespace engine
