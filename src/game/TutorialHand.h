#pragma once

#include <functional>
#include <memory>

#include "math/Vec2.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/tween/Tween.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace NewGame {

/// The hand picture: demonstrates a tap or a drag with looping tweens, or follows the finger
/// in record mode.
class TutorialHand : public engine::Component {
public:
    engine::tween::Tween ChangeTapSprite1();
    engine::tween::Tween ChangeTapSprite2();
    void MoveTo(math::Vec2 point);
    engine::tween::Tween PlayTap(math::Vec2 point);
    engine::tween::Tween PlayTapOnce(math::Vec2 point, std::function<void()> callback = {});
    engine::tween::Tween PlayTapOnce(std::function<void()> callback = {});
    engine::tween::Tween PlayDrag(math::Vec2 from, math::Vec2 to);
    /// An endless demonstration of a shot: the finger comes down at `from`, holds, drags to
    /// `to` and lifts there.
    engine::tween::Tween PlayHoldDragRelease(math::Vec2 from, math::Vec2 to);
    void Stop();

    engine::Image* HandImage() const { return image.get(); }
    bool IsPlaying() const { return tween.IsActive(); }

    static void Reflect(engine::Reflector<TutorialHand>& r);

private:
    void Show(math::Vec2 pivot, const std::shared_ptr<engine::Sprite>& sprite);
    void SetSprite(const std::shared_ptr<engine::Sprite>& sprite);
    void KillRunning();

    engine::Ref<engine::Image> image;
    std::shared_ptr<engine::Sprite> tapSprite1;
    std::shared_ptr<engine::Sprite> tapSprite2;
    std::shared_ptr<engine::Sprite> dragSprite;
    engine::tween::Tween tween;
};

}  // namespace NewGame
