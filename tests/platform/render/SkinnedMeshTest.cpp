/*
 * Checks how a skinned mesh renderer deforms its mesh, first by blend shape weights and then by
 * bones. Each test gives the renderer a three-vertex mesh, changes weights or transforms, and
 * reads the vertices back from the deformed copy. Expected positions are small enough to work out
 * by hand.
 */
#include <gtest/gtest.h>

#include "platform/render/SkinnedMeshRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SkinnedMeshTest : public testing_support::EngineTest {
protected:
    SkinnedMeshRenderer* Make() {
        auto mesh = std::make_shared<Mesh>("Face");
        mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
        mesh->SetTriangles({0, 2, 1});
        mesh->RecalculateNormals();
        // The two shapes move different vertices along different axes: Smile raises vertex 0 by 1
        // in y, Wide shifts vertex 1 by 2 in x. Each weight can thus be checked by itself.
        mesh->AddBlendShape("Smile", {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}});
        mesh->AddBlendShape("Wide", {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}});
        auto* r = GameObject::Create("Face")->AddComponent<SkinnedMeshRenderer>();
        r->SetSharedMesh(mesh);
        return r;
    }
};

TEST_F(SkinnedMeshTest, WeightsActLinearlyAndAreNeverClamped) {
    SkinnedMeshRenderer* r = Make();
    ASSERT_EQ(r->blendShapeCount(), 2);
    EXPECT_EQ(r->sharedMesh()->GetBlendShapeName(1), "Wide");
    struct Case {
        float smile, wide;
        Vec3 v0, v1;
    };
    // A weight of 100 applies a shape's offset once. For {250, 100}, vertex 0 gets y = 2.5 * 1 =
    // 2.5 and vertex 1 gets x = 1 + 1 * 2 = 3; negative weights push the other way.
    const Case cases[] = {{100, 0, {0, 1, 0}, {1, 0, 0}},      {50, 0, {0, 0.5f, 0}, {1, 0, 0}},
                          {-180, 0, {0, -1.8f, 0}, {1, 0, 0}}, {250, 100, {0, 2.5f, 0}, {3, 0, 0}},
                          {-500, 300, {0, -5, 0}, {7, 0, 0}},  {0, 0, {0, 0, 0}, {1, 0, 0}}};
    for (const Case& c : cases) {
        r->SetBlendShapeWeight(0, c.smile);
        r->SetBlendShapeWeight(1, c.wide);
        EXPECT_EQ(r->GetBlendShapeWeight(0), c.smile);
        const Mesh* m = r->deformedMesh();
        EXPECT_NEAR(m->vertices()[0].y, c.v0.y, 1e-5f) << c.smile;
        EXPECT_NEAR(m->vertices()[1].x, c.v1.x, 1e-5f) << c.wide;
    }
    EXPECT_EQ(r->sharedMesh()->vertices()[0], Vec3(0, 0, 0));  // the shared mesh is never changed
}

TEST_F(SkinnedMeshTest, UnknownShapesWarnAndReadZero) {
    SkinnedMeshRenderer* r = Make();
    r->SetBlendShapeWeight(5, 100);
    r->SetBlendShapeWeight(-1, 100);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "no blend shape"), 2);
    EXPECT_EQ(r->GetBlendShapeWeight(5), 0);
}

TEST_F(SkinnedMeshTest, BonesCarryTheirVertices) {
    auto mesh = std::make_shared<Mesh>("Arm");
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    BoneWeight root, tip;
    // The bone index of root stays at its default, which must mean bone 0 for vertices 0 and 2 to
    // follow b0.
    root.weight = {1, 0, 0, 0};
    tip.boneIndex = {1, 0, 0, 0};
    tip.weight = {1, 0, 0, 0};
    mesh->SetBoneWeights({root, tip, root});
    // A bind pose takes a vertex from mesh space into its bone's space. Vertex 1 at y = 1 becomes
    // y = 0 there, and the bone's own height of 1 puts it back, so the rest pose leaves the mesh
    // unchanged.
    mesh->SetBindposes(
        {math::Mat4::Identity(), math::Mat4::Translation({0, -1, 0})});  // bone 1 rests at y = 1
    GameObject* body = GameObject::Create("Body");
    GameObject* b0 = GameObject::Create("Root", body->transform());
    GameObject* b1 = GameObject::Create("Tip", b0->transform());
    b1->transform()->SetLocalPosition({0, 1, 0});
    auto* r = body->AddComponent<SkinnedMeshRenderer>();
    r->SetSharedMesh(mesh);
    r->bones = {b0->transform(), b1->transform()};
    EXPECT_NEAR(r->deformedMesh()->vertices()[1].y, 1, 1e-5f);  // at rest
    b1->transform()->SetLocalPosition({2, 1, 0});
    Frames(1);
    EXPECT_NEAR(r->deformedMesh()->vertices()[1].x, 2, 1e-5f);
    EXPECT_NEAR(r->deformedMesh()->vertices()[0].x, 0, 1e-5f);
    // Both bones are descendants of the body and move with it. No frame runs before the next
    // reads, so the new pose must show at once.
    body->transform()->SetPosition({0, 0, 5});
    EXPECT_NEAR(r->deformedMesh()->vertices()[2].z, 5,
                1e-5f);  // bone-skinned meshes are in world space
    EXPECT_NEAR(r->bounds().center.z, 5, 1e-4f);
}

}  // namespace
