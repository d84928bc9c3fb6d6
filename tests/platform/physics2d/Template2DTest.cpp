/*
 * Builds a gate with a body, a trigger box and a concave post from JSON, then checks it as an
 * instance of the template and as a copy of that instance. Both must have a simulated body of
 * their own with the child colliders attached to it, while the prototype inside the template stays
 * out of the world.
 */
#include <nlohmann/json.hpp>

#include "Physics2DFixture.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

using namespace physics2d_test;

namespace {
class Template2DTest : public Physics2DTest {};
}  // namespace

TEST_F(Template2DTest, BodiesAndCollidersComeFromTemplatesAndTheirCopies) {
    auto gimmick = engine::ObjectTemplate::FromJson(engine::Json::parse(R"({
        "name": "Gate",
        "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 3}],
        "children": [
            {"name": "Area", "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 1]}]},
            {"name": "Post", "position": [1.5, 0, 0],
             "components": [{"type": "PolygonCollider2D", "offset": [0, 0.5],
                             "paths": [[[0, 0], [0.2, 0], [0.2, 1], [0.1, 0.5], [0, 1]]]}]}
        ]})"),
                                                    "gate.json");
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0) << log_.Dump();
    const GameObject& prototype = gimmick->root();
    EXPECT_FALSE(prototype.GetComponent<engine::Rigidbody2D>()->isSimulated())
        << "templates never run";

    GameObject* first = engine::Instantiate(*gimmick);
    // Copied from the live object and not from the template, so it covers the other way of making
    // one.
    GameObject* second = engine::Instantiate(*first);
    second->transform()->SetPosition({10, 0, 0});
    for (GameObject* gate : {first, second}) {
        auto* rb = gate->GetComponent<engine::Rigidbody2D>();
        ASSERT_TRUE(rb->isSimulated());
        EXPECT_TRUE(rb->isKinematic());
        EXPECT_EQ(rb->mass(), 3);
        auto* area =
            gate->transform()->Find("Area")->gameObject()->GetComponent<engine::BoxCollider2D>();
        auto* post = gate->transform()
                         ->Find("Post")
                         ->gameObject()
                         ->GetComponent<engine::PolygonCollider2D>();
        EXPECT_TRUE(area->isTrigger());
        // Neither child has a body of its own, so their colliders belong to the one on the gate.
        EXPECT_EQ(area->attachedRigidbody(), rb);
        EXPECT_EQ(post->attachedRigidbody(), rb);
        EXPECT_GE(post->shapeCount(), 2) << "the concave post is split";
    }
    Steps(1);
    auto* post =
        second->transform()->Find("Post")->gameObject()->GetComponent<engine::PolygonCollider2D>();
    // The post starts at x = 10 + 1.5 and y = 0.5, so this point is (0.05, 0.1) within its
    // outline, below the notch.
    EXPECT_TRUE(post->OverlapPoint({11.55f, 0.6f}));
    EXPECT_FALSE(post->OverlapPoint({1.55f, 0.6f})) << "the copy moved; the first did not";
    // One body for each gate; the prototype and the child colliders add none.
    EXPECT_EQ(World().bodyCount(), 2u);
}
