#pragma once

// The collision library's tree of bounding boxes, answering the casts and box queries near the last ones
// from a short list instead of a walk of the whole tree.

#include <cstddef>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace engine {

// Keeps the leaves that meet a neighbourhood of the recent queries, in the order a walk of the tree visits
// them. A query inside the neighbourhood tests only those leaves, with the tree's own test on the same
// numbers, so its callback sees the very leaves in the very order the walk would give: a leaf passes the
// walk exactly when its own box does, because every box of the tree holds its children's. A leaf the tree
// moves keeps the order of the others (the tree takes it out and puts it back elsewhere), so only that leaf
// is placed again; anything else that reshapes the tree empties the list.
class NearBroadphase : public btDbvtBroadphase {
public:
    explicit NearBroadphase(btOverlappingPairCache* pairs) : btDbvtBroadphase(pairs) {}

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    // Rebuilds the tree for fast walks (after many leaves were added one by one).
    void Rebalance();

    // Checking (also on while CUPCAKE_CHECK_BROADPHASE is set, which aborts at a difference): every query
    // served from the list also walks the whole tree, and the two must meet the same leaves in the same order.
    static void SetChecking(bool on);
    static std::size_t Mismatches();

private:
    void Forget() { near_.clear(), known_ = false; }
    // Whether the list serves a query reaching over lo..hi; gathers a new neighbourhood when it cannot.
    bool Serves(const btVector3& lo, const btVector3& hi);
    void Place(const btDbvtNode* leaf);

    std::vector<const btDbvtNode*> near_;  // in the walk's order
    std::vector<const btDbvtNode*> met_, stack_;
    int depth_ = 0;  // a query asked from inside another's callback walks the tree
    btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};  // the neighbourhood
    bool known_ = false;
};

}  // namespace engine
