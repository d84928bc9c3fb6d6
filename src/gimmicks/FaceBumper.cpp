/*
 * Answers ball hits with a kick and derives the bumper's size, colours and mood from the damage
 * count. A contact raises the count, then either explodes the bumper or starts coDameged, which
 * holds isAnimating until the shock is over. ManualUpdate turns the bumper only while that flag is
 * down, so the two don't compete for the rotation. The trigger handlers keep triggeredBalls, from
 * which lookTarget picks the nearest. Colours go into a private material copy that is made at
 * start, written by setColor and blink, and given up in OnDestroy.
 */
#include "gimmicks/FaceBumper.h"

#include <algorithm>
#include <optional>
#include <string>

#include "balls/BallBase.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialTweens.h"
#include "platform/runtime/MissingFields.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/tween/Tweens.h"

ENGINE_REGISTER_COMPONENT(FaceBumper, GimmickBase)

namespace tween = engine::tween;
using math::ColorRGBA;
using math::Quat;
using math::Vec3;

namespace {

constexpr float kTurnRate = 5;    // fraction of the way per second towards the look target
constexpr float kTremble = 0.2f;  // the desperate tremble's share of the shock strength
constexpr int kTrembleVibrato = 40;
constexpr int kShockVibrato = 10;
constexpr float kShakeRandomness = 90;
constexpr float kColorBoost = 1.1f;  // the palette is shown a little brighter than its colours
constexpr size_t kUsualBallsInReach = 16;

std::optional<Vec3> MainCameraPosition() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return std::nullopt;
    return camera->transform()->position();
}

// Shaken in the playfield's plane only: depth would shorten the kicks, which divide by the 3D
// distance, and 2D physics would not follow it anyway.
Vec3 InPlane(float strength) {
    return {strength, strength, 0};
}

}  // namespace

void FaceBumper::Reflect(engine::Reflector<FaceBumper>& r) {
    r.Field("face", &FaceBumper::face)
        .Field("damageCount", &FaceBumper::damageCount)
        .Field("maxDamageCount", &FaceBumper::maxDamageCount)
        .Field("damageScaleFactor", &FaceBumper::damageScaleFactor)
        .Field("shockDuration", &FaceBumper::shockDuration)
        .Field("shockStrength", &FaceBumper::shockStrength)
        .Field("ballBounceForce", &FaceBumper::ballBounceForce)
        .Field("explosionTemplate", &FaceBumper::explosionTemplate)
        .Field("materialTemplate", &FaceBumper::materialTemplate)
        .Field("meshRenderers", &FaceBumper::meshRenderers)
        .Field("damagedBaseColor", &FaceBumper::damagedBaseColor)
        .Field("damagedEmissionColor", &FaceBumper::damagedEmissionColor)
        .Field("damageBlinkEmissionColor", &FaceBumper::damageBlinkEmissionColor)
        .Field("blinkCount", &FaceBumper::blinkCount)
        .Field("blinkEase", &FaceBumper::blinkEase)
        .Field("shockAudioSource", &FaceBumper::shockAudioSource);
}

void FaceBumper::ManualStart() {
    GimmickBase::ManualStart();
    warnAboutMissingReferences();
    // Room for the usual case, not a limit: the list grows past it.
    triggeredBalls.reserve(kUsualBallsInReach);
    // Must come before setColor, which blends from the default colours read here.
    makeMaterialInstance();
    setColor();
    // A bumper may begin one hit from its end, as with a stored count of 4 out of 5 or a maximum
    // of 1, and then trembles from the start.
    if (damageCount + 1 == maxDamageCount) shakeWithDesperate();
}

void FaceBumper::warnAboutMissingReferences() const {
    const std::string& who = gameObject()->name();
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(face), "face")
        .Note(materialTemplate != nullptr, "materialTemplate")
        .Note(!meshRenderers.empty(), "meshRenderers")
        .Note(static_cast<bool>(shockAudioSource), "shockAudioSource");
    if (!missing.empty())
        engine::Log::Warning("FaceBumper \"{}\": no {}; it kicks and counts hits without them", who,
                             missing.names());
    auto gone = std::count_if(meshRenderers.begin(), meshRenderers.end(),
                              [](const auto& renderer) { return !renderer; });
    if (gone > 0)
        engine::Log::Warning("FaceBumper \"{}\": {} of {} meshRenderers missing; they are skipped",
                             who, gone, meshRenderers.size());
    if (maxDamageCount <= 0)
        engine::Log::Warning(
            "FaceBumper \"{}\": maxDamageCount {} is not above 0; it shows full damage and "
            "breaks on its first hit",
            who, maxDamageCount);
}

