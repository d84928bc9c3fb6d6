#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/ui/EventHandlers.h"

namespace NewGame {

class ShotUndo;

/// Binds a clickable picture to taking back the last volley.
class UndoButton : public engine::Component, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& eventData) override;

    static void Reflect(engine::Reflector<UndoButton>& r);

private:
    engine::Ref<ShotUndo> shotUndo;
};

}  // namespace NewGame
