#include <algorithm>
#include <string>

#include "gimmicks/BlockWithFragments.h"
#include "gimmicks/GimmickFixture.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Collision.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"

using namespace engine;
using gimmick_test::CountingBall;

namespace {

/// Counts the 3D contacts its object (a ball's probe) begins with anything.
class ProbeContacts : public Component {
public:
    int count = 0;
    void OnCollisionEnter(const Collision&) override { ++count; }
};

class Blocks : public gimmick_test::GimmickTest {
protected:
    Blocks() {
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -4, 0});
        floor->AddComponent<BoxCollider>()->SetSize({20, 1, 3});
        level_ = GameObject::Create("Gimmicks");
    }

    BlockWithFragments* AddBlock(Vec3 at) {
        auto tpl = Resources::Load<ObjectTemplate>("templates/BlockWithFragments.json");
        if (!tpl) return nullptr;
        GameObject* o = Instantiate(*tpl, at, Quat::Identity(), level_->transform());
        auto* block = o->GetComponent<BlockWithFragments>();
        block->ManualStart();
        Drive(block);
        return block;
    }
    /// A ball with the game's 3D probe: kinematic, meeting fixed scenery only.
    CountingBall* AddProbedBall(Vec3 at) {
        CountingBall* ball = AddBall(at, 0.35f);
        auto* body = ball->gameObject()->AddComponent<Rigidbody>();
        body->SetIsKinematic(true);
        body->SetCollidesWith(BodyKinds::Fixed);
        ball->gameObject()->AddComponent<SphereCollider>()->SetRadius(0.36f);
        ball->gameObject()->AddComponent<ProbeContacts>();
        return ball;
    }
    // Drops a ball onto the block and waits for the hit; the ball is then taken away.
    void HitOnce(BlockWithFragments* block) {
        int before = block->DamageCount();
        CountingBall* ball = AddBall(block->transform()->position() + Vec3{0.1f, 1.2f, 0}, 0.35f);
        ASSERT_TRUE(StepUntil([&] { return block->DamageCount() > before; }, 60));
        EXPECT_NEAR(ball->pushes.at(0).Length(), 2, 1e-4f) << "a weak kick, unlike a bumper's";
        Object::DestroyImmediate(ball->gameObject());
    }
    static std::vector<GameObject*> Stage(const BlockWithFragments* block, const char* name) {
        std::vector<GameObject*> out;
        Transform* stage = block->transform()->Find(name);
        for (int i = 0; stage && i < stage->childCount(); ++i)
            out.push_back(stage->GetChild(i)->gameObject());
        return out;
    }
    static bool Drawn(GameObject* o) { return o->GetComponent<MeshRenderer>()->enabled(); }
    int SoundsLike(const std::string& clip) const {
        return static_cast<int>(std::count_if(sounds_.begin(), sounds_.end(), [&](const auto& s) {
            return s.find(clip) != std::string::npos;
        }));
    }

    GameObject* level_ = nullptr;
};

}  // namespace

