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

// ---- the upright capsule swept against an axis-aligned box, exactly
//
// The collision library's convex sweep drifts along long boxes (the skater sank into a level's whole
// ground), so solid boxes that are not turned are met here instead: the capsule's centre moving along a ray
// against the box grown by the capsule (its half segment upwards and downwards, then rounded by its radius).

// The earliest t in [0, 1] at which p + t d comes within r of the segment a..b.
bool RayCapsule(const glm::dvec3& p, const glm::dvec3& d, const glm::dvec3& a, const glm::dvec3& b, double r,
                double& t) {
    bool found = false;
    auto take = [&](double v) {
        if (v >= 0.0 && v <= 1.0 && (!found || v < t)) t = v, found = true;
    };
    const glm::dvec3 ab = b - a, m = p - a;
    const double dd = glm::dot(ab, ab), nd = glm::dot(d, ab), md = glm::dot(m, ab);
    const double nn = glm::dot(d, d), mn = glm::dot(m, d);
    const double A = dd * nn - nd * nd;
    if (A > 1e-18) {
        const double B = dd * mn - nd * md, C = dd * (glm::dot(m, m) - r * r) - md * md;
        const double disc = B * B - A * C;
        if (disc >= 0.0) {
            const double v = (-B - std::sqrt(disc)) / A;
            const double along = md + v * nd;
            if (along >= 0.0 && along <= dd) take(v);
        }
    }
    for (const glm::dvec3& c : {a, b}) {
        const glm::dvec3 mc = p - c;
        const double bq = glm::dot(mc, d), cq = glm::dot(mc, mc) - r * r;
        const double disc = bq * bq - nn * cq;
        if (nn > 1e-18 && disc >= 0.0) take((-bq - std::sqrt(disc)) / nn);
    }
    return found;
}

struct BoxSweep {
    double fraction = 2.0;
    glm::vec3 normal{0.0f}, point{0.0f};
};

// The capsule (centre `from`, moving by `move`, segment half length `half`, radius `r`) against a box that
// is not turned. False when the box is turned (the library meets it) or not met.
bool SweepBox(const Collider& box, const glm::vec3& from, const glm::vec3& move, float half, float r,
              BoxSweep& out) {
    const Collider::Impl& impl = box.Internals();
    const btTransform& t = impl.object.getWorldTransform();
    if (!(t.getBasis() == btMatrix3x3::getIdentity())) return false;
    const btVector3 h = static_cast<const btBoxShape*>(impl.shape.get())->getHalfExtentsWithMargin();
    const glm::dvec3 H(h.x(), h.y(), h.z());
    const glm::dvec3 E(H.x, H.y + half, H.z);  // the box grown by the capsule's segment
    const glm::dvec3 c(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z());
    const glm::dvec3 p = glm::dvec3(from) - c, d(move);
    auto contact = [&](const glm::dvec3& q) {  // where the capsule centred at q touches the box
        const glm::dvec3 e = glm::clamp(q, -E, E);
        return glm::vec3(c + glm::dvec3(e.x, std::clamp(e.y, -H.y, H.y), e.z));
    };
    // Already touching: a hit at once if the move goes further in.
    const glm::dvec3 near = glm::clamp(p, -E, E);
    const double gap = glm::length(p - near);
    if (gap <= r) {
        glm::dvec3 n = p - near;
        if (gap < 1e-12) {
            int axis = 0;
            double best = 1e300;
            for (int i = 0; i < 3; ++i)
                if (E[i] - std::abs(p[i]) < best) best = E[i] - std::abs(p[i]), axis = i;
            n = glm::dvec3(0.0);
            n[axis] = p[axis] < 0.0 ? -1.0 : 1.0;
        }
        n = glm::normalize(n);
        if (glm::dot(n, d) >= 0.0) return false;
        out.fraction = 0.0;
        out.normal = glm::vec3(n);
        out.point = contact(p);
        return true;
    }
    // The box grown by the radius on every side, then its edges rounded.
    double enter = -1e300, leave = 1e300;
    int face = -1;
    for (int i = 0; i < 3; ++i) {
        const double g = E[i] + r;
        if (std::abs(d[i]) < 1e-15) {
            if (p[i] < -g || p[i] > g) return false;
            continue;
        }
        double a = (-g - p[i]) / d[i], b = (g - p[i]) / d[i];
        if (a > b) std::swap(a, b);
        if (a > enter) enter = a, face = i;
        leave = std::min(leave, b);
    }
    if (face < 0 || enter > leave || enter > 1.0 || leave < 0.0) return false;
    enter = std::max(enter, 0.0);
    const glm::dvec3 q = p + d * enter;
    int outside = 0;
    for (int i = 0; i < 3; ++i) outside += std::abs(q[i]) > E[i] + 1e-9;
    double at = enter;
    glm::dvec3 n(0.0);
    if (outside <= 1) {
        n[face] = q[face] < 0.0 ? -1.0 : 1.0;
    } else {
        // An edge or a corner: the nearest of the twelve rounded edges.
        bool found = false;
        for (int axis = 0; axis < 3; ++axis) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int su : {-1, 1})
                for (int sv : {-1, 1}) {
                    glm::dvec3 a(0.0), b(0.0);
                    a[axis] = -E[axis], b[axis] = E[axis];
                    a[u] = b[u] = su * E[u];
                    a[v] = b[v] = sv * E[v];
                    double hitAt = 0.0;
                    if (RayCapsule(p, d, a, b, r, hitAt) && (!found || hitAt < at)) at = hitAt, found = true;
                }
        }
        if (!found) return false;
        const glm::dvec3 qh = p + d * at;
        n = glm::normalize(qh - glm::clamp(qh, -E, E));
    }
    out.fraction = at;
    out.normal = glm::vec3(n);
    out.point = contact(p + d * at);
    return true;
}

