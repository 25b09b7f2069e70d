/*
 * Turns the size fields of each collider into a Bullet shape and keeps it placed where the
 * object's transform says. OnEnable hands the collider to the scene's PhysicsWorld, which calls
 * back into Impl: ComputePose works out the pose, BuildShape bakes the scale in through
 * CreateShape, and ApplyPose places the collision object. Disabling, destroying and the destructor
 * all leave through PhysicsWorld::Remove, which clears world_, so whichever comes later does
 * nothing. The free functions ahead of Impl are the rules that trigger steps and queries share.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include <LinearMath/btGeometryUtil.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsInternals.h"

namespace engine {
namespace {

// Serials start at 1 and rise with each collider made, copies included. The counter is atomic, so
// colliders created on different threads still get distinct ones.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

// Bullet rounds convex shapes by their margin; hulls grow by it, so they are shrunk by as much first.
constexpr float kHullMargin = 0.02f;
// Floor for half extents and radii: a zero size or scale would otherwise give zero half extents,
// by which ExactNormal divides.
constexpr float kMinExtent = 1e-4f;

// A triangle mesh shape that keeps its triangles.
struct MeshStore {
    std::unique_ptr<btTriangleMesh> mesh;
};
// MeshStore comes first among the bases so that the triangles exist before Bullet builds its tree
// over them and outlive the shape on destruction; the shape keeps just a pointer to them. The
// initializer reads the member mesh because m is already moved from.
struct OwnedMeshShape : MeshStore, btBvhTriangleMeshShape {
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
        : MeshStore{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

}  // namespace

// ---------------------------------------------------------------- rules shared with the world

bool IsMoving(const Collider& c) {
    // A mover counts even when marked static or at rest. For the others isStatic overrules a
    // recorded move, which Refresh can set on a static collider too.
    const auto& impl = c.Internals();
    return impl.upright || (!c.isStatic && impl.moved);
}

bool SameBody(const Collider& a, const Collider& b) {
    const Transform& ta = a.gameObject()->transform();
    const Transform& tb = b.gameObject()->transform();
    return ta.IsChildOf(&tb) || tb.IsChildOf(&ta);
}

bool Watched(const Collider& a, const Collider& b) {
    if (&a == &b) return false;
    if (!a.isTrigger && !b.isTrigger) return false;
    if (!IsMoving(a) && !IsMoving(b)) return false;
    return !SameBody(a, b);
}

// A null ignore excludes nothing, because a null collider has been turned away before the
// comparison matters.
bool QueryAccepts(const Collider* c, TriggerQuery triggers, const Collider* ignore) {
    if (!c || c == ignore) return false;
    return !(c->isTrigger && triggers == TriggerQuery::Ignore);
}

// ---------------------------------------------------------------- Impl

ShapePose Collider::Impl::ComputePose(const Collider& c) const {
    const Transform& t = c.gameObject()->transform();
    ShapePose p;
    if (upright) {
        p.position = t.Position() + c.center;
        return p;
    }
    p.rotation = t.Rotation();
    p.scale = t.LossyScale();
    // The offset is scaled first and rotated second, since it lives in the object's local space: a
    // center of (1, 0, 0) under scale 2 and a quarter turn about y lands at (0, 0, -2) from the
    // object.
    p.position = t.Position() + p.rotation * (c.center * p.scale);
    return p;
}

void Collider::Impl::BuildShape(Collider& c, const glm::vec3& scale) {
    // Must be set before CreateShape runs, because the shapes read it back through ShapeScale().
    shapeScale = scale;
    btCollisionShape* made = c.CreateShape();
    if (!made) made = new btEmptyShape();
    // The object gets the new shape before reset frees the old one, so it never points at a
    // deleted shape.
    object.setCollisionShape(made);
    shape.reset(made);
}

void Collider::Impl::ApplyPose(const ShapePose& p) {
    pose = p;
    // Zero marks the pose as not coming from a sync. Sync records its version after calling this,
    // so that order has to stay.
    syncedVersion = 0;
    btTransform t(ToBt(p.rotation), ToBt(p.position));
    object.setWorldTransform(t);
}

// Works in the shape's own frame, finds the face the point lies on and turns its normal back to
// world space. The face normal replaces approx when the two agree to within about 8 degrees (a dot
// product above 0.99); other shapes return approx unchanged.
glm::vec3 Collider::Impl::ExactNormal(const glm::vec3& worldPoint, const glm::vec3& approx) const {
    if (!shape) return approx;
    const btTransform& t = object.getWorldTransform();
    const glm::vec3 local = ToGlm(t.invXform(ToBt(worldPoint)));
    glm::vec3 n(0.0f);
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const glm::vec3 half = ToGlm(static_cast<const btBoxShape*>(shape.get())->getHalfExtentsWithMargin());
        int axis = 0;
        float best = -1.0f;
        for (int i = 0; i < 3; ++i) {
            // Dividing by the half extent makes long and short sides comparable. With half extents
            // (2, 1, 1) and the point (1.5, 1, 0.2) the ratios are 0.75, 1 and 0.2, so the hit is
            // on a y face although x is the larger coordinate.
            const float r = std::abs(local[i]) / half[i];
            if (r > best) best = r, axis = i;
        }
        n[axis] = local[axis] < 0.0f ? -1.0f : 1.0f;
    } else if (shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE && !planes.empty()) {
        float best = -1e30f;
        for (const glm::vec4& pl : planes) {
            // Signed distance to the face plane, negative inside. A point on the hull is near zero
            // for its own face and lower for the rest, so the largest value picks the face.
            const float d = glm::dot(glm::vec3(pl), local) + pl.w;
            if (d > best) best = d, n = glm::vec3(pl);
        }
    } else {
        return approx;
    }
    const glm::vec3 world = glm::normalize(ToGlm(t.getBasis() * ToBt(n)));
    // On a rounded edge the cast's own normal is the truer one.
    return glm::dot(world, approx) > 0.99f ? world : approx;
}

// ---------------------------------------------------------------- Collider

Collider::Collider() : impl_(new Impl) {
    impl_->serial = NextSerial();
    impl_->object.setUserPointer(this);
}

Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(other.isTrigger),
      isStatic(other.isStatic),
      center(other.center),
      impl_(new Impl) {
    // A copy takes the settings but no shape, pose or membership. It needs its own serial, since
    // the world keys its colliders and pairs by it.
    impl_->serial = NextSerial();
    impl_->object.setUserPointer(this);
}

Collider::~Collider() {
    // Has to precede the delete: Remove still reads the serial and the collision object held in
    // impl_.
    if (world_) world_->Remove(this);
    delete impl_;
}

void Collider::OnEnable() {
    Scene* scene = gameObject()->scene();
    PhysicsWorld* world = scene ? scene->GetSystem<PhysicsWorld>() : nullptr;
    if (!world) {
        static const Scene* warnedFor = nullptr;
        // Remembers the last scene warned about, so a scene full of colliders logs this once and
        // not per collider.
        if (warnedFor != scene) {
            warnedFor = scene;
            Log::Warning(
                "Collider on '" + gameObject()->name + "' ignored: scene '" + (scene ? scene->Name() : "") +
                "' has no physics world; its builder should call scene.AddSystem<engine::PhysicsWorld>()");
        }
        return;
    }
    // Settled before Add, which uses it for the pose and for the list of colliders to check. The
    // full type of the object is known here, while in the base constructor this cast would still
    // see a plain Collider.
    impl_->upright = dynamic_cast<CharacterMover*>(this) != nullptr;
    world->Add(this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(this);
}

void Collider::OnDestroy() {
    if (world_) world_->Remove(this);
}

glm::vec3 Collider::ShapeScale() const {
    return impl_->shapeScale;
}

btCollisionObject* Collider::Handle() const {
    return &impl_->object;
}

glm::vec3 Collider::BoundsMin() const {
    if (!impl_->shape) return gameObject()->transform().Position() + center;
    // Pulls in transform changes made since the last query or step. Outside a world the box is the
    // one at the last applied pose.
    if (world_) world_->SyncTransforms();
    btVector3 lo, hi;
    impl_->shape->getAabb(impl_->object.getWorldTransform(), lo, hi);
    return ToGlm(lo);
}

glm::vec3 Collider::BoundsMax() const {
    if (!impl_->shape) return gameObject()->transform().Position() + center;
    if (world_) world_->SyncTransforms();
    btVector3 lo, hi;
    impl_->shape->getAabb(impl_->object.getWorldTransform(), lo, hi);
    return ToGlm(hi);
}

void Collider::Refresh() {
    if (!world_) return;  // joining the world builds the shape anyway
    world_->Refresh(this);
}

// ---------------------------------------------------------------- shapes

btCollisionShape* BoxCollider::CreateShape() {
    const glm::vec3 half = glm::max(glm::abs(size * ShapeScale()) * 0.5f, glm::vec3(kMinExtent));
    return new btBoxShape(ToBt(half));
}

btCollisionShape* SphereCollider::CreateShape() {
    const glm::vec3 s = glm::abs(ShapeScale());
    // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 under scale (1, 3,
    // 2) becomes 1.5.
    return new btSphereShape(std::max(std::abs(radius) * std::max({s.x, s.y, s.z}), kMinExtent));
}

btCollisionShape* CapsuleCollider::CreateShape() {
    const glm::vec3 s = glm::abs(ShapeScale());
    const float r = std::max(std::abs(radius) * std::max(s.x, s.z), kMinExtent);
    const float h = std::abs(height) * s.y;
    // Bullet wants the length between the cap centres. Radius 0.5 and height 2 give 1; a height
    // below twice the radius gives 0, which is a sphere.
    return new btCapsuleShape(r, std::max(h - 2.0f * r, 0.0f));
}

btCollisionShape* MeshCollider::CreateShape() {
    const glm::vec3 scale = ShapeScale();
    const std::string& owner = gameObject()->name;
    Internals().planes.clear();
    if (convex) {
        btAlignedObjectArray<btVector3> points;
        for (const glm::vec3& v : vertices) points.push_back(ToBt(v * scale));
        if (points.size() == 0) {
            Log::Error("MeshCollider on '" + owner + "': a convex collider needs vertices; it is left empty");
            return new btEmptyShape();
        }
        // Pull the faces in by the margin so the rounded hull matches the given one.
        btAlignedObjectArray<btVector3> planes, shrunk;
        btGeometryUtil::getPlaneEquationsFromVertices(points, planes);
        // Kept before the shrinking below, so that ExactNormal measures against the faces as
        // given.
        auto& faces = Internals().planes;
        faces.clear();
        for (int i = 0; i < planes.size(); ++i)
            faces.emplace_back(planes[i].x(), planes[i].y(), planes[i].z(), planes[i][3]);
        // Inside points give negative plane values, so adding the margin moves each face inward: a
        // face at x = 1 has the offset -1, which becomes -0.98, a face at 0.98.
        for (int i = 0; i < planes.size(); ++i) planes[i][3] += kHullMargin;
        if (planes.size() >= 4) btGeometryUtil::getVerticesFromPlaneEquations(planes, shrunk);
        auto* hull = new btConvexHullShape();
        // A hull thinner than twice the margin vanishes when shrunk, and then the given points are
        // used with no margin, so its size is right either way.
        const bool useShrunk = shrunk.size() >= 4;
        const auto& source = useShrunk ? shrunk : points;
        for (int i = 0; i < source.size(); ++i) hull->addPoint(source[i], false);
        hull->setMargin(useShrunk ? kHullMargin : 0.0f);
        // Runs once after all points, which were added without updating the box, and after
        // setMargin, because the cached box includes the margin.
        hull->recalcLocalAabb();
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    int skipped = 0;
    // Stops before an incomplete last triangle: 8 indices give two triangles and 2 left over,
    // which the message below counts.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
            ++skipped;
            continue;
        }
        mesh->addTriangle(ToBt(vertices[a] * scale), ToBt(vertices[b] * scale), ToBt(vertices[c] * scale),
                          false);
    }
    if (skipped > 0 || indices.size() % 3 != 0)
        Log::Error("MeshCollider on '" + owner + "': " + std::to_string(skipped) +
                   " triangles refer to missing vertices and " + std::to_string(indices.size() % 3) +
                   " indices are left over; those are left out");
    if (mesh->getNumTriangles() == 0) {
        Log::Error("MeshCollider on '" + owner + "' has no triangles; it is left empty");
        return new btEmptyShape();
    }
    return new OwnedMeshShape(std::move(mesh));
}

}  // namespace engine
