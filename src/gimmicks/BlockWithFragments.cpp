/*
 * Counts ball hits and takes the block through its stages. Each contact kicks the ball, shakes the
 * block and then lets the damage count choose between the two cracks and the break. The break
 * hands the last stage's pieces to 3D physics, turns off the 2D collider and sets isBroken, after
 * which ManualUpdate runs disableTime down and deactivates the object. PushFor works out the same
 * kick without changing the block.
 */
#include "gimmicks/BlockWithFragments.h"

#include "balls/BallBase.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/tween/Tweens.h"

ENGINE_REGISTER_COMPONENT(BlockWithFragments, GimmickBase)

namespace tween = engine::tween;

namespace {
constexpr size_t kSoundCount = 3;  // first crack, second crack, the break
constexpr float kFragmentMass = 0.3f;

// Switches the renderers only; their objects stay active. Empty references are skipped.
void SetAllEnabled(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers, bool enabled) {
    for (const auto& r : renderers)
        if (engine::MeshRenderer* renderer = r.get()) renderer->SetEnabled(enabled);
}
}  // namespace

void BlockWithFragments::Reflect(engine::Reflector<BlockWithFragments>& r) {
    r.Field("rootMeshRenderer", &BlockWithFragments::rootMeshRenderer)
        .Field("blockEdgeMeshRenderer", &BlockWithFragments::blockEdgeMeshRenderer)
        .Field("childIndex1MeshRenderers", &BlockWithFragments::childIndex1MeshRenderers)
        .Field("childIndex2MeshRenderers", &BlockWithFragments::childIndex2MeshRenderers)
        .Field("isBroken", &BlockWithFragments::isBroken)
        .Field("damageCount", &BlockWithFragments::damageCount)
        .Field("ballBounceForce", &BlockWithFragments::ballBounceForce)
        .Field("shakeDuration", &BlockWithFragments::shakeDuration)
        .Field("shakeStrength", &BlockWithFragments::shakeStrength)
        .Field("shakeVibrato", &BlockWithFragments::shakeVibrato)
        .Field("presentTemplate", &BlockWithFragments::presentTemplate)
        .Field("disableTime", &BlockWithFragments::disableTime)
        .Field("audioSources", &BlockWithFragments::audioSources);
}

void BlockWithFragments::ManualStart() {
    GimmickBase::ManualStart();
    // Both fields are reflected, so values stored with the block are overwritten here and it
    // starts whole.
    isBroken = false;
    damageCount = 0;
    warnAboutMissingReferences();
}

void BlockWithFragments::warnAboutMissingReferences() const {
    size_t sounds = 0;
    // Adds 1 for each entry that points at a source: three entries with one empty give 2, which is
    // too few and gets reported.
    for (const auto& s : audioSources) sounds += static_cast<bool>(s);
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(rootMeshRenderer), "rootMeshRenderer")
        .Note(static_cast<bool>(blockEdgeMeshRenderer), "blockEdgeMeshRenderer")
        .Note(!childIndex1MeshRenderers.empty(), "childIndex1MeshRenderers")
        .Note(!childIndex2MeshRenderers.empty(), "childIndex2MeshRenderers")
        .Note(sounds >= kSoundCount && audioSources.size() >= kSoundCount,
              "audioSources (one for each of the three hits)")
        .Note(GetComponent<engine::Collider2D>() != nullptr, "2D collider of its own");
    if (!missing.empty())
        engine::Log::Warning("BlockWithFragments \"{}\": no {}; it breaks without them",
                             gameObject()->name(), missing.names());
}

