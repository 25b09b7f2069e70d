#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Position, rotation and scale of an object relative to its parent. The world is left-handed as the
// levels are laid out: x to the right, y up, z into the screen. Euler angles are in degrees and apply
// z, then x, then y.
class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) { Touch(); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }

    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { Set(localPosition_, p); }
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { Set(localRotation_, q); }
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { Set(localScale_, s); }
    void SetLocalScale(float s) { Set(localScale_, glm::vec3(s)); }
    glm::vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
    glm::vec3 LossyScale() const;

    const glm::mat4& LocalMatrix() const;
    // Kept from the last call until this transform or an ancestor changes: the very products a walk
    // up the parents makes, so nothing downstream can tell.
    const glm::mat4& LocalToWorld() const;
    // Differs whenever this transform's world pose may have changed since it was last read (this
    // transform or an ancestor moved, or the chain of parents changed).
    std::uint64_t WorldVersion() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
    void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }

    Transform* Parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform* ancestor) const;
    // Finds a descendant by a path of child names ("HUD/FillJump"), inactive children included.
    Transform* Find(std::string_view path) const;

    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    void Detach();
    void Touch() { changed_ = ++clock_; }
    // The same bits again change nothing that is worked out from them (many scripts set a value every frame).
    template <typename V>
    void Set(V& field, const V& value) {
        if (std::memcmp(&field, &value, sizeof value) == 0) return;
        field = value;
        Touch();
    }

    // One clock a thread: each engine keeps its objects on its own thread (the replay checker runs several).
    static inline thread_local std::uint64_t clock_ = 0;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t changed_ = 0;  // the clock at the last change of the local values or the parent
    mutable std::uint64_t localAt_ = 0, worldAt_ = 0;  // the change and the clock the caches were made at
    mutable glm::mat4 local_{1.0f}, world_{1.0f};
};

}  // namespace engine
