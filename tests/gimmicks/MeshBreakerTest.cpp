/*
 * Breaks a box into pieces and checks their number, shape, materials and physics parts, first
 * straight after the call and again one frame later. The boxes and their pieces live under one
 * parent object, which is how the tests find the pieces again. A replaced target lingers until the
 * next frame, so the search leaves out objects that are being destroyed. The parameterised test
 * covers cut depth with the target kept or replaced; a plain one covers unusable input.
 */
#include <gtest/gtest.h>

#include "gimmicks/MeshBreaker.h"
#include "platform/physics3d/MeshCollider.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/runtime/Random.h"
#include "support/EngineFixture.h"
#include "support/MeshMeasure.h"

using namespace engine;

namespace {

// The count doubles with each level, and a depth of 0 is treated as one cut: 0 and 1 give 2
// pieces, 3 gives 2 * 2 * 2 = 8.
struct BreakCase {
    int cutCount;
    bool keepTarget;
    size_t pieces;  // every cut of a box through its middle splits it in two
};

class MeshBreakerTest : public testing_support::EngineTest,
                        public ::testing::WithParamInterface<BreakCase> {
protected:
    MeshRenderer* Cube(const char* name, Vec3 at) {
        GameObject* o = GameObject::Create(name, parent_->transform());
        o->transform()->SetPosition(at);
        // The tilt makes local and world axes differ, so pieces placed without the target's
        // rotation would not go unnoticed.
        o->transform()->SetEulerAngles({0, 25, 10});
        o->AddComponent<MeshFilter>()->SetSharedMesh(primitives::Box());
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(body_);
        return r;
    }
    std::vector<MeshRenderer*> Pieces() const {
        std::vector<MeshRenderer*> out;
        for (MeshRenderer* r : parent_->GetComponentsInChildren<MeshRenderer>())
            if (!r->gameObject()->IsDestroying()) out.push_back(r);
        return out;
    }

    GameObject* parent_ = GameObject::Create("Pile");
    std::shared_ptr<Material> body_ = std::make_shared<Material>();
    std::shared_ptr<Material> cut_ = std::make_shared<Material>();
};

}  // namespace

// Each renderer is cut cutCount levels deep (once for 0); every piece but a kept target gets a
// convex collider and a body and flies from the explosion; the pieces fill the cube exactly and
// draw with the cut-face material.
TEST_P(MeshBreakerTest, CutsEachLevelInTwoAndBlowsThePiecesApart) {
    const BreakCase& c = GetParam();
    Random::InitState(7);
    MeshRenderer* target = Cube("Target", {0, 2, 0});
    // The reference turns empty once the object is destroyed, so it can be asked after the frame
    // whether the target is gone; a plain pointer could not.
    Ref<GameObject> targetObject = target->gameObject();
    MeshBreaker::Break({target}, cut_, c.cutCount, {0, 1.5f, 0}, 300, 5, c.keepTarget);
    std::vector<MeshRenderer*> pieces = Pieces();
    ASSERT_EQ(pieces.size(), c.pieces);
    double volume = 0;
    for (MeshRenderer* p : pieces) {
        const Mesh& mesh = *p->GetComponent<MeshFilter>()->sharedMesh();
        // Volumes are measured in world space, so each piece's own transform counts. The unscaled
        // box has volume 1, and a lost or overlapping piece would shift the sum.
        volume += testing_support::MeshVolume(mesh, p->transform()->localToWorldMatrix());
        EXPECT_EQ(testing_support::OpenOrMisturnedEdges(mesh), 0);
        // The target began with body_ alone; finding cut_ at both ends of the list shows that the
        // surface was repainted along with the caps.
        EXPECT_EQ(p->sharedMaterials().front(), cut_);
        EXPECT_EQ(p->sharedMaterials().back(), cut_);
        bool isTarget = p->gameObject() == targetObject.get();
        // A kept target is itself one of the pieces and must stay without body and collider. When
        // it is replaced, no piece matches and all need both.
        EXPECT_EQ(p->GetComponent<Rigidbody>() == nullptr, isTarget);
        EXPECT_EQ(p->GetComponent<MeshCollider>() == nullptr, isTarget);
    }
    EXPECT_NEAR(volume, 1.0, 1e-4);
    // The frame carries out the pending destruction and lets the explosion turn into velocity,
    // neither of which can be seen before it.
    Frames(1, 0.02f);
    EXPECT_EQ(static_cast<bool>(targetObject), c.keepTarget);
    for (MeshRenderer* p : Pieces()) {
        if (auto* body = p->GetComponent<Rigidbody>()) {
            EXPECT_GT(body->velocity().Length(), 0.5f) << "blown apart";
            EXPECT_TRUE(p->GetComponent<MeshCollider>()->hasShape());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, MeshBreakerTest,
                         ::testing::Values(BreakCase{0, true, 2}, BreakCase{0, false, 2},
                                           BreakCase{1, true, 2}, BreakCase{1, false, 2},
                                           BreakCase{3, true, 8}, BreakCase{3, false, 8}),
                         [](const auto& param) {
                             return "Count" + std::to_string(param.param.cutCount) +
                                    (param.param.keepTarget ? "Keep" : "Replace");
                         });

// Gives the plain tests a suite of their own with the same helpers. They have no parameter, so
// GetParam must not be called in them.
class MeshBreakerInput : public MeshBreakerTest {};

TEST_F(MeshBreakerInput, AnEmptyListOrARendererWithoutMeshIsNamedAndTheRestIsCut) {
    MeshBreaker::Break({}, cut_, 1, {}, 1, 1, true);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "no renderers"), 1);

    GameObject* bare = GameObject::Create("NoMesh", parent_->transform());
    auto* bareRenderer = bare->AddComponent<MeshRenderer>();
    MeshRenderer* cube = Cube("Cube", {});
    // The null entry sits between the bare renderer and the cube, so the cube is cut only if the
    // loop carries on past both.
    MeshBreaker::Break({bareRenderer, nullptr, cube}, cut_, 1, {}, 1, 1, true);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"NoMesh\""), 1) << log_.Dump();
    // The target is kept and is one of the cube's two pieces: 1 bare + 2 = 3.
    EXPECT_EQ(Pieces().size(), 3u) << "the bare renderer and the cube's two pieces";
}