// One sweep of the capsule: the nearest solid hit, and the triggers crossed before it.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const Collider* self;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
    std::vector<std::pair<Collider*, float>>& triggers;
    // Solid boxes met exactly (see SweepBox): the nearest of them.
    glm::vec3 from{0.0f}, move{0.0f};
    float half = 0.0f, radius = 0.0f;
    mutable BoxSweep box;

    SweepCallback(const Collider* s, std::vector<std::pair<Collider*, float>>& into) : self(s), triggers(into) {
        triggers.clear();
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!c || c == self || SameBody(*self, *c)) return false;
        const Collider::Impl& impl = c->Internals();
        if (c->isTrigger || radius <= 0.0f || !impl.shape ||
            impl.shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
            return true;
        BoxSweep exact;
        if (!SweepBox(*c, from, move, half, radius, exact)) {
            // Turned boxes are the library's; a box not met is not met.
            return !(impl.object.getWorldTransform().getBasis() == btMatrix3x3::getIdentity());
        }
        if (exact.fraction < box.fraction) box = exact;
        return false;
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

std::vector<Collider*>& CrossedList() {
    thread_local std::vector<Collider*> list;
    list.clear();
    return list;
}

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
    std::vector<Collider*>& crossed = CrossedList();  // triggers swept through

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
        // The sweep's triggers and a move's crossed ones in lists kept from move to move (one a thread).
        thread_local std::vector<std::pair<Collider*, float>> triggers;
        SweepCallback cb(&self_, triggers);
        if (shape_->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape_);
            cb.from = pos;
            cb.move = dir * reach;
            cb.half = capsule->getHalfHeight();
            cb.radius = capsule->getRadius();
        }
        world_.convexSweepTest(shape_, from, to, cb);
        if (cb.box.fraction <= 1.0 && (!cb.hasHit() || cb.box.fraction <= cb.m_closestHitFraction)) {
            cb.m_closestHitFraction = static_cast<float>(cb.box.fraction);
            cb.normal = cb.box.normal;
            cb.point = cb.box.point;
        }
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
        wi.swept.push_back(a < b ? PairKey{a, b} : PairKey{b, a});
    }
    flags_ = static_cast<CollisionFlags>(mover.flags);
    lastDisplacement_ = pos - start;
    return flags_;
}

}  // namespace engine
