/*
 * Keeps an object's local pose and its place in the hierarchy, and derives world values by walking
 * up the parents. Matrices are cached and rebuilt on demand by comparing change stamps, so a moved
 * parent need not notify its descendants. World setters convert into the parent's space and go
 * through the local setters.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/GameObject.h"

namespace engine {

const glm::mat4& Transform::LocalMatrix() const {
    if (localAt_ != changed_) {
        // Composed so that a point is scaled first, then rotated, then moved.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
        m *= glm::mat4_cast(localRotation_);
        local_ = glm::scale(m, localScale_);
        localAt_ = changed_;
    }
    return local_;
}

std::uint64_t Transform::WorldVersion() const {
    // The newest stamp from here to the root: with 5 here and 9 on the parent it is 9, so a world
    // matrix cached at 7 is rebuilt.
    std::uint64_t newest = changed_;
    for (const Transform* p = parent_; p; p = p->parent_) newest = std::max(newest, p->changed_);
    return newest;
}

const glm::mat4& Transform::LocalToWorld() const {
    if (WorldVersion() <= worldAt_) return world_;
    // Leaf first, each parent's matrix on the left: a parent's own world matrix would round differently.
    glm::mat4 m = LocalMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    world_ = m;
    worldAt_ = clock_;
    return world_;
}

glm::vec3 Transform::Position() const {
    if (!parent_) return localPosition_;
    // Uses the parent's matrix, since an object's own rotation and scale do not move its origin.
    return glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

glm::quat Transform::Rotation() const {
    glm::quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(const glm::quat& world) {
    // Rotation multiplies parents on the left, so the parent's inverse on the left cancels them.
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
}

glm::vec3 Transform::LossyScale() const {
    // A plain product per axis that ignores the rotations between levels.
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocal() * glm::vec4(p, 1.0f));
}

void Transform::Detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    Touch();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Parenting to itself or to a descendant would close a loop, and the walks up the parents
    // would not end.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // World pose and activity depend on the old parent, so they are read before Detach.
    const glm::vec3 pos = Position();
    const glm::quat rot = Rotation();
    const glm::vec3 scale = LossyScale();
    GameObject* go = gameObject_;
    const bool wasActive = go->ActiveInHierarchy();
    Detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // The new chain may hold only old stamps, so this object's own must change for the cached
    // world matrix to be rebuilt.
    Touch();
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        const glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent of scale 2 becomes local scale 3.
        SetLocalScale(scale / ps);
    }
    go->OnParentChanged(wasActive);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped to the size without this child: moving A of A B C to 2 or beyond puts it last.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Starts at this object, so it counts as its own child; a null ancestor gives false.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    // An empty path returns this object. Only the first child of a matching name is followed, with
    // no return to a later namesake when the rest of the path fails below it.
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject_->name == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // Turns about z first, then x, then y; ToEuler extracts in the matching order.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    // Report angles in [0, 360) as the editor shows them.
    for (int i = 0; i < 3; ++i) {
        // -90 becomes 270. A tiny negative such as -0.0001 would show as 359.9999, so the next
        // step snaps it to 0.
        if (d[i] < 0.0f) d[i] += 360.0f;
        if (d[i] >= 359.9995f) d[i] = 0.0f;
    }
    return d;
}

}  // namespace engine
