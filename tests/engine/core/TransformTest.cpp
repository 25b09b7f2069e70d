#include <cstring>
#include <functional>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// The world matrix worked out afresh from the local values, leaf first, as a walk up the parents does.
glm::mat4 Walked(const Transform& t) {
    auto local = [](const Transform& x) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), x.LocalPosition());
        m *= glm::mat4_cast(x.LocalRotation());
        return glm::scale(m, x.LocalScale());
    };
    glm::mat4 m = local(t);
    for (const Transform* p = t.Parent(); p; p = p->Parent()) m = local(*p) * m;
    return m;
}

bool SameBits(const glm::mat4& a, const glm::mat4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// A kept world matrix must follow every change above it, and be bit for bit what a fresh walk gives.
TEST(TransformTest, KeptWorldMatrixFollowsEveryChangeAboveIt) {
    Engine engine;
    Scene& scene = engine.ActiveScene();
    GameObject* grand = scene.CreateObject("Grand");
    GameObject* parent = scene.CreateObject("Parent", grand);
    GameObject* child = scene.CreateObject("Child", parent);
    GameObject* other = scene.CreateObject("Other");
    Transform& g = grand->transform();
    Transform& p = parent->transform();
    Transform& c = child->transform();
    p.SetLocalPosition({0.3f, 1.7f, -2.1f});
    p.SetLocalEulerAngles({10.0f, 33.0f, 5.0f});
    c.SetLocalPosition({1.1f, 0.0f, 0.45f});
    other->transform().SetLocalPosition({-4.0f, 2.0f, 1.0f});

    const std::vector<std::function<void()>> changes = {
        [&] { g.SetLocalPosition({2.0f, -1.0f, 0.5f}); },
        [&] { g.SetLocalEulerAngles({0.0f, 90.0f, 12.5f}); },
        [&] { g.SetLocalScale(1.7f); },
        [&] { g.SetLocalScale({0.5f, 2.0f, 1.25f}); },
        [&] { g.SetPosition({7.0f, 0.1f, -3.3f}); },
        [&] { g.SetRotation(Transform::FromEuler({45.0f, 0.0f, 0.0f})); },
        [&] { g.Translate({0.25f, 0.0f, 0.0f}); },
        [&] { p.SetParent(&other->transform()); },        // a new grandparent, world pose kept
        [&] { other->transform().SetLocalPosition({1.0f, 1.0f, 1.0f}); },
        [&] { p.SetParent(&g, false); },                   // back, local values kept
        [&] { p.SetParent(nullptr); },                     // no grandparent at all
        [&] { p.SetParent(&g); },
        [&] { c.SetLocalRotation(Transform::FromEuler({0.0f, 0.0f, 30.0f})); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        (void)c.LocalToWorld();  // kept before the change
        const std::uint64_t before = c.WorldVersion();
        changes[i]();
        EXPECT_NE(c.WorldVersion(), before) << "change " << i;
        EXPECT_TRUE(SameBits(c.LocalToWorld(), Walked(c))) << "change " << i;
        EXPECT_TRUE(SameBits(p.LocalToWorld(), Walked(p))) << "change " << i;
        const glm::vec3 expected(Walked(p) * glm::vec4(c.LocalPosition(), 1.0f));
        EXPECT_EQ(c.Position(), expected) << "change " << i;
    }
    // Nothing changed: the same version, the same matrix.
    const std::uint64_t still = c.WorldVersion();
    EXPECT_TRUE(SameBits(c.LocalToWorld(), Walked(c)));
    EXPECT_EQ(c.WorldVersion(), still);
}
