#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "math/ColorRGBA.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/serialize/EnumNames.h"

namespace engine {

/// What an effect does once it has finished: nothing, switch its object off (so a pooled effect
/// is free again) or destroy its object (a one-shot effect).
enum class ParticleStopAction : uint8_t { None, Disable, Destroy };
/// Where particles start and which way they fly: any way, fanned out in the object's x/y plane,
/// or within `spread` degrees of the object's up.
enum class ParticleShape : uint8_t { Sphere, Circle, Cone };
enum class ParticleRenderMode : uint8_t { Billboard, Mesh };

struct ParticleBurst {
    float time = 0;
    int count = 10;
    static void Reflect(Reflector<ParticleBurst>& r);
};

/// Bursts and streams of small coloured sprites (soft dots facing the camera) or small meshes.
/// Each particle gets a lifetime, speed, size and colour drawn between the given pairs, falls
/// with gravity, and runs its size and colour from the start values to the "over lifetime" ends.
/// Plays when enabled if playOnAwake is set, so a pooled effect replays each time it is shown.
class ParticleSystem : public Renderer {
public:
    ParticleSystem();

    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    math::Vec2 startLifetime{0.6f, 1.0f};  // seconds, min and max
    math::Vec2 startSpeed{2, 5};
    math::Vec2 startSize{0.15f, 0.3f};
    math::ColorRGBA startColor = math::ColorRGBA::White();
    math::ColorRGBA startColorAlt =
        math::ColorRGBA::White();  // each particle takes a colour between the two
    float gravityModifier = 1;     // times 9.81 downwards
    float drag = 0;                // share of speed lost per second
    float emissionRate = 0;        // particles per second while playing
    std::vector<ParticleBurst> bursts{{0, 20}};
    ParticleShape shape = ParticleShape::Circle;
    float spread = 25;                     // cone half-angle, degrees
    float radius = 0;                      // start within this distance of the object
    math::Vec2 sizeOverLifetime{1, 0};     // multiplier at birth and at death
    math::ColorRGBA endColor{1, 1, 1, 0};  // multiplies the colour at death (fades out by default)
    bool randomRotation = true;
    bool flash = false;  // a bright burst for effect: nothing is emitted with reduced motion
    int maxParticles = 300;
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    std::shared_ptr<Mesh> particleMesh;
    ParticleStopAction stopAction = ParticleStopAction::None;

    /// Starts from the beginning (a playing system restarts).
    void Play();
    /// Stops emitting; particles in flight live out their lives (or vanish with `clear`).
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    /// Emits `count` particles at once.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    /// Playing, or particles still in flight.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }

    const Mesh* DrawMesh() const override { return particles_.empty() ? nullptr : &geometry_; }
    bool DrawsInWorldSpace() const override { return true; }
    void PrepareView(const ViewInfo& view) override;
    const Material* FallbackMaterial() const override;

    static void Reflect(Reflector<ParticleSystem>& r);
    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        Vec3 position, velocity;
        float age, lifetime, size, spin, angle;
        math::ColorRGBA color;
    };
    float Range(math::Vec2 r);
    void Spawn();
    void Finish();
    /// Makes room in both geometry buffers for the most particles one play can have in flight,
    /// so that drawing them never grows a buffer in play.
    void ReserveGeometry();

    std::vector<Particle> particles_;
    Mesh geometry_{"Particles"};
    MeshBuffers buffers_;  // last frame's geometry, refilled and swapped in
    std::mt19937 random_;
    float time_ = 0;
    float emitCarry_ = 0;
    size_t nextBurst_ = 0;
    size_t reservedParticles_ = 0;  // the geometry buffers hold this many particles' worth
    bool playing_ = false;
    bool finished_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleStopAction, {engine::ParticleStopAction::None, "None"},
                  {engine::ParticleStopAction::Disable, "Disable"},
                  {engine::ParticleStopAction::Destroy, "Destroy"});
ENGINE_ENUM_NAMES(engine::ParticleShape, {engine::ParticleShape::Sphere, "Sphere"},
                  {engine::ParticleShape::Circle, "Circle"}, {engine::ParticleShape::Cone, "Cone"});
ENGINE_ENUM_NAMES(engine::ParticleRenderMode, {engine::ParticleRenderMode::Billboard, "Billboard"},
                  {engine::ParticleRenderMode::Mesh, "Mesh"});
