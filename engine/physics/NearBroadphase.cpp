/*
 * Serves ray and box queries that fall close to earlier ones from a cached, ordered list of tree
 * leaves. A query first asks Serves, which either finds the cached region wide enough, gathers a
 * new one, or declines and leaves the query to Bullet's own walk. The query then filters the list
 * into met_ and runs the callbacks afterwards. The list holds raw node pointers, so the overrides
 * that change the tree drop it through Forget, except setAabb, which can repair the place of a
 * single moved leaf.
 */
#include "engine/physics/NearBroadphase.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// How far past a query the neighbourhood gathered for it reaches, and the most a query may span for one to
// be gathered at all (a ray across the level walks the tree as before).
constexpr btScalar kReach = 4.0f;
// Compared with the query's span on each axis separately, before any slack or reach is added.
constexpr btScalar kLargestQuery = 40.0f;

// Set here from the environment at start-up and switched by SetChecking later. Compare asks the
// environment again, so checking turned on by code alone counts and prints differences without
// aborting.
std::atomic<bool> checking{std::getenv("CUPCAKE_CHECK_BROADPHASE") != nullptr};
std::atomic<std::size_t> mismatches{0};

bool Finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// Whether leaf a comes before leaf b in a walk of the tree, which takes a node's second child first.
bool Before(const btDbvtNode* a, const btDbvtNode* b) {
    // A leaf does not come before itself; lower_bound in Place needs such a strict order.
    if (a == b) return false;
    // Both are raised to equal depth and then climb together until they share a parent, where the
    // child slot decides. If the root holds leaf A in slot 0 and a node with B and C in slot 1,
    // Before(B, A) raises B to that node and returns true. Both arguments must be leaves of one
    // tree.
    int da = 0, db = 0;
    for (const btDbvtNode* n = a; n->parent; n = n->parent) ++da;
    for (const btDbvtNode* n = b; n->parent; n = n->parent) ++db;
    for (; da > db; --da) a = a->parent;
    for (; db > da; --db) b = b->parent;
    while (a->parent != b->parent) a = a->parent, b = b->parent;
    return a->parent->childs[1] == a;
}

btBroadphaseProxy* ProxyOf(const btDbvtNode* leaf) {
    return static_cast<btBroadphaseProxy*>(leaf->data);
}

// Stands in for the caller's callback during a check: it takes over the inverse direction, signs
// and length limit that the tree's ray test reads, and notes the proxies without acting on them.
struct RecordRay : btBroadphaseRayCallback {
    explicit RecordRay(const btBroadphaseRayCallback& like) {
        m_rayDirectionInverse = like.m_rayDirectionInverse;
        for (int i = 0; i < 3; ++i) m_signs[i] = like.m_signs[i];
        m_lambda_max = like.m_lambda_max;
    }
    std::vector<const btBroadphaseProxy*> seen;
    bool process(const btBroadphaseProxy* proxy) override {
        seen.push_back(proxy);
        return true;
    }
};

struct RecordBox : btBroadphaseAabbCallback {
    std::vector<const btBroadphaseProxy*> seen;
    bool process(const btBroadphaseProxy* proxy) override {
        seen.push_back(proxy);
        return true;
    }
};

void Compare(const std::vector<const btBroadphaseProxy*>& walked, const std::vector<const btDbvtNode*>& met,
             const char* what) {
    std::vector<const btBroadphaseProxy*> near;
    for (const btDbvtNode* leaf : met) near.push_back(ProxyOf(leaf));
    // Vector equality covers order as well as content, so the same leaves met in a different order
    // count as a mismatch.
    if (walked == near) return;
    ++mismatches;
    std::fprintf(stderr, "NearBroadphase: %s met %zu leaves from the list, %zu walking the tree\n", what,
                 near.size(), walked.size());
    if (std::getenv("CUPCAKE_CHECK_BROADPHASE")) std::abort();
}

}  // namespace

void NearBroadphase::SetChecking(bool on) {
    checking = on;
}

std::size_t NearBroadphase::Mismatches() {
    return mismatches;
}

btBroadphaseProxy* NearBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                               void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                               btDispatcher* dispatcher) {
    Forget();
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
}

void NearBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // The base call frees the leaf, and a list that still held it would be left with a dangling
    // pointer.
    Forget();
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void NearBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    Forget();
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void NearBroadphase::Rebalance() {
    // optimize() rebuilds the tree's inner nodes, which can change the order in which the leaves
    // are visited.
    Forget();
    optimize();
}

void NearBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* dispatcher) {
    auto* p = static_cast<btDbvtProxy*>(proxy);
    const btDbvtNode* leaf = p->leaf;
    const bool fixedSet = p->stage == STAGECOUNT;
    // Copied before the base call, which rewrites the leaf's volume in place; the comparison below
    // needs the old bounds.
    const btVector3 mi = leaf->volume.Mins(), mx = leaf->volume.Maxs();
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    if (!known_) return;
    // A proxy from the fixed set gets a new leaf in the other tree, and the list covers the first
    // tree alone, so neither case can be repaired leaf by leaf.
    if (fixedSet || p->leaf != leaf || m_sets[1].m_root) return Forget();
    const btVector3& nmi = leaf->volume.Mins();
    const btVector3& nmx = leaf->volume.Maxs();
    // A box still inside its leaf leaves the tree as it was; one outside it is taken out and put back.
    if (nmi.x() == mi.x() && nmi.y() == mi.y() && nmi.z() == mi.z() && nmx.x() == mx.x() && nmx.y() == mx.y() &&
        nmx.z() == mx.z())
        return;
    // A linear search, because the leaf already sits elsewhere in the tree and a search by walk
    // order would look in the wrong place. It has to come out before Place, whose binary search
    // relies on the rest being in order.
    if (const auto it = std::find(near_.begin(), near_.end(), leaf); it != near_.end()) near_.erase(it);
    Place(leaf);
}

