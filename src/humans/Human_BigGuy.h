#pragma once

#include "humans/HumanBase.h"
#include "math/Vec3.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/serialize/ReflectFwd.h"

/// The big character: a face of four blend shapes and two eyes that grow when he is shocked,
/// set by his own two faces instead of recorded poses.
class Human_BigGuy : public HumanBase {
public:
    /// The face's blend shapes: 0 mouth open, 1 and 2 the eyes shut, 3 the mouth's curve.
    static constexpr int kFaceShapeCount = 4;

    /// Euler angles in degrees, turned about the head's own axes after it is aimed.
    math::Vec3 headOffset{0, 0, 0};
    math::Vec3 initialHeadScale{1, 1, 1};

    void ManualStart() override;
    void ManualUpdate() override { HumanBase::ManualUpdate(); }
    void ManualFixedUpdate() override {}
    void HeadLookAt(math::Vec3 target) override;
    void DamagedReaction() override;
    void CelebrateReaction() override;
    float HitSwell() const override;

    static void Reflect(engine::Reflector<Human_BigGuy>& r);

protected:
    /// Resting face, small eyes; also makes the reaction Idle.
    void defaultFace();
    /// Open mouth, big eyes, the eyes dropped a little; the reaction is left as it is.
    void shockFace();

    engine::Ref<engine::SkinnedMeshRenderer> bigGuyMesh;
    engine::Ref<engine::Transform> eyes;
    engine::Ref<engine::Transform> leftEye, rightEye;

private:
    void setFace(float mouthOpen, float eyeScale, math::Vec3 eyesAt);
    void warnAboutMissingParts() const;
};
