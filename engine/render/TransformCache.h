#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Transform;

// The matrices of the transforms a frame's list meets, each worked out once however many objects share
// it as an ancestor and however many cameras draw it: the very products Transform::LocalToWorld makes,
// in its order. An open-addressed table that keeps its memory from frame to frame.
class TransformCache {
public:
    void Clear();
    const glm::mat4& LocalToWorld(const Transform& t);

private:
    struct Slot {
        const Transform* key = nullptr;
        std::uint32_t frame = 0;  // the slot holds this frame's entry when it matches frame_
        bool hasWorld = false;
        glm::mat4 local{1.0f}, world{1.0f};
    };
    Slot& Find(const Transform* t);
    void Grow();
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    std::uint32_t frame_ = 1;
};

}  // namespace engine
