#include "engine/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsInternals.h"

namespace engine {
namespace {

constexpr int kMaxSlides = 5;         // sweeps per pass
constexpr int kMaxRecoverPasses = 4;  // push-outs when a move starts inside something
constexpr float kMinMove = 1e-5f;
constexpr float kRecoverSlop = 1e-3f;  // pushed out a hair further than the contact, so sweeps start clear
constexpr float kNormalSlack = 1e-3f;  // cast normals are this far off: a slope at the limit still counts

struct Hit {
    bool hit = false;
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
};

// One sweep of the capsule: the nearest solid hit, and the triggers crossed before it.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const Collider* self;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
    std::vector<std::pair<Collider*, float>> triggers;

    explicit SweepCallback(const Collider* s) : self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return c && c != self && !SameBody(*self, *c);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_hitCollisionObject);
        if (c->isTrigger) {
            // Started inside it: the step's own overlap test knows that one.
            if (r.m_hitFraction > 0.0f) triggers.emplace_back(c, r.m_hitFraction);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        normal = ToGlm(n);
        point = ToGlm(r.m_hitPointLocal);
        return r.m_hitFraction;
    }
};

// The deepest contact of the capsule with solid geometry, and the way out of it.
struct DeepestContact : btCollisionWorld::ContactResultCallback {
    const Collider* self;
    float depth = 0.0f;
    glm::vec3 out{0.0f};

    explicit DeepestContact(const Collider* s) : self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return c && c != self && !c->isTrigger && !SameBody(*self, *c);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d < depth) {
            depth = d;
            // The normal is on the other shape, pointing at the first one.
            const bool selfFirst = a->getCollisionObject() == &self->Internals().object;
            out = ToGlm(selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        }
        return 0;
    }
};

// The state of one Move.
class Mover {
public:
    Mover(btCollisionWorld& world, Collider& self, const CharacterMover& params)
        : world_(world),
          self_(self),
          shape_(static_cast<btConvexShape*>(self.Internals().shape.get())),
          skin_(std::max(params.skinWidth, 0.0f)),
          cosLimit_(std::cos(glm::radians(std::clamp(params.slopeLimit, 0.0f, 90.0f))) - kNormalSlack),
          halfHeight_(std::max(params.height, 2.0f * params.radius) * 0.5f),
          stepOffset_(params.stepOffset) {}

    unsigned flags = CollisionNone;
    std::vector<Collider*> crossed;  // triggers swept through

    bool Walkable(const glm::vec3& n) const { return n.y >= cosLimit_; }
    void Touch(const glm::vec3& n) {
        if (Walkable(n))
            flags |= CollisionBelow;
        else if (n.y <= -cosLimit_)
            flags |= CollisionAbove;
        else
            flags |= CollisionSides;
    }

    // Moves pos along dir by up to length, stopping skin short of the first solid hit.
    float Sweep(glm::vec3& pos, const glm::vec3& dir, float length, Hit& hit) {
        const float reach = length + skin_;
        const btTransform from(btQuaternion::getIdentity(), ToBt(pos));
        const btTransform to(btQuaternion::getIdentity(), ToBt(pos + dir * reach));
        SweepCallback cb(&self_);
        world_.convexSweepTest(shape_, from, to, cb);
        float moved = length;
        hit = Hit{};
        if (cb.hasHit()) {
            hit.hit = true;
            hit.distance = cb.m_closestHitFraction * reach;
            hit.normal = glm::length(cb.normal) > 0.0f ? glm::normalize(cb.normal) : -dir;
            if (glm::dot(hit.normal, dir) > 0.0f) hit.normal = -hit.normal;
            hit.point = cb.point;
            moved = std::clamp(hit.distance - skin_, 0.0f, length);
        }
        for (const auto& [trigger, fraction] : cb.triggers)
            if (fraction * reach <= moved) crossed.push_back(trigger);
        pos += dir * moved;
        return moved;
    }