void FaceBumper::makeMaterialInstance() {
    if (!materialTemplate) return;
    // A copy, so that tinting this bumper leaves the others built on the same template alone. Its
    // renderers share the one copy, so a single SetColor reaches them all.
    materialInstance = engine::Material::Copy(*materialTemplate);
    for (const auto& entry : meshRenderers)
        if (engine::MeshRenderer* renderer = entry.get())
            renderer->SetSharedMaterial(materialInstance);
    // Read while the copy still has the template's colours; these are the undamaged end of every
    // later blend.
    defaultBaseColor = materialInstance->GetColor(BASE_COLOR_PROPERTY);
    defaultEmissionColor = materialInstance->GetColor(EMISSION_COLOR_PROPERTY);
}

float FaceBumper::damageRatio() const {
    // Avoids a division by zero and makes a maximum of 0 or less read as full damage.
    if (maxDamageCount <= 0) return 1;
    // The casts keep the fraction: 2 hits of 5 give 0.4, where integer division would give 0. The
    // result passes 1 if hits go on beyond the maximum.
    return static_cast<float>(damageCount) / static_cast<float>(maxDamageCount);
}

void FaceBumper::setColor() {
    float ratio = damageRatio();
    // Scaled from the initial size each time, so growth doesn't compound. With a factor of 1.1 and
    // 2 hits of 5 the scale is 1 + 1.1 * 0.4 = 1.44 times the initial x, used for all three axes.
    float s = initialScale.x * (1 + damageScaleFactor * ratio);
    transform()->SetLocalScale({s, s, s});
    // Only the colours stop at the damaged palette; the size above uses the unclamped ratio.
    float t = std::clamp(ratio, 0.f, 1.f);
    ColorRGBA base = ColorRGBA::Lerp(defaultBaseColor, damagedBaseColor, t) * kColorBoost;
    ColorRGBA emission =
        ColorRGBA::Lerp(defaultEmissionColor, damagedEmissionColor, t) * kColorBoost;
    if (materialInstance) {
        materialInstance->SetColor(BASE_COLOR_PROPERTY, base);
        materialInstance->SetColor(EMISSION_COLOR_PROPERTY, emission);
    }
    // Kept even without a material, and read by blink to know which glow to end on.
    currentEmissionColor = emission;
}

void FaceBumper::shakeWithDesperate() {
    if (Face* f = face.get()) f->SetExpression(Face::ExpressionType::Sad);
    // One tremble at a time: a second endless shake would fight the first for the position.
    if (desperateShake_) return;
    // The stored tween is also what IsDesperate reports. With a shockStrength of 0.5 the tremble
    // has a strength of 0.5 * 0.2 = 0.1, and it loops until something stops it.
    desperateShake_ =
        tween::ShakePosition(*transform(), shockDuration, InPlane(shockStrength * kTremble),
                             kTrembleVibrato, kShakeRandomness, false, false)
            .SetLoops(-1, tween::LoopType::Restart);
}

void FaceBumper::HandleContactBegin(const engine::Collision2D& other) {
    BallBase* ball = BallOf(other);
    if (!ball) return;
    BallPush kick =
        KickAway(ball->transform()->position(), transform()->position(), ballBounceForce);
    ball->AddForce({kick.impulse.x, kick.impulse.y, 0}, engine::ForceMode2D::Impulse);
    // Counted even while a shock is playing, so quick hits aren't lost.
    ++damageCount;
    // Breaking needs the template as well: without one the bumper stays, and goes on kicking and
    // counting past the maximum.
    if (damageCount >= maxDamageCount && explosionTemplate) {
        explode();
        return;
    }
    // A hit during a shock starts no second routine. Its kick and count stand, but size and
    // colours follow only when a later hit runs setColor.
    if (!isAnimating) StartRoutine(coDameged());
}

std::optional<BallPush> FaceBumper::PushFor(BallTouch touch, math::Vec3 ballPosition,
                                            math::Vec2 /*ballVelocity*/) const {
    // The trigger area only guides the look; it is the contact that pushes.
    if (touch != BallTouch::ContactBegin) return std::nullopt;
    return KickAway(ballPosition, transform()->position(), ballBounceForce);
}

void FaceBumper::explode() {
    // The template is dereferenced unchecked, so callers must test it first, as HandleContactBegin
    // does.
    engine::GameObject* explosion =
        engine::Instantiate(*explosionTemplate, transform()->position(), Quat::Identity());
    if (explosion) {
        // Placed beside the bumper, because as its child the explosion would be switched off with
        // it below.
        explosion->transform()->SetParent(transform()->parent(), true);
        explosion->transform()->SetRotation(Quat::Euler(engine::Random::Spin()));
    }
    gameObject()->SetActive(false);
}

