#pragma once

#include <memory>
#include <vector>

#include <optional>

#include "balls/BallPusher.h"
#include "gimmicks/GimmickBase.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/ObjectTemplate.h"

/// A block that takes three ball hits: the first two swap its mesh for more cracked stages, the
/// third lets the pieces of the last stage fall apart under 3D physics, takes the block out of
/// the playfield and leaves a present behind. Every hit nudges the ball away and shakes the
/// block; the block's object goes `disableTime` seconds after the break, its fragments with it.
class BlockWithFragments : public GimmickBase, public IBallPusher {
public:
    void ManualStart() override;
    void ManualUpdate() override;
    void HandleContactBegin(const engine::Collision2D& other) override;
    std::optional<BallPush> PushFor(BallTouch touch, math::Vec3 ballPosition,
                                    math::Vec2 ballVelocity) const override;

    bool IsBroken() const { return isBroken; }
    int32_t DamageCount() const { return damageCount; }

    static void Reflect(engine::Reflector<BlockWithFragments>& r);

    engine::Ref<engine::MeshRenderer> rootMeshRenderer;
    engine::Ref<engine::MeshRenderer> blockEdgeMeshRenderer;
    std::vector<engine::Ref<engine::MeshRenderer>> childIndex1MeshRenderers;
    std::vector<engine::Ref<engine::MeshRenderer>> childIndex2MeshRenderers;
    bool isBroken = false;
    int32_t damageCount = 0;
    float ballBounceForce = 2;
    float shakeDuration = 0.2f;
    float shakeStrength = 0.1f;
    int32_t shakeVibrato = 10;
    std::shared_ptr<engine::ObjectTemplate> presentTemplate;
    float disableTime = 0.5f;
    std::vector<engine::Ref<engine::AudioSource>> audioSources;

private:
    void warnAboutMissingReferences() const;
    void crack(const std::vector<engine::Ref<engine::MeshRenderer>>& hide,
               const std::vector<engine::Ref<engine::MeshRenderer>>& show);
    void breakApart();
    void loosenFragments();
    void spawnPresent();
    void playSound(size_t index);
};
