#pragma once

#include <memory>
#include <vector>

#include "math/ColorRGBA.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/ReflectFwd.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace NewGame {

/// A counter of some resource on screen. It sets its number at once, with a punch of the text,
/// or as an increase: icons fly from where the resource was earned into the counter while the
/// number counts up to its new value. At or below the shortage threshold it shows in a warning
/// colour.
class ResourceDisplay : public engine::Component {
public:
    /// Takes the text's own colour and scale as the normal ones; call once before the others.
    void Initialize(int shortageThreshold);
    void UpdateNumber(int number);
    void UpdateNumberWithScaleAnimation(int number);
    /// The increase to `afterNumber`, icons leaving the screen point of `fromPosition`: a routine
    /// for the caller to start and, if it likes, wait for.
    engine::Routine PlayIncreaseAnimation(int afterNumber, math::Vec3 fromPosition);

    int Number() const { return number; }
    int TargetNumber() const { return targetNumber; }
    int ShortageThreshold() const { return shortageThreshold; }
    const std::vector<engine::Ref<engine::GameObject>>& IconPool() const { return iconPool; }
    bool IsCountingUp() const { return countUpRoutine.IsRunning(); }

    static void Reflect(engine::Reflector<ResourceDisplay>& r);

protected:
    void Start() override;

    engine::Ref<engine::Text> text;
    math::ColorRGBA shortageColor = {1, 0.25f, 0.2f, 1};
    engine::Ref<engine::RectTransform> iconTransform;
    std::shared_ptr<engine::ObjectTemplate> iconTemplate;
    int number = 0;
    int targetNumber = 0;
    int shortageThreshold = -1;
    math::ColorRGBA normalColor = math::ColorRGBA::White();
    math::Vec3 normalScale{1, 1, 1};
    std::vector<engine::Ref<engine::GameObject>> iconPool;
    engine::RoutineHandle countUpRoutine;

private:
    void PlayCountUpAnimation(float duration, float delay);
    engine::Routine coCountUp(float duration, float delay);
    void UpdateNumberText();
    engine::GameObject* GetIcon();
    void launchIcon(math::Vec3 fromPosition, math::Vec2 target, float flight);
    math::Vec2 iconTargetPoint() const;
    bool warnedNoCamera_ = false;
};

}  // namespace NewGame
