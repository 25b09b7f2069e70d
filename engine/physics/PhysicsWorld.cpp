/*
 * Keeps the set of active colliders in a Bullet collision world, answers ray, sphere and overlap
 * queries, and turns overlaps into trigger events. Queries and steps begin with SyncTransforms, so
 * they see the current transforms of the colliders that are not static. PhysicsStep gathers the
 * overlapping watched pairs, compares them with the pairs of the step before, and delivers the
 * differences as exits and then enters. Pairs are stored by serial and looked up in the collider
 * map, so Remove has to purge a leaving collider from the pair lists as well.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternals.h"

namespace engine {
namespace {

// Far enough for any level; keeps Bullet's ray arithmetic finite when callers pass "infinity".
constexpr float kMaxQueryDistance = 1e6f;

// Lower serial first, so the pair has one key whichever side finds it: serials 7 and 3 give (3, 7)
// both ways.
PairKey KeyOf(const Collider& a, const Collider& b) {
    const std::uint64_t x = a.Internals().serial, y = b.Internals().serial;
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

// Gives null for an object without a user pointer, which QueryAccepts then refuses.
const Collider* ProxyCollider(const btBroadphaseProxy* proxy) {
    return ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// A ray met exactly by a box, by the slab test in the box's own frame: the collision library's convex ray
// cast drifts along long boxes (a level's ground, a long rail). Like rays into other shapes, one that starts
// inside the box does not see it. `fraction` is along from..to.
bool BoxRay(const Collider& c, const btVector3& from, const btVector3& to, float& fraction,
            glm::vec3& normal) {
    const Collider::Impl& impl = c.Internals();
    if (!impl.shape || impl.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btTransform& t = impl.object.getWorldTransform();
    const btVector3 half = static_cast<const btBoxShape*>(impl.shape.get())->getHalfExtentsWithMargin();
    const btMatrix3x3 basis = t.getBasis();
    // Start and direction of the ray in the box's frame, by projection on its axes. Doubles keep
    // the precision when a ray of up to a million units meets a small box.
    glm::dvec3 o, d;
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = basis.getColumn(i);
        o[i] = static_cast<double>(axis.x()) * (double(from.x()) - t.getOrigin().x()) +
               static_cast<double>(axis.y()) * (double(from.y()) - t.getOrigin().y()) +
               static_cast<double>(axis.z()) * (double(from.z()) - t.getOrigin().z());
        d[i] = static_cast<double>(axis.x()) * (double(to.x()) - from.x()) +
               static_cast<double>(axis.y()) * (double(to.y()) - from.y()) +
               static_cast<double>(axis.z()) * (double(to.z()) - from.z());
    }
    // The ray is inside the box from the latest entry into a slab to the earliest exit from one.
    // The face stays -1 until some axis gives an entry.
    double enter = -1e300, leave = 1e300;
    int face = -1;
    double side = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double h = half[i];
        // Running parallel to this pair of faces, the ray either misses altogether or gets no
        // limit from them; dividing by such a tiny step would be meaningless.
        if (std::abs(d[i]) < 1e-15) {
            if (o[i] < -h || o[i] > h) return false;
            continue;
        }
        double a = (-h - o[i]) / d[i], b = (h - o[i]) / d[i];
        double s = -1.0;
        // Going up the axis the ray enters through the negative face, going down through the
        // positive one, hence the swap and the change of sign. With half extent 1, a ray from -5
        // to 5 enters at 0.4 and leaves at 0.6 through the face with normal -1.
        if (a > b) std::swap(a, b), s = 1.0;
        if (a > enter) enter = a, face = i, side = s;
        leave = std::min(leave, b);
    }
    // A negative entry means the ray starts inside the box or past it, one above 1 that it ends
    // too early, and no face at all that the ray has no length.
    if (face < 0 || enter > leave || enter < 0.0 || enter > 1.0) return false;
    fraction = static_cast<float>(enter);
    glm::vec3 n(0.0f);
    n[face] = static_cast<float>(side);
    normal = glm::normalize(ToGlm(basis * ToBt(n)));
    return true;
}

// Boxes are met by BoxRay instead of the library's cast; the nearest box hit is kept beside its own.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    TriggerQuery triggers;
    const Collider* ignore;
    // Any real hit lies at 1 or less, so starting at 2 lets the first one in. These fields are
    // mutable because needsCollision, where the boxes are tested, is const.
    mutable float boxFraction = 2.0f;
    mutable const Collider* box = nullptr;
    mutable glm::vec3 boxNormal{0.0f};
    ClosestRay(const btVector3& from, const btVector3& to, TriggerQuery t, const Collider* i)
        : ClosestRayResultCallback(from, to), triggers(t), ignore(i) {}
    // Doubles as the test for boxes: it computes the hit itself and then answers false, so the
    // library leaves the box out. Raycast has to compare both results afterwards.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Collider* c = ProxyCollider(proxy);
        if (!QueryAccepts(c, triggers, ignore)) return false;
        float f = 0.0f;
        glm::vec3 n;
        if (c->Internals().shape && c->Internals().shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            if (BoxRay(*c, m_rayFromWorld, m_rayToWorld, f, n) && f < boxFraction)
                boxFraction = f, box = c, boxNormal = n;
            return false;
        }
        return true;
    }
};

// Collects the nearest hit of each collider along the ray. Keying by serial makes the order
// independent of how the tree happens to be arranged.
struct EveryRay : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    float length;
    TriggerQuery triggers;
    mutable std::map<std::uint64_t, RaycastHit> nearest;  // one hit per collider
    EveryRay(const btVector3& f, const btVector3& t, float len, TriggerQuery q)
        : from(f), to(t), length(len), triggers(q) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = const_cast<Collider*>(ProxyCollider(proxy));
        if (!QueryAccepts(c, triggers, nullptr)) return false;
        if (!c->Internals().shape || c->Internals().shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        float f = 0.0f;
        glm::vec3 n;
        if (BoxRay(*c, from, to, f, n)) {
            RaycastHit& h = nearest[c->Internals().serial];
            // A convex box has a single entry point, so there is no earlier hit to compare with,
            // as addSingleResult must do for meshes.
            btVector3 p;
            p.setInterpolate3(from, to, f);
            h.point = ToGlm(p);
            h.normal = n;
            h.distance = f * length;
            h.collider = c;
        }
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = ColliderOf(r.m_collisionObject);
        const float distance = r.m_hitFraction * length;
        auto [it, fresh] = nearest.try_emplace(c->Internals().serial);
        // A triangle mesh can report several triangles. A farther one is dropped, while a nearer
        // one overwrites the entry in place.
        if (!fresh && it->second.distance <= distance) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        btVector3 p;
        p.setInterpolate3(from, to, r.m_hitFraction);
        it->second.point = ToGlm(p);
        it->second.normal = c->Internals().ExactNormal(ToGlm(p), glm::normalize(ToGlm(n)));
        it->second.distance = distance;
        it->second.collider = c;
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

// Colliders the sphere overlaps at its start are skipped, as rays skip the shapes they start in.
struct ClosestSweep : btCollisionWorld::ClosestConvexResultCallback {
    TriggerQuery triggers;
    const Collider* ignore;
    ClosestSweep(const btVector3& from, const btVector3& to, TriggerQuery t, const Collider* i)
        : ClosestConvexResultCallback(from, to), triggers(t), ignore(i) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(ProxyCollider(proxy), triggers, ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Returning the unchanged closest fraction leaves the search as it was, so an overlap at
        // the start does not hide shapes further along.
        if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// The pair test can also report points that are still a small distance apart. Zero or less is
// needed here, so exact touching counts as an overlap.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    bool found = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 0.0f) found = true;
        return 0;
    }
};

// Just collects the objects, so the costlier pair tests run after the tree query has ended. The
// vector belongs to the caller, who must clear it between queries.
struct Gather : btBroadphaseAabbCallback {
    explicit Gather(std::vector<btCollisionObject*>& into) : found(into) {}
    std::vector<btCollisionObject*>& found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

enum class BoxVerdict { Apart, Overlap, Unsure };

// Two boxes by their separating axes, in a small part of the time the library's pair test (GJK, then EPA
// for every overlapping pair) takes. The library's box is its core (the half extents less the margin)
// grown by a ball of the margin: cores that overlap clearly are met, outer boxes clearly apart are not, and
// the thin band between is left to the library, so the answer is always the library's.
BoxVerdict BoxBox(const btCollisionObject& a, const btCollisionObject& b) {
    // Half width of the band around contact where the quick answer is not relied on. Take two unit
    // cubes with a margin of 0.04, side by side along x: the outer reach is 1 and the core reach
    // 0.92. Centres 1.01 apart give Apart, 0.9 gives Overlap, and 0.98 falls between and gives
    // Unsure.
    constexpr double kTolerance = 1e-3;
    const auto& sa = *static_cast<const btBoxShape*>(a.getCollisionShape());
    const auto& sb = *static_cast<const btBoxShape*>(b.getCollisionShape());
    const btMatrix3x3& ba = a.getWorldTransform().getBasis();
    const btMatrix3x3& bb = b.getWorldTransform().getBasis();
    const btVector3 oa = a.getWorldTransform().getOrigin(), ob = b.getWorldTransform().getOrigin();
    // In a's frame: b's axes (r[i][j] = a's axis i on b's axis j) and the centre of b.
    double r[3][3], abs[3][3], t[3];
    const double d[3] = {double(ob.x()) - oa.x(), double(ob.y()) - oa.y(), double(ob.z()) - oa.z()};
    for (int i = 0; i < 3; ++i) {
        // The basis columns are a's axes, so this projects the offset between the centres on them.
        t[i] = double(ba[0][i]) * d[0] + double(ba[1][i]) * d[1] + double(ba[2][i]) * d[2];
        for (int j = 0; j < 3; ++j) {
            r[i][j] = double(ba[0][i]) * bb[0][j] + double(ba[1][i]) * bb[1][j] + double(ba[2][i]) * bb[2][j];
            abs[i][j] = std::abs(r[i][j]);
        }
    }
    const btVector3 outerA = sa.getHalfExtentsWithMargin(), outerB = sb.getHalfExtentsWithMargin();
    const btVector3 coreA = sa.getHalfExtentsWithoutMargin(), coreB = sb.getHalfExtentsWithoutMargin();
    // Holds until some axis fails to show a clear overlap of the cores. It can be trusted only
    // after all axes have been tried, while a single separating axis settles Apart at once.
    bool coresMeet = true;
    // One axis of the given length: centre distance and the two boxes' reach along it, with the outer and
    // the core half extents. True when the outer boxes are clearly apart along it.
    const auto apart = [&](double length, double centre, auto reach) {
        // An edge axis is a cross product and not of unit length, so distances along it come out
        // multiplied by that length, and the tolerance is scaled to match.
        if (centre - reach(outerA, outerB) > kTolerance * length) return true;
        if (centre - reach(coreA, coreB) > -kTolerance * length) coresMeet = false;
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        const auto alongA = [&](const btVector3& ha, const btVector3& hb) {
            // A box reaches its own half extent along its own axis; the other adds its three half
            // extents, each weighted by how far that edge leans along the axis.
            return ha[i] + hb[0] * abs[i][0] + hb[1] * abs[i][1] + hb[2] * abs[i][2];
        };
        if (apart(1.0, std::abs(t[i]), alongA)) return BoxVerdict::Apart;
        const auto alongB = [&](const btVector3& ha, const btVector3& hb) {
            return hb[i] + ha[0] * abs[0][i] + ha[1] * abs[1][i] + ha[2] * abs[2][i];
        };
        if (apart(1.0, std::abs(t[0] * r[0][i] + t[1] * r[1][i] + t[2] * r[2][i]), alongB))
            return BoxVerdict::Apart;
    }
    // The face axes alone miss boxes that pass each other edge to edge, so the nine products of an
    // edge of a and an edge of b are tried too.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            // The squared length of the cross product of two unit axes, one minus the squared
            // cosine of the angle between them.
            const double square = 1.0 - r[i][j] * r[i][j];
            if (square < 1e-12) continue;  // parallel edges: the face axes decide
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const auto reach = [&](const btVector3& ha, const btVector3& hb) {
                // The axis is perpendicular to both edges that made it, so those two half extents
                // drop out and each box adds two terms.
                return ha[i1] * abs[i2][j] + ha[i2] * abs[i1][j] + hb[j1] * abs[i][j2] + hb[j2] * abs[i][j1];
            };
            if (apart(std::sqrt(square), std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]), reach))
                return BoxVerdict::Apart;
        }
    }
    return coresMeet ? BoxVerdict::Overlap : BoxVerdict::Unsure;
}

bool Overlapping(btCollisionWorld& world, Collider& a, Collider& b) {
    btCollisionObject& oa = a.Internals().object;
    btCollisionObject& ob = b.Internals().object;
    // Both colliders must have a shape by now, which Add ensures. Pairs of boxes that come out
    // Unsure fall through to the library's test, as do all other shapes.
    if (oa.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE &&
        ob.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const BoxVerdict verdict = BoxBox(oa, ob);
        if (verdict != BoxVerdict::Unsure) return verdict == BoxVerdict::Overlap;
    }
    Overlaps cb;
    world.contactPairTest(&oa, &ob, cb);
    return cb.found;
}

using EventList = std::vector<std::pair<Weak<Collider>, Weak<Collider>>>;

// Handlers are free to destroy objects, so events hold weak references that are looked up again
// before each call. Both colliders of a pair hear about it, first then second, unless one of them
// is gone.
void Deliver(const EventList& events, bool enter, std::vector<Weak<Component>>& receivers) {
    for (const auto& [first, second] : events) {
        for (int side = 0; side < 2; ++side) {
            const Weak<Collider>& self = side == 0 ? first : second;
            const Weak<Collider>& other = side == 0 ? second : first;
            if (!self || !other) break;
            // The components are listed before any of them is called, so a handler that adds or
            // removes components does not disturb the iteration.
            receivers.clear();
            self->gameObject()->ForEachComponent<Component>([&](Component* c) { receivers.emplace_back(c); });
            for (const Weak<Component>& receiver : receivers) {
                Component* c = receiver.Get();
                Collider* o = other.Get();
                // Without the other collider there is nothing left to report, so this side ends; a
                // vanished receiver is merely passed over.
                if (!o) break;
                if (!c) continue;
                if (enter)
                    c->OnTriggerEnter(*o);
                else
                    c->OnTriggerExit(*o);
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- membership

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

// Colliders may outlive the world. Clearing world_ keeps their destructors and OnDisable from
// calling into it afterwards.
PhysicsWorld::~PhysicsWorld() {
    for (auto& [serial, c] : impl_->colliders) {
        impl_->world.removeCollisionObject(&c->Internals().object);
        c->Internals().inWorld = false;
        c->world_ = nullptr;
    }
}

// Null when no engine is current.
PhysicsWorld* PhysicsWorld::Active() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->ActiveScene().GetSystem<PhysicsWorld>() : nullptr;
}

std::size_t PhysicsWorld::ColliderCount() const {
    return impl_->colliders.size();
}

void PhysicsWorld::Add(Collider* c) {
    auto& ci = c->Internals();
    if (ci.inWorld) return;
    const ShapePose pose = ci.ComputePose(*c);
    // The shape and pose must be in place before addCollisionObject, since Bullet computes the
    // object's bounding box from them as it joins.
    ci.BuildShape(*c, pose.scale);  // fields set while it was away take effect
    ci.ApplyPose(pose);
    impl_->world.addCollisionObject(&ci.object);
    ci.inWorld = true;
    // Each stay in a world starts at rest: a collider that moved earlier and was then disabled
    // must move again before it can start pairs.
    ci.moved = false;
    impl_->colliders[ci.serial] = c;
    ++impl_->addedSinceRebalance;
    if (ci.upright || !c->isStatic) impl_->movable.push_back(c);
    if (!c->isTrigger) ++impl_->solidChanges;
    c->world_ = this;
}

// Safe to call for a collider that is not in a world, because inWorld is checked first.
void PhysicsWorld::Remove(Collider* c) {
    auto& ci = c->Internals();
    if (!ci.inWorld) return;
    impl_->world.removeCollisionObject(&ci.object);
    ci.inWorld = false;
    c->world_ = nullptr;
    impl_->colliders.erase(ci.serial);
    auto& movable = impl_->movable;
    movable.erase(std::remove(movable.begin(), movable.end(), c), movable.end());
    // Leaving says nothing: pairs it was in are dropped without an exit.
    const auto hasIt = [s = ci.serial](const PairKey& k) { return k.first == s || k.second == s; };
    // A key left behind would make the lookup with at() in PhysicsStep throw, as the serial is no
    // longer in the map.
    std::erase_if(impl_->touching, hasIt);
    std::erase_if(impl_->swept, hasIt);
}

// Rebuilds the shape even at an unchanged scale, because the size fields may differ, whereas Sync
// rebuilds for a new scale alone. The collider must already be in this world.
void PhysicsWorld::Refresh(Collider* c) {
    auto& ci = c->Internals();
    const ShapePose pose = ci.ComputePose(*c);
    ci.BuildShape(*c, pose.scale);
    // Compared before ApplyPose overwrites the stored pose. Resizing without a move leaves the
    // flag as it was.
    if (!(pose == ci.pose)) ci.moved = true;
    ci.ApplyPose(pose);
    impl_->world.updateSingleAabb(&ci.object);
    auto& movable = impl_->movable;
    // isStatic may have been switched since the collider joined, so its place on the list of
    // checked colliders is put right here.
    const bool listed = std::find(movable.begin(), movable.end(), c) != movable.end();
    const bool checked = ci.upright || !c->isStatic;
    if (checked && !listed) movable.push_back(c);
    if (!checked && listed) movable.erase(std::remove(movable.begin(), movable.end(), c), movable.end());
    if (!c->isTrigger) ++impl_->solidChanges;
}

bool PhysicsWorld::Impl::Sync(Collider& c) {
    auto& ci = c.Internals();
    // Unmoved since the last sync: the pose would come out the same again.
    const std::uint64_t version = c.gameObject()->transform().WorldVersion();
    // The center is compared separately because changing that field does not touch the transform's
    // version. A recorded version of 0 means that no sync stands behind the pose, so it is worked
    // out again.
    if (ci.syncedVersion != 0 && version == ci.syncedVersion && c.center == ci.syncedCenter) return false;
    const ShapePose pose = ci.ComputePose(c);
    const bool changed = !(pose == ci.pose);
    if (changed) {
        // The scale is baked into the shape, so a move or turn keeps the shape and a new scale
        // replaces it. That comes before the box update, which measures the shape.
        if (pose.scale != ci.shapeScale) ci.BuildShape(c, pose.scale);
        ci.ApplyPose(pose);
        world.updateSingleAabb(&ci.object);
        ci.moved = true;
        if (!c.isTrigger) ++solidChanges;
    }
    if (pose == pose) {  // a pose with a NaN never compares equal, so it is synced every time as before
        // Written after ApplyPose, which resets it to 0.
        ci.syncedVersion = version;
        ci.syncedCenter = c.center;
    }
    return changed;
}

void PhysicsWorld::SyncTransforms() const {
    Impl& im = *impl_;
    // The count restarts at each sync, rebuilt or not: ten colliders added, a query, and ten more
    // cause no rebuild, while twenty added in one go do.
    if (im.addedSinceRebalance > 0) {
        // Leaves added one by one in level order make a lopsided tree; a few stray ones need no rebuild.
        if (im.addedSinceRebalance >= 16) im.broadphase.Rebalance();
        im.addedSinceRebalance = 0;
    }
    for (Collider* c : im.movable) im.Sync(*c);
}

// ---------------------------------------------------------------- trigger step

void PhysicsWorld::PhysicsStep() {
    Impl& im = *impl_;
    SyncTransforms();

    std::vector<PairKey>& now = im.overlapping;
    now.clear();
    Gather near(im.near);
    for (Collider* d : im.movable) {
        // A watched pair has at least one moving member, so searching around the moving ones finds
        // them all and resting colliders cost no query.
        if (!IsMoving(*d)) continue;
        const auto& di = d->Internals();
        btVector3 lo, hi;
        di.shape->getAabb(di.object.getWorldTransform(), lo, hi);
        near.found.clear();
        im.broadphase.aabbTest(lo, hi, near);
        for (btCollisionObject* o : near.found) {
            Collider* c = ColliderOf(o);
            if (!c || !Watched(*d, *c)) continue;
            // Two moving colliders can each find the other. With serials 3 and 8 the pair is
            // tested while 3 is searching and skipped while 8 is.
            if (IsMoving(*c) && c->Internals().serial < di.serial) continue;  // met from its own side
            if (Overlapping(im.world, *d, *c)) now.push_back(KeyOf(*d, *c));
        }
    }
    // A pair that was swept through counts as overlapping for this step, so it enters even when
    // the two are already apart again, and exits at the next step that finds it neither
    // overlapping nor swept.
    now.insert(now.end(), im.swept.begin(), im.swept.end());
    im.swept.clear();
    // Sorting serves the binary searches below, and removing duplicates keeps a pair that was both
    // swept and overlapping from entering twice.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    const auto in = [](const std::vector<PairKey>& pairs, const PairKey& k) {
        return std::binary_search(pairs.begin(), pairs.end(), k);
    };
    // Handlers may add and remove colliders but never step: the lists are the step's own until it ends.
    EventList exits = std::move(im.exits), enters = std::move(im.enters);
    std::vector<Weak<Component>> receivers = std::move(im.receivers);
    exits.clear();
    enters.clear();
    auto handles = [&im](const PairKey& k) {
        return std::pair<Weak<Collider>, Weak<Collider>>(im.colliders.at(k.first), im.colliders.at(k.second));
    };
    // Differences of the two sorted lists: with pairs P and Q touching before and Q and R now, P
    // exits, R enters and Q stays silent.
    for (const PairKey& k : im.touching)
        if (!in(now, k)) exits.push_back(handles(k));
    for (const PairKey& k : now)
        if (!in(im.touching, k)) enters.push_back(handles(k));
    // Done before delivery, so that a collider removed by a handler is purged from the new record.
    // The old list's storage goes back to overlapping for the next step.
    im.touching.swap(now);

    Deliver(exits, false, receivers);
    Deliver(enters, true, receivers);
    // Emptied and handed back so that the next step reuses their storage and no weak references
    // linger in between.
    exits.clear();
    enters.clear();
    receivers.clear();
    impl_->exits = std::move(exits);
    impl_->enters = std::move(enters);
    impl_->receivers = std::move(receivers);
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, TriggerQuery triggers, const Collider* ignore) const {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
    SyncTransforms();
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    // The direction is brought to unit length first, so its length does not matter and distance is
    // the fraction times reach: 0.25 of a reach of 20 is 5.
    const btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * reach);
    ClosestRay cb(from, to, triggers, ignore);
    impl_->world.rayTest(from, to, cb);
    // The box hit and the library's hit were found separately, and the nearer one wins, the box on
    // a tie. On a miss hit is left untouched.
    if (cb.box && (!cb.hasHit() || cb.boxFraction <= cb.m_closestHitFraction)) {
        btVector3 p;
        p.setInterpolate3(from, to, cb.boxFraction);
        hit.collider = const_cast<Collider*>(cb.box);
        hit.point = ToGlm(p);
        hit.normal = cb.boxNormal;
        hit.distance = cb.boxFraction * reach;
        return true;
    }
    if (!cb.hasHit()) return false;
    hit.collider = ColliderOf(cb.m_collisionObject);
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = hit.collider->Internals().ExactNormal(hit.point, glm::normalize(ToGlm(cb.m_hitNormalWorld)));
    hit.distance = cb.m_closestHitFraction * reach;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, TriggerQuery triggers) const {
    std::vector<RaycastHit> hits;
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return hits;
    SyncTransforms();
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + direction / len * reach);
    EveryRay cb(from, to, reach, triggers);
    impl_->world.rayTest(from, to, cb);
    for (auto& [serial, h] : cb.nearest) hits.push_back(h);
    // The hits arrive in serial order and a stable sort keeps it among equal distances, so the
    // result is the same from run to run.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              float maxDistance, RaycastHit& hit, TriggerQuery triggers,
                              const Collider* ignore) const {
    // Without a positive radius there is no sphere to sweep, and a plain ray gives the answer.
    if (!(radius > 0.0f)) return Raycast(origin, direction, maxDistance, hit, triggers, ignore);
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
    SyncTransforms();
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const glm::vec3 end = origin + direction / len * reach;
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin)),
        to(btQuaternion::getIdentity(), ToBt(end));
    ClosestSweep cb(from.getOrigin(), to.getOrigin(), triggers, ignore);
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit()) return false;
    hit.collider = ColliderOf(cb.m_hitCollisionObject);
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    // The distance travelled by the sphere's centre, not the distance to the contact point: a
    // sphere of radius 0.5 sent straight at a wall 5 away reports about 4.5.
    hit.distance = cb.m_closestHitFraction * reach;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   TriggerQuery triggers) const {
    SyncTransforms();
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe never joins the world and has no user pointer, so it cannot turn up as a result.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    struct Collect : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        TriggerQuery triggers;
        // Keyed by serial, so a mesh touched at several points is listed once and the result comes
        // in creation order.
        std::map<std::uint64_t, Collider*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return QueryAccepts(ProxyCollider(proxy), triggers, nullptr);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            if (cp.getDistance() > 0.0f) return 0;
            // The library may put the probe on either side of the contact, so the other object is
            // picked by comparison.
            const btCollisionObject* other =
                a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
            if (Collider* c = ColliderOf(other)) found[c->Internals().serial] = c;
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.triggers = triggers;
    impl_->world.contactTest(&probe, cb);
    std::vector<Collider*> out;
    for (auto& [serial, c] : cb.found) out.push_back(c);
    return out;
}

}  // namespace engine
