/*
 * Drives a hand picture through tap and drag demonstrations built from tweens. Each Play method
 * ends the running tween, shows the image with a sprite and a pivot suited to it, and keeps the
 * new tween in one shared handle, so a single demonstration runs at a time. Sequence callbacks
 * swap the sprites at fixed moments. Looping demonstrations go on until Stop or another Play call,
 * while the single tap hides the hand by itself.
 */
#include "game/TutorialHand.h"

#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

ENGINE_REGISTER_COMPONENT(NewGame::TutorialHand, engine::Component)

namespace NewGame {

using engine::tween::Tween;

void TutorialHand::Reflect(engine::Reflector<TutorialHand>& r) {
    r.Field("image", &TutorialHand::image)
        .Field("tapSprite1", &TutorialHand::tapSprite1)
        .Field("tapSprite2", &TutorialHand::tapSprite2)
        .Field("dragSprite", &TutorialHand::dragSprite);
}

void TutorialHand::SetSprite(const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::Image* img = image.get()) img->SetSprite(sprite);
}

Tween TutorialHand::ChangeTapSprite1() {
    SetSprite(tapSprite1);
    // The swap is immediate, so there is nothing to wait for and the returned tween is empty.
    return {};
}

Tween TutorialHand::ChangeTapSprite2() {
    SetSprite(tapSprite2);
    return {};
}

void TutorialHand::MoveTo(math::Vec2 point) {
    transform()->SetPosition({point.x, point.y, 0});
}

// Must run before the handle is overwritten: otherwise the old tween would go on moving the hand
// or swapping its sprites beside the new one.
void TutorialHand::KillRunning() {
    if (tween.IsActive()) tween.Kill(false);
    tween = {};
}

// The pivot is the spot of the picture that lands on the target point, so it changes with the
// sprite. It is set even when there is no image to show.
void TutorialHand::Show(math::Vec2 pivot, const std::shared_ptr<engine::Sprite>& sprite) {
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->SetPivot(pivot);
    engine::Image* img = image.get();
    if (!img) return;
    img->SetSprite(sprite);
    img->SetNativeSize();
    img->gameObject()->SetActive(true);
}

Tween TutorialHand::PlayTap(math::Vec2 point) {
    KillRunning();
    Show({0.1f, 0.5f}, tapSprite1);
    MoveTo(point);
    // One cycle lasts a second: half with the first sprite, half with the second.
    auto seq = engine::tween::NewSequence()
                   .AppendCallback([this] { ChangeTapSprite1(); })
                   .AppendInterval(0.5f)
                   .AppendCallback([this] { ChangeTapSprite2(); })
                   .AppendInterval(0.5f);
    seq.SetLoops(-1, engine::tween::LoopType::Restart).SetTarget(this);
    tween = seq;
    return tween;
}

Tween TutorialHand::PlayTapOnce(math::Vec2 point, std::function<void()> callback) {
    Stop();
    Show({0.1f, 0.5f}, tapSprite1);
    MoveTo(point);
    auto seq = engine::tween::NewSequence()
                   .AppendCallback([this] { ChangeTapSprite1(); })
                   .AppendInterval(0.1f)
                   .AppendCallback([this, callback] {
                       ChangeTapSprite2();
                       if (callback) callback();
                   })
                   .AppendInterval(0.3f)
                   .AppendCallback([this] { Stop(); });
    seq.SetTarget(this);
    tween = seq;
    return tween;
}

Tween TutorialHand::PlayTapOnce(std::function<void()> callback) {
    // The position is read once, at the call: the hand does not follow the pointer afterwards.
    math::Vec3 p = engine::Input::PointerPosition();
    return PlayTapOnce(math::Vec2{p.x, p.y}, std::move(callback));
}

Tween TutorialHand::PlayDrag(math::Vec2 from, math::Vec2 to) {
    Show({0.45f, 0.9f}, dragSprite);
    KillRunning();
    // No MoveTo here: the tween's own From supplies the starting point for each pass.
    tween = engine::tween::Move(*transform(), {to.x, to.y, 0}, 1.8f)
                .From(math::Vec3{from.x, from.y, 0}, true)
                .SetEase(math::Ease::InOutQuad)
                .SetLoops(-1, engine::tween::LoopType::Restart);
    return tween;
}

Tween TutorialHand::PlayHoldDragRelease(math::Vec2 from, math::Vec2 to) {
    KillRunning();
    Show({0.1f, 0.5f}, tapSprite1);
    MoveTo(from);
    auto seq = engine::tween::NewSequence()
                   .AppendCallback([this, from] {
                       MoveTo(from);
                       ChangeTapSprite1();
                   })
                   .AppendInterval(0.4f)
                   .AppendCallback([this] { ChangeTapSprite2(); })
                   .AppendInterval(0.5f)
                   .Append(engine::tween::Move(*transform(), {to.x, to.y, 0}, 1.0f)
                               .From(math::Vec3{from.x, from.y, 0}, false)
                               .SetEase(math::Ease::InOutQuad))
                   .AppendInterval(0.4f)
                   .AppendCallback([this] { ChangeTapSprite1(); })
                   .AppendInterval(0.8f);
    seq.SetLoops(-1, engine::tween::LoopType::Restart).SetTarget(this);
    tween = seq;
    return tween;
}

// Also called from the last step of PlayTapOnce, where it kills the very sequence that is running
// it.
void TutorialHand::Stop() {
    if (engine::Image* img = image.get()) img->gameObject()->SetActive(false);
    KillRunning();
}

}  // namespace NewGame