void BlockWithFragments::HandleContactBegin(const engine::Collision2D& other) {
    BallBase* ball = BallOf(other);
    if (!ball) return;
    // Takes the same arguments as PushFor, so both give the same kick for the same positions. It
    // is read before this hit's shake is set up.
    BallPush kick =
        KickAway(ball->transform()->position(), transform()->position(), ballBounceForce);
    ball->AddForce({kick.impulse.x, kick.impulse.y, 0}, engine::ForceMode2D::Impulse);
    // Shaken in the playfield's plane only: depth would shorten the kicks, which divide by the
    // 3D distance.
    tween::ShakePosition(*transform(), shakeDuration, math::Vec3{shakeStrength, shakeStrength, 0},
                         shakeVibrato, 90, false, true)
        .SetTarget(this);
    // The switch sees the count from before this hit: the first hit sees 0 and leaves 1, the third
    // sees 2 and leaves 3. A later contact would still kick and shake but change no stage.
    switch (damageCount++) {
        case 0:
            // The root is a single reference, wrapped in a list to suit crack.
            crack({rootMeshRenderer}, childIndex1MeshRenderers);
            playSound(0);
            break;
        case 1:
            crack(childIndex1MeshRenderers, childIndex2MeshRenderers);
            playSound(1);
            break;
        case 2:
            breakApart();
            break;
        default:
            break;
    }
}

void BlockWithFragments::crack(const std::vector<engine::Ref<engine::MeshRenderer>>& hide,
                               const std::vector<engine::Ref<engine::MeshRenderer>>& show) {
    SetAllEnabled(hide, false);
    SetAllEnabled(show, true);
}

void BlockWithFragments::breakApart() {
    // The pieces of the last stage have been showing since the second hit, so the break only has
    // to set them loose.
    loosenFragments();
    isBroken = true;
    // Takes the block out of 2D collisions at once, while its object stays active for disableTime
    // so that the pieces can be seen falling.
    if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
    // The whole object of the edge goes, not just its renderer. The edge must therefore not sit on
    // the block's own object, or the block would vanish at the moment it breaks.
    if (engine::MeshRenderer* edge = blockEdgeMeshRenderer.get())
        edge->gameObject()->SetActive(false);
    spawnPresent();
    playSound(2);
}

// The pieces meet the floors, the walls and each other; the balls' 3D probes meet only fixed
// scenery, so no ball is ever slowed by a falling piece.
void BlockWithFragments::loosenFragments() {
    for (const auto& r : childIndex2MeshRenderers) {
        engine::MeshRenderer* renderer = r.get();
        if (!renderer) continue;
        engine::GameObject* piece = renderer->gameObject();
        // Each piece gets its own box and body so that the pieces can part. Only the third hit
        // leads here, so this happens once; a piece listed twice would get two of each.
        piece->AddComponent<engine::BoxCollider>()->FitToMesh();
        auto* body = piece->AddComponent<engine::Rigidbody>();
        body->SetMass(kFragmentMass);
        body->SetCollidesWith(engine::BodyKinds::Fixed | engine::BodyKinds::Dynamic);
    }
}

void BlockWithFragments::spawnPresent() {
    if (!presentTemplate) return;
    // The identity rotation keeps the present upright however the block is turned.
    engine::GameObject* present =
        engine::Instantiate(*presentTemplate, transform()->position(), math::Quat::Identity());
    // Beside the block rather than in it: the present outlives the block's deactivation.
    if (present) present->transform()->SetParent(transform()->parent(), true);
}

void BlockWithFragments::playSound(size_t index) {
    // The list may be shorter than the three sounds; a hit without an entry, or with an empty one,
    // is silent.
    if (index >= audioSources.size()) return;
    if (engine::AudioSource* sound = audioSources[index].get()) sound->Play();
}

void BlockWithFragments::ManualUpdate() {
    if (!isBroken || !gameObject()->activeSelf()) return;
    // Counts down in the configured field itself. From 0.5 with frames of 0.2 s it reads 0.3, 0.1
    // and -0.1, so the third update after the break deactivates the block, and the activeSelf test
    // above then ends the count.
    disableTime -= engine::Time::deltaTime();
    if (disableTime <= 0) gameObject()->SetActive(false);
}

std::optional<BallPush> BlockWithFragments::PushFor(BallTouch touch, math::Vec3 ballPosition,
                                                    math::Vec2 /*ballVelocity*/) const {
    // Only the start of a contact pushes, just as only HandleContactBegin applies a kick.
    if (touch != BallTouch::ContactBegin) return std::nullopt;
    return KickAway(ballPosition, transform()->position(), ballBounceForce);
}
