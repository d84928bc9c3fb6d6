// The levels that star the character kinds with faces of their own, through the real physics:
// a ball near the character turns its head, a ball on its outline makes it flinch (its head
// swells), and a ball on a cuff breaks it and makes it celebrate.
#include <cmath>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "balls/BallBase.h"
#include "game/Level.h"
#include "gimmicks/RagdollRestraint.h"
#include "humans/HumanBase.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Bounds.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Starring {
    const char* level;
    const char* character;
    const char* cuff;
    Vec2 beside;  // where a ball touches the cuff clear of the body, from the cuff's middle
    bool bonksOnAHit;
};

constexpr Vec2 kParked{30, 30};

class CharacterKindsInPlay : public testing_support::EngineTest,
                             public testing::WithParamInterface<Starring> {
protected:
    CharacterKindsInPlay() {
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        Screen::SetSize(720, 1280);
        GameObject* eye = GameObject::Create("Camera");
        eye->transform()->SetPosition({0, 0.4f, -20});
        eye->AddComponent<Camera>();
        auto tpl =
            Resources::Load<ObjectTemplate>(std::string("levels/") + GetParam().level + ".json");
        level_ = Instantiate(*tpl, {0, 0, 0}, Quat::Identity());
        who_ = level_->transform()->Find(GetParam().character);
        head_ = who_->Find("Head");
        // A ball of the level's own kind, held still wherever the test puts it.
        auto ballTpl = Resources::Load<ObjectTemplate>("templates/ball.json");
        ball_ = Instantiate(*ballTpl, {kParked.x, kParked.y, 0}, Quat::Identity())
                    ->GetComponent<Rigidbody2D>();
        ball_->SetGravityScale(0);
    }
    void PutBall(Vec2 at) {
        ball_->SetPosition(at);
        ball_->SetVelocity({0, 0});
    }
    // How well the head's face points at `target` (1: straight at it).
    float Facing(Vec3 target) const {
        Vec3 to = (target - head_->position()).Normalized();
        Vec3 f = head_->forward();
        return f.x * to.x + f.y * to.y + f.z * to.z;
    }
    float LargestHeadScaleOver(int frames) {
        float largest = 0;
        for (int i = 0; i < frames; ++i) {
            Frames(1, kStep);
            largest = std::max(largest, head_->localScale().x);
            if (head_->localScale().x == largest) widestHead_ = HeadBounds();
        }
        return largest;
    }
    // What the head draws on the playfield: the box round every drawn vertex, in x and y.
    Bounds HeadBounds() const {
        std::vector<Renderer*> parts;
        head_->gameObject()->GetComponentsInChildren(parts);
        bool first = true;
        Bounds box;
        for (Renderer* r : parts) {
            const Mesh* mesh = r->DrawMesh();
            if (!mesh) continue;
            const math::Mat4& toWorld = r->transform()->localToWorldMatrix();
            for (Vec3 v : mesh->vertices()) {
                Vec3 p = r->DrawsInWorldSpace() ? v : toWorld.MultiplyPoint3x4(v);
                if (first) box = Bounds{p, {}};
                box.Encapsulate(p);
                first = false;
            }
        }
        return box;
    }
    static bool Overlap(const Bounds& a, Vec3 centre, float half) {
        return std::abs(a.center.x - centre.x) < a.extents.x + half &&
               std::abs(a.center.y - centre.y) < a.extents.y + half;
    }
    Bounds widestHead_;
    static constexpr float kStep = 0.02f;
    GameObject* level_ = nullptr;
    Transform* who_ = nullptr;
    Transform* head_ = nullptr;
    Rigidbody2D* ball_ = nullptr;
};

}  // namespace

TEST_P(CharacterKindsInPlay, LookFlinchAndCelebrateThroughThePhysics) {
    Frames(90, kStep);
    const float resting = head_->localScale().x;

    // Near, above the head and clear of the outline: the head turns towards it.
    const Vec3 headAt = head_->position();
    const Vec2 near{headAt.x + 0.3f, headAt.y + 1.2f};
    PutBall(near);
    Frames(3, kStep);
    EXPECT_GT(Facing({near.x, near.y, 0}), 0.9f) << "the head looks at the ball";
    PutBall(kParked);
    Frames(60, kStep);

    // On the body: a flinch, which swells the head.
    const Vec3 chest = who_->Find("Chest")->position();
    PutBall({chest.x, chest.y});
    EXPECT_GT(LargestHeadScaleOver(6), resting * 1.4f) << "the hit swells the head";
    EXPECT_EQ(who_->GetComponent<AudioSource>()->isPlaying(), GetParam().bonksOnAHit)
        << "only StickMan01 sounds his hits";
    // Swollen, the head still leaves the playfield (6.65 wide between the walls) and every cuff
    // readable.
    EXPECT_LT(widestHead_.extents.x * 2, 0.4f * 6.65f);
    std::vector<RagdollRestraint*> cuffs;
    level_->GetComponentsInChildren(cuffs);
    for (RagdollRestraint* c : cuffs)
        EXPECT_FALSE(Overlap(widestHead_, c->transform()->position(), 0.4f))
            << c->gameObject()->name() << " is under the swollen head";
    PutBall(kParked);
    Frames(120, kStep);
    EXPECT_NEAR(head_->localScale().x, resting, 1e-3f) << "and it swells back";

    // On a cuff: it breaks and the character celebrates, swelling its head to twice its size.
    auto* cuff = level_->transform()
                     ->Find(std::string("Gimmicks/") + GetParam().cuff)
                     ->GetComponent<RagdollRestraint>();
    const Vec3 cuffAt = cuff->transform()->position();
    PutBall(cuffAt.xy() + GetParam().beside);
    const float swell = LargestHeadScaleOver(6);
    EXPECT_TRUE(cuff->IsDestroyed());
    EXPECT_GT(swell, resting * 1.9f)
        << "the celebration swells the head; reaction "
        << static_cast<int>(who_->GetComponent<HumanBase>()->CurrentReactionType());
    EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0) << log_.Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, CharacterKindsInPlay,
    testing::Values(Starring{"Level17", "CatGirl", "LeftHandCuff", {-0.7f, 0.2f}, false},
                    Starring{"Level18", "StickMan01", "LeftFootCuff", {0, -0.7f}, true},
                    Starring{"Level19", "BigGuy", "RightFootCuff", {0, -0.7f}, false},
                    Starring{"Level20", "Woman01", "LeftFootCuff", {0, -0.7f}, false}),
    [](const testing::TestParamInfo<Starring>& p) { return std::string(p.param.character); });
