/*
 * Caches local and world matrices in a hash table keyed by transform address. Clear() starts a new
 * frame; until then a transform that moves keeps its old matrices here.
 */
#include "engine/render/TransformCache.h"

#include <functional>

#include "engine/core/Transform.h"

namespace engine {

void TransformCache::Clear() {
    // A new number makes all slots stale at once, without touching them.
    ++frame_;
    used_ = 0;
    if (frame_ == 0) {  // wrapped: every slot must read as empty again
        for (Slot& s : slots_) s.frame = 0;
        frame_ = 1;
    }
}

TransformCache::Slot& TransformCache::Find(const Transform* t) {
    // At most half the slots are used, so probing always reaches a free one.
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = std::hash<const Transform*>()(t) * 0x9E3779B97F4A7C15ull >> 20 & mask;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.frame != frame_) {
            s.key = t;
            s.frame = frame_;
            s.hasWorld = false;
            s.local = t->LocalMatrix();
            ++used_;
            return s;
        }
        if (s.key == t) return s;
    }
}

void TransformCache::Grow() {
    std::vector<Slot> old = std::move(slots_);
    // Sizes stay powers of two, which the mask depends on.
    slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
    used_ = 0;
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.frame != frame_) continue;
        std::size_t i = std::hash<const Transform*>()(s.key) * 0x9E3779B97F4A7C15ull >> 20 & mask;
        while (slots_[i].frame == frame_) i = (i + 1) & mask;
        slots_[i] = s;
        ++used_;
    }
}

// The returned reference lasts only until a later call grows the table, so copy the matrix to keep
// it.
const glm::mat4& TransformCache::LocalToWorld(const Transform& t) {
    Slot* slot = &Find(&t);
    if (slot->hasWorld) return slot->world;
    // Leaf first, each parent's matrix on the left, as Transform::LocalToWorld multiplies.
    glm::mat4 m = slot->local;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) m = Find(p).local * m;
    slot = &Find(&t);  // the table may have grown meanwhile
    slot->world = m;
    slot->hasWorld = true;
    return slot->world;
}

}  // namespace engine