    // Pushes the capsule out of solid geometry it starts in.
    void Recover(glm::vec3& pos) {
        btCollisionObject& object = self_.Internals().object;
        for (int pass = 0; pass < kMaxRecoverPasses; ++pass) {
            object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
            DeepestContact cb(&self_);
            world_.contactTest(&object, cb);
            if (cb.depth >= 0.0f || glm::length(cb.out) == 0.0f) break;
            pos += glm::normalize(cb.out) * (-cb.depth + kRecoverSlop);
        }
    }

    // Up or down: stops on ground (going down) or a ceiling (going up), slides along anything else.
    void Vertical(glm::vec3& pos, float amount) {
        glm::vec3 remaining(0.0f, amount, 0.0f);
        glm::vec3 previous(0.0f);
        for (int i = 0; i < kMaxSlides; ++i) {
            const float len = glm::length(remaining);
            if (len < kMinMove) break;
            const glm::vec3 dir = remaining / len;
            Hit h;
            const float moved = Sweep(pos, dir, len, h);
            if (!h.hit) break;
            Touch(h.normal);
            if (amount < 0.0f ? Walkable(h.normal) : h.normal.y <= -cosLimit_) break;
            remaining = Slide(dir * (len - moved), h.normal, previous);
            previous = h.normal;
        }
    }

    // Sideways: climbs ground it runs into, steps onto low ledges, slides along walls. Returns the height
    // gained by climbing.
    float Sideways(glm::vec3& pos, glm::vec3 remaining, bool grounded) {
        glm::vec3 previousWall(0.0f);
        bool triedStep = false;
        float climbed = 0.0f;
        for (int i = 0; i < kMaxSlides; ++i) {
            const float len = glm::length(remaining);
            if (len < kMinMove) break;
            const glm::vec3 dir = remaining / len;
            Hit h;
            const float moved = Sweep(pos, dir, len, h);
            if (dir.y > 0.0f) climbed += dir.y * moved;
            if (!h.hit) break;
            remaining = dir * (len - moved);
            const glm::vec3 n = h.normal;
            Touch(n);
            if (Walkable(n)) {
                // Carry the horizontal rest on over the slope, raised to lie on it.
                remaining.y = -(n.x * remaining.x + n.z * remaining.z) / n.y;
                continue;
            }
            if (!triedStep && grounded && stepOffset_ > 0.0f && n.y > -cosLimit_ &&
                h.point.y <= pos.y - halfHeight_ + stepOffset_) {
                triedStep = true;
                if (StepUp(pos, remaining)) continue;
            }
            glm::vec3 wall(n.x, 0.0f, n.z);
            if (glm::length(wall) < 1e-6f) break;
            wall = glm::normalize(wall);
            glm::vec3 flat(remaining.x, 0.0f, remaining.z);
            flat -= wall * glm::dot(flat, wall);
            if (glm::dot(flat, previousWall) < 0.0f) break;  // wedged between two walls
            remaining = flat;
            previousWall = wall;
        }
        return climbed;
    }

    // Down after climbing: over a crest, what was climbed past it is given back if that finds ground, so
    // the capsule rolls onto the top instead of hopping off it; off the end of a ramp it flies on.
    void Down(glm::vec3& pos, float amount, float climbed) {
        if (climbed > 0.0f) {
            const std::size_t crossedBefore = crossed.size();
            glm::vec3 p = pos;
            Hit h;
            Sweep(p, glm::vec3(0.0f, -1.0f, 0.0f), amount + climbed, h);
            if (h.hit && Walkable(h.normal)) {
                pos = p;
                flags |= CollisionBelow;
                return;
            }
            Undo(crossedBefore);
        }
        Vertical(pos, -amount);
    }

private:
    static glm::vec3 Slide(glm::vec3 v, const glm::vec3& n, const glm::vec3& previous) {
        v -= n * glm::dot(v, n);
        if (glm::dot(v, previous) < 0.0f) {
            // In a crease: follow it, or stop when there is none.
            const glm::vec3 crease = glm::cross(previous, n);
            const float cl = glm::length(crease);
            if (cl < 1e-6f) return glm::vec3(0.0f);
            const glm::vec3 c = crease / cl;
            v = c * glm::dot(v, c);
        }
        return v;
    }