void NearBroadphase::Place(const btDbvtNode* leaf) {
    // A leaf that moved out of the neighbourhood stays off the list, and one that moved in joins
    // it.
    if (!Intersect(leaf->volume, btDbvtVolume::FromMM(lo_, hi_))) return;
    near_.insert(std::lower_bound(near_.begin(), near_.end(), leaf, Before), leaf);
}

// On true, near_ holds each leaf that can meet the query; on false the caller must walk the tree.
bool NearBroadphase::Serves(const btVector3& lo, const btVector3& hi) {
    if (m_sets[1].m_root) {
        Forget();
        return false;
    }
    if (!Finite(lo) || !Finite(hi)) return false;
    const btVector3 span = hi - lo;
    if (span.x() > kLargestQuery || span.y() > kLargestQuery || span.z() > kLargestQuery) return false;
    // A little wider than asked: the tree's test rounds, and a leaf it passes must be on the list.
    const btScalar size = std::max({std::abs(lo.x()), std::abs(lo.y()), std::abs(lo.z()), std::abs(hi.x()),
                                    std::abs(hi.y()), std::abs(hi.z())});
    // Grows with the coordinates because float rounding does: 0.05 near the origin, 0.15 at 1000.
    const btScalar slack = 0.05f + 1e-4f * size;
    const btVector3 wideLo = lo - btVector3(slack, slack, slack), wideHi = hi + btVector3(slack, slack, slack);
    // For a box from 0 to 2 on each axis the region kept is about -4.05 to 6.05. A later box from
    // 3 to 5 fits and reuses the list, while one from 5 to 7 reaches past it and gathers anew.
    if (known_ && lo_.x() <= wideLo.x() && lo_.y() <= wideLo.y() && lo_.z() <= wideLo.z() &&
        hi_.x() >= wideHi.x() && hi_.y() >= wideHi.y() && hi_.z() >= wideHi.z())
        return true;
    lo_ = wideLo - btVector3(kReach, kReach, kReach);
    hi_ = wideHi + btVector3(kReach, kReach, kReach);
    near_.clear();
    known_ = true;
    const btDbvtVolume around = btDbvtVolume::FromMM(lo_, hi_);
    std::vector<const btDbvtNode*>& stack = stack_;
    stack.clear();
    if (m_sets[0].m_root) stack.push_back(m_sets[0].m_root);
    while (!stack.empty()) {
        const btDbvtNode* n = stack.back();
        stack.pop_back();
        if (!Intersect(n->volume, around)) continue;
        if (n->isinternal()) {
            // Pushed first and so popped last: the second child is visited first, the order that
            // Before assumes.
            stack.push_back(n->childs[0]);
            stack.push_back(n->childs[1]);
        } else {
            near_.push_back(n);
        }
    }
    return true;
}

void NearBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                             const btVector3& aabbMin, const btVector3& aabbMax) {
    // The box around the whole segment, widened by the swept shape's own box when it is passed on
    // to Serves.
    btVector3 lo = rayFrom, hi = rayFrom;
    lo.setMin(rayTo);
    hi.setMax(rayTo);
    if (depth_ > 0 || !Finite(rayCallback.m_rayDirectionInverse) || !std::isfinite(rayCallback.m_lambda_max) ||
        !Serves(lo + aabbMin, hi + aabbMax))
        return btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    // The leaves first, then the callbacks, so that nothing a callback does can disturb the walk.
    std::vector<const btDbvtNode*>& met = met_;
    met.clear();
    for (const btDbvtNode* leaf : near_) {
        btVector3 bounds[2];
        // Growing the leaf by the swept box lets the cast be tested as a plain ray. A box from
        // -0.5 to 0.5 adds 0.5 on both sides.
        bounds[0] = leaf->volume.Mins() - aabbMax;
        bounds[1] = leaf->volume.Maxs() - aabbMin;
        btScalar tmin = 1.f, lambdaMin = 0.f;
        if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, tmin, lambdaMin,
                       rayCallback.m_lambda_max))
            met.push_back(leaf);
    }
    if (checking) {
        RecordRay walk(rayCallback);
        // The qualified call goes straight to the tree's walk. It happens before the real
        // callbacks, which could change the ray's length limit or the world.
        btDbvtBroadphase::rayTest(rayFrom, rayTo, walk, aabbMin, aabbMax);
        Compare(walk.seen, met, "a cast");
    }
    // While this is above zero, a query made by a callback walks the tree and leaves met_ and
    // near_ alone, which this loop is still using.
    ++depth_;
    for (const btDbvtNode* leaf : met) rayCallback.process(ProxyOf(leaf));
    --depth_;
}

void NearBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
    // The same path as rayTest, with a plain box overlap in place of the ray test.
    if (depth_ > 0 || !Serves(aabbMin, aabbMax)) return btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
    std::vector<const btDbvtNode*>& met = met_;
    met.clear();
    for (const btDbvtNode* leaf : near_)
        if (Intersect(leaf->volume, bounds)) met.push_back(leaf);
    if (checking) {
        RecordBox walk;
        btDbvtBroadphase::aabbTest(aabbMin, aabbMax, walk);
        Compare(walk.seen, met, "a box");
    }
    ++depth_;
    for (const btDbvtNode* leaf : met) callback.process(ProxyOf(leaf));
    --depth_;
}

}  // namespace engine
