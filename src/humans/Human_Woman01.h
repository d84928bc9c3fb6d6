#pragma once

#include <memory>
#include <vector>

#include "humans/HumanBase.h"
#include "math/ColorRGBA.h"
#include "math/Vec3.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/serialize/ReflectFwd.h"

/// A character whose face is twenty blend shapes with eyes that move when she is shocked; her
/// reactions set fixed weights and never change her reaction type.
class Human_Woman01 : public HumanBase {
public:
    static constexpr int kFaceShapeCount = 20;
    static constexpr const char* DEFAULT_SKIN_COLORCODE = "#BC8E89";

    math::Vec3 leftEyeShockedPos{0, 0, 0}, rightEyeShockedPos{0, 0, 0};
    // The skin fields are kept with her data for re-colouring; no reaction reads them.
    math::ColorRGBA DEFAULT_SKIN_EMISSION{160.f / 255, 160.f / 255, 160.f / 255, 1};
    math::ColorRGBA skinEmission{0, 0, 0, 1};
    std::vector<std::shared_ptr<engine::Material>> materials;
    math::Vec3 initialHeadScale{1, 1, 1};

    math::Vec3 LeftEyeDefaultPos() const { return leftEyeDefaultPos; }
    math::Vec3 RightEyeDefaultPos() const { return rightEyeDefaultPos; }

    void ManualStart() override;
    void ManualUpdate() override { HumanBase::ManualUpdate(); }
    void ManualFixedUpdate() override {}
    void HeadLookAt(math::Vec3 target) override;
    void DamagedReaction() override;
    void CelebrateReaction() override;
    float HitSwell() const override;

    static void Reflect(engine::Reflector<Human_Woman01>& r);

protected:
    /// All twenty weights to 0, the eyes back where they were at start.
    void resetFace();
    /// Lowers the brows' inner ends and the mouth's corners; nothing else moves.
    void setSadFace();
    /// The twenty shocked weights, and the eyes to their shocked places.
    void setShockedFace();
    /// The twenty smiling weights; the eyes stay.
    void setSmileFace();

    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    engine::Ref<engine::Transform> leftEye, rightEye;
    math::Vec3 leftEyeDefaultPos{0, 0, 0}, rightEyeDefaultPos{0, 0, 0};

private:
    void setWeights(const float (&weights)[kFaceShapeCount]);
    void placeEyes(math::Vec3 left, math::Vec3 right);
    void warnAboutMissingParts() const;
};