    // Up by stepOffset, across, and down onto walkable ground; otherwise nothing happened.
    bool StepUp(glm::vec3& pos, glm::vec3& remaining) {
        const std::size_t crossedBefore = crossed.size();
        glm::vec3 p = pos;
        Hit h;
        const float raised = Sweep(p, glm::vec3(0.0f, 1.0f, 0.0f), stepOffset_, h);
        glm::vec3 flat(remaining.x, 0.0f, remaining.z);
        const float fl = glm::length(flat);
        if (raised < kMinMove || fl < kMinMove) return Undo(crossedBefore);
        const glm::vec3 dir = flat / fl;
        const float across = Sweep(p, dir, fl, h);
        if (across < kMinMove) return Undo(crossedBefore);
        Sweep(p, glm::vec3(0.0f, -1.0f, 0.0f), raised, h);
        if (!h.hit || !Walkable(h.normal)) return Undo(crossedBefore);
        pos = p;
        remaining = dir * (fl - across);
        flags |= CollisionBelow;
        return true;
    }
    bool Undo(std::size_t crossedBefore) {
        crossed.resize(crossedBefore);
        return false;
    }

    btCollisionWorld& world_;
    Collider& self_;
    btConvexShape* shape_;
    float skin_;
    float cosLimit_;
    float halfHeight_;
    float stepOffset_;
};

}  // namespace

btCollisionShape* CharacterMover::CreateShape() {
    const float r = std::max(radius, 1e-4f);
    return new btCapsuleShape(r, std::max(height - 2.0f * r, 0.0f));
}

CollisionFlags CharacterMover::Move(const glm::vec3& displacement) {
    const bool wasGrounded = IsGrounded();
    flags_ = CollisionNone;
    lastDisplacement_ = glm::vec3(0.0f);
    if (!IsActiveAndEnabled()) return flags_;
    Transform& t = transform();
    PhysicsWorld* world = World();
    if (!world) {
        t.SetPosition(t.Position() + displacement);
        lastDisplacement_ = displacement;
        return flags_;
    }

    world->SyncTransforms();
    PhysicsWorld::Impl& wi = world->Internals();
    Impl& ci = Internals();
    glm::vec3 pos = t.Position() + center;
    const glm::vec3 start = pos;

    Mover mover(wi.world, *this, *this);
    if (pos != settledAt_ || wi.solidChanges != settledChanges_) mover.Recover(pos);
    if (displacement.y > 0.0f) mover.Vertical(pos, displacement.y);
    const glm::vec3 side(displacement.x, 0.0f, displacement.z);
    const float climbed = glm::length(side) >= kMinMove ? mover.Sideways(pos, side, wasGrounded) : 0.0f;
    if (displacement.y < 0.0f) mover.Down(pos, -displacement.y, climbed);

    t.SetPosition(pos - center);
    pos = t.Position() + center;  // as stored, so the next move and the world see the same place
    ShapePose pose;
    pose.position = pos;
    ci.ApplyPose(pose);
    wi.world.updateSingleAabb(&ci.object);
    if (!isTrigger) ++wi.solidChanges;
    settledAt_ = pos;
    settledChanges_ = wi.solidChanges;

    for (Collider* trigger : mover.crossed) {
        const std::uint64_t a = ci.serial, b = trigger->Internals().serial;
        wi.swept.insert(a < b ? PairKey{a, b} : PairKey{b, a});
    }
    flags_ = static_cast<CollisionFlags>(mover.flags);
    lastDisplacement_ = pos - start;
    return flags_;
}

}  // namespace engine