// Through the real physics: three hits run the stages with one sound each, the third loosens
// the second stage's pieces onto the floor, takes the block out of the playfield and leaves a
// present that stays once the block is gone 0.5 s later.
TEST_F(Blocks, ThreeHitsCrackTwiceThenBreakAndThePresentOutlivesTheBlock) {
    BlockWithFragments* block = AddBlock({0, 0, 0});
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
    GameObject* intact = block->transform()->Find("Intact")->gameObject();
    std::vector<GameObject*> first = Stage(block, "Cracked1"), second = Stage(block, "Cracked2");
    ASSERT_EQ(first.size(), 3u);
    ASSERT_GE(second.size(), 6u);
    EXPECT_TRUE(Drawn(intact));
    for (GameObject* p : first) EXPECT_FALSE(Drawn(p));

    HitOnce(block);
    EXPECT_FALSE(Drawn(intact));
    for (GameObject* p : first) EXPECT_TRUE(Drawn(p));
    EXPECT_EQ(SoundsLike("crack1"), 1);

    HitOnce(block);
    for (GameObject* p : first) EXPECT_FALSE(Drawn(p));
    for (GameObject* p : second) EXPECT_TRUE(Drawn(p));
    EXPECT_EQ(SoundsLike("crack2"), 1);
    EXPECT_FALSE(block->IsBroken());

    HitOnce(block);
    EXPECT_TRUE(block->IsBroken());
    EXPECT_EQ(SoundsLike("crumble"), 1);
    EXPECT_EQ(sounds_.size(), 3u);
    EXPECT_FALSE(block->GetComponent<Collider2D>()->enabled());
    EXPECT_FALSE(block->transform()->Find("Edge")->gameObject()->activeSelf());
    for (GameObject* p : second) {
        EXPECT_NE(p->GetComponent<Rigidbody>(), nullptr);
        EXPECT_NE(p->GetComponent<BoxCollider>(), nullptr);
    }
    Transform* present = level_->transform()->Find("Present");
    ASSERT_NE(present, nullptr) << "the present goes beside the block, under its parent";
    EXPECT_LT(Vec3::Distance(present->position(), block->transform()->position()), 0.2f);

    // A ball dropped where the block stood falls through, past the loose pieces, and touches
    // none of them with its probe.
    Ref<GameObject> blockObject = block->gameObject();
    CountingBall* ball = AddProbedBall({0, 1.4f, 0});
    Steps(22);
    EXPECT_TRUE(blockObject->activeSelf()) << "still there 0.44 s after the third hit";
    Steps(4);
    EXPECT_FALSE(blockObject->activeSelf()) << "gone 0.5 s after the third hit";
    Steps(20);
    ASSERT_TRUE(present->gameObject()->activeInHierarchy());
    EXPECT_LT(ball->transform()->position().y, -0.8f);
    EXPECT_EQ(ball->GetComponent<ProbeContacts>()->count, 0);
}

// The pieces fall and tumble onto the floors under 3D physics while the block is still there.
TEST_F(Blocks, LoosePiecesFallOntoTheFloor) {
    BlockWithFragments* block = AddBlock({0, 0, 0});
    ASSERT_NE(block, nullptr);
    block->disableTime = 10;  // keep it long enough to watch the pieces land
    for (int i = 0; i < 3; ++i) HitOnce(block);
    std::vector<GameObject*> pieces = Stage(block, "Cracked2");
    Steps(150);
    for (GameObject* p : pieces) {
        SCOPED_TRACE(p->name());
        float y = p->transform()->position().y;
        EXPECT_LT(y, -2.f) << "it fell";
        EXPECT_LT(p->GetComponent<Rigidbody>()->velocity().Length(), 0.5f) << "and came to rest";
        EXPECT_GT(y, -3.55f) << "onto the floor, not through it";
    }
}

// After the break only another 2D collider of the block can be hit: it kicks and shakes but
// changes no stage and plays nothing.
TEST_F(Blocks, HitsAfterTheBreakOnlyKickAndShake) {
    BlockWithFragments* block = AddBlock({0, 0, 0});
    ASSERT_NE(block, nullptr);
    block->gameObject()->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    for (int i = 0; i < 3; ++i) HitOnce(block);
    size_t sounds = sounds_.size();
    HitOnce(block);
    EXPECT_EQ(block->DamageCount(), 4);
    EXPECT_EQ(sounds_.size(), sounds);
    int presents = 0;
    for (int i = 0; i < level_->transform()->childCount(); ++i)
        presents += level_->transform()->GetChild(i)->name() == "Present";
    EXPECT_EQ(presents, 1);
}

// A block missing its parts still takes hits and breaks; one warning names it and what it lacks.
TEST_F(Blocks, ABlockMissingItsPartsWarnsOnceAndStillBreaks) {
    GameObject* o = GameObject::Create("BareBlock", level_->transform());
    auto* block = o->AddComponent<BlockWithFragments>();
    block->ManualStart();
    Drive(block);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"BareBlock\""), 1) << log_.Dump();
    EXPECT_TRUE(log_.Contains("audioSources"));
    EXPECT_TRUE(log_.Contains("2D collider"));
    EXPECT_TRUE(log_.Contains("childIndex2MeshRenderers"));
    o->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    for (int i = 0; i < 3; ++i) HitOnce(block);
    EXPECT_TRUE(block->IsBroken());
    EXPECT_TRUE(sounds_.empty());
    Steps(30);
    EXPECT_FALSE(o->activeSelf());
}
