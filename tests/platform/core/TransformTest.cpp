#include <cstring>
#include <functional>
#include <iterator>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

class TransformTest : public testing_support::EngineTest {
protected:
    // A child one unit along its parent's x, scaled (2, 3, 1), under a parent at (10, 0, 0)
    // turned 90 degrees about z: its own x points along the world's y, at (10, 1, 0).
    Transform* Child() {
        GameObject* parent = GameObject::Create("parent");
        parent->transform()->SetPosition({10, 0, 0});
        parent->transform()->SetRotation(Quat::Euler(0, 0, 90));
        GameObject* child = GameObject::Create("child", parent->transform());
        child->transform()->SetLocalPosition({1, 0, 0});
        child->transform()->SetLocalScale({2, 3, 1});
        return child->transform();
    }
};

}  // namespace

TEST_F(TransformTest, ConversionsAndMovesFollowTheWholeChainOfParents) {
    struct Case {
        const char* name;
        std::function<Vec3(Transform&)> result;
        Vec3 expected;
    };
    const Case cases[] = {
        // Points take scale, turn and place; vectors scale and turn; directions only turn.
        {"point",
         [](Transform& t) {
             return t.TransformPoint({1, 1, 0});
         },
         {7, 3, 0}},
        {"point back",
         [](Transform& t) {
             return t.InverseTransformPoint({7, 3, 0});
         },
         {1, 1, 0}},
        {"vector",
         [](Transform& t) {
             return t.TransformVector({1, 1, 0});
         },
         {-3, 2, 0}},
        {"vector back",
         [](Transform& t) {
             return t.InverseTransformVector({-3, 2, 0});
         },
         {1, 1, 0}},
        {"direction",
         [](Transform& t) {
             return t.TransformDirection({1, 1, 0});
         },
         {-1, 1, 0}},
        {"direction back",
         [](Transform& t) {
             return t.InverseTransformDirection({-1, 1, 0});
         },
         {1, 1, 0}},
        // Translating along its own axes turns the step but does not scale it.
        {"translate along own x",
         [](Transform& t) {
             t.Translate({1, 0, 0});
             return t.position();
         },
         {10, 2, 0}},
        {"translate along world x",
         [](Transform& t) {
             t.Translate({1, 0, 0}, true);
             return t.position();
         },
         {11, 1, 0}},
        // A turn about its own x comes before the parent's turn; about the world's x, after.
        {"rotate about own x",
         [](Transform& t) {
             t.Rotate({90, 0, 0});
             return t.up();
         },
         {0, 0, 1}},
        {"rotate about world x",
         [](Transform& t) {
             t.Rotate({90, 0, 0}, true);
             return t.up();
         },
         {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = Child();
        Vec3 got = c.result(*t);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
        Object::DestroyImmediate(t->parent()->gameObject());
    }
}

TEST_F(TransformTest, TheKeptInverseFollowsEveryChangeAboveAndAtTheTransform) {
    Transform* child = Child();
    Transform* parent = child->parent();
    GameObject* top = GameObject::Create("top");
    parent->SetParent(top->transform());
    // Each change: the inverse read through the transform is the fresh matrix's, bit for bit.
    const std::function<void()> changes[] = {
        [] {},
        [&] {
            child->SetLocalPosition({2, 0, 1});
        },
        [&] {
            parent->SetLocalScale({1, 2, 0.5f});
        },
        [&] {
            top->transform()->SetPosition({-3, 4, 5});
        },
        [&] { top->transform()->SetRotation(Quat::Euler(10, 20, 30)); },
        [&] { child->SetParent(top->transform()); },
        [&] { child->SetRotation(Quat::Euler(0, 45, 0)); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        // Read first, so that a change has a kept inverse to make stale.
        (void)child->InverseTransformPoint({0, 0, 0});
        changes[i]();
        for (Transform* t : {child, parent, top->transform()}) {
            const Mat4 fresh = t->localToWorldMatrix().Inverse();
            EXPECT_EQ(std::memcmp(t->worldToLocalMatrix().m, fresh.m, sizeof fresh.m), 0);
            const Vec3 p{1.5f, -2, 7};
            const Vec3 expected = fresh.MultiplyPoint3x4(p);
            const Vec3 got = t->InverseTransformPoint(p);
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
        }
        // Placing a child in world space goes through its parent's inverse.
        child->SetPosition({1, 2, 3});
        EXPECT_NEAR((child->position() - Vec3{1, 2, 3}).Length(), 0, 1e-4f);
    }
}
