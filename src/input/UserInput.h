#pragma once

#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/EventHandlers.h"

namespace NewGame {

/// Sits on the full-screen receiver and hands its press, release and drag events on, as screen
/// points in pixels with z = 0, to one receiver.
class UserInput : public engine::Component,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler,
                  public engine::IDragHandler {
public:
    class IReceiver {
    public:
        virtual ~IReceiver() = default;
        virtual void OnPointerDown(math::Vec3 position) = 0;
        virtual void OnPointerUp(math::Vec3 position) = 0;
        virtual void OnDrag(math::Vec3 position) = 0;
    };

    /// Hands events on to `newReceiver`, which must be a component (it is held weakly); any
    /// other receiver is refused with an error and the events are dropped.
    void Initialize(IReceiver* newReceiver);

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;

private:
    engine::Ref<IReceiver> receiver;
};

}  // namespace NewGame
