#include <functional>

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