engine::Routine FaceBumper::coDameged() {
    // Held until the last line of the routine; it keeps out a second shock and stops the idle
    // turning.
    isAnimating = true;
    if (engine::AudioSource* sound = shockAudioSource.get()) sound->Play();
    // Faces the camera at once, unlike the gradual turn when idle.
    if (auto camera = MainCameraPosition()) transform()->LookAt(*camera);
    if (Face* f = face.get()) f->SetExpression(Face::ExpressionType::Shocked);
    hitShake_ = tween::ShakePosition(*transform(), shockDuration, InPlane(shockStrength),
                                     kShockVibrato, kShakeRandomness, false, true);
    // Comes before blink, which starts from the glow set here and returns to it at the end.
    setColor();
    blink();
    co_await engine::WaitForSeconds{shockDuration};
    // The shake may still owe its last frame; it must not move the bumper off its place.
    hitShake_.Kill();
    transform()->SetPosition(initialPosition);
    // The count is read after the wait, so hits taken during the shock matter: with a maximum of
    // 5, a shock begun at 3 and hit once more ends at 4 and goes over to the tremble. The position
    // is restored first so that the tremble starts from the resting place.
    if (damageCount + 1 == maxDamageCount)
        shakeWithDesperate();
    else if (Face* f = face.get())
        f->SetExpression(Face::ExpressionType::Smile);
    isAnimating = false;
}

void FaceBumper::blink() {
    // Without legs there is nothing to blink (and no length to divide the blink into).
    if (!materialInstance || blinkCount < 1) return;
    // All the legs together take a fifth of the shock: 0.5 * 0.2 / 4 = 0.025 s each, 0.1 s in
    // total.
    float leg = shockDuration * 0.2f / static_cast<float>(blinkCount);
    tween::Color(materialInstance, EMISSION_COLOR_PROPERTY, damageBlinkEmissionColor, leg)
        .SetLoops(blinkCount, tween::LoopType::Yoyo)
        .SetEase(blinkEase)
        .SetTarget(this)
        .OnComplete([this] {
            // Yoyo legs alternate in direction, so an odd count can end on the blink colour; this
            // sets the glow for the current damage whatever the count. The material may be gone by
            // then, as OnDestroy drops it.
            if (materialInstance)
                materialInstance->SetColor(EMISSION_COLOR_PROPERTY, currentEmissionColor);
        });
}

void FaceBumper::ManualUpdate() {
    if (isAnimating) return;
    // The fraction is of the turn still left: a frame of 0.02 s covers 0.1 of it, so the bumper
    // slows down as it nears its target.
    if (auto target = lookTarget()) turnTowards(*target, engine::Time::deltaTime() * kTurnRate);
}

std::optional<Vec3> FaceBumper::lookTarget() {
    // A ball destroyed inside the area leaves an empty reference behind. Dropping those first is
    // what lets the loop below use each entry without a null check.
    std::erase_if(triggeredBalls, [](const engine::Ref<BallBase>& ball) { return !ball; });
    const BallBase* nearest = nullptr;
    Vec3 centre = transform()->position();
    float nearestDistance = 0;
    for (const auto& entry : triggeredBalls) {
        const BallBase* ball = entry.get();
        float distance = Vec3::Distance(ball->transform()->position(), centre);
        // Strictly nearer: the earliest entry wins a tie.
        if (!nearest || distance < nearestDistance) {
            nearest = ball;
            nearestDistance = distance;
        }
    }
    // The offset is added after the choice, so it moves the point looked at but not which ball
    // counts as nearest.
    if (nearest) return nearest->transform()->position() + nearest->beLookedAtOffset;
    return MainCameraPosition();
}

void FaceBumper::turnTowards(Vec3 target, float fraction) {
    Vec3 direction = target - transform()->position();
    // No way to look: a zero direction would give the identity and swing the bumper round.
    if (direction.SqrLength() < 1e-12f) return;
    Quat goal = Quat::LookRotation(direction, Vec3::Up());
    transform()->SetRotation(Quat::Slerp(transform()->rotation(), goal, fraction));
}

void FaceBumper::HandleTriggerEnter(engine::Collider2D* other) {
    BallBase* ball = BallOf(other);
    if (!ball) return;
    // One entry per ball, however often its entry is reported, and new balls go to the end, which
    // keeps the order of entry.
    auto known = std::find_if(triggeredBalls.begin(), triggeredBalls.end(),
                              [ball](const auto& entry) { return entry.get() == ball; });
    if (known == triggeredBalls.end()) triggeredBalls.emplace_back(ball);
}

void FaceBumper::HandleTriggerExit(engine::Collider2D* other) {
    BallBase* ball = BallOf(other);
    if (!ball) return;
    // Removes the ball on its first reported exit; for a ball not in the list this does nothing.
    std::erase_if(triggeredBalls, [ball](const auto& entry) { return entry.get() == ball; });
}

void FaceBumper::OnDestroy() {
    // Without a copy there is nothing to hand back, as when materialTemplate was missing. Below, a
    // renderer that has since been given some other material keeps it.
    if (!materialInstance) return;
    // Renderers that outlive the bumper go back to the shared material, so the copy goes now.
    for (const auto& entry : meshRenderers)
        if (engine::MeshRenderer* renderer = entry.get();
            renderer && renderer->sharedMaterial() == materialInstance)
            renderer->SetSharedMaterial(materialTemplate);
    materialInstance.reset();
}
