/*
 * Simulates particles on the CPU and turns them into one mesh for drawing. Play() resets the state
 * and reserves buffers; each Update() then emits from the bursts and the steady rate, ages and
 * moves what is alive, and calls Finish() once emission has ended and the list is empty. Spawn()
 * is the one place where particles are made, so the limit and the reduced-motion check hold for
 * bursts, stream and Emit() alike. PrepareView() rebuilds the geometry from the list for the view
 * it is given.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/Angles.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderFrame.h"
#include "platform/runtime/Accessibility.h"
#include "platform/serialize/TypeRegistry.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kGravity = 9.81f;

std::shared_ptr<Texture> SoftDot() {
    auto tex = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Pixel centres run from 0 to 63, so the middle is 31.5; the distance is 0 there and 1
            // at the middle of each side.
            float d =
                std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f) / 31.5f;
            float a = std::clamp(1 - d, 0.f, 1.f);
            // A solid middle with a soft rim reads as a bright dot at small sizes.
            tex->SetPixel(x, y, {1, 1, 1, std::clamp(a * 2.5f, 0.f, 1.f) * a});
        }
    }
    tex->mipmaps = true;
    tex->Apply();
    return tex;
}

math::ColorRGBA Multiply(math::ColorRGBA a, math::ColorRGBA b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

ParticleSystem::ParticleSystem() : Renderer(RendererKind::Particles) {}

void ParticleBurst::Reflect(Reflector<ParticleBurst>& r) {
    r.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
    r.Field("duration", &ParticleSystem::duration).Field("looping", &ParticleSystem::looping);
    r.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime);
    r.Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize);
    r.Field("startColor", &ParticleSystem::startColor)
        .Field("startColorAlt", &ParticleSystem::startColorAlt);
    r.Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag);
    r.Field("emissionRate", &ParticleSystem::emissionRate).Field("bursts", &ParticleSystem::bursts);
    r.Field("shape", &ParticleSystem::shape)
        .Field("spread", &ParticleSystem::spread)
        .Field("radius", &ParticleSystem::radius);
    r.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("endColor", &ParticleSystem::endColor);
    r.Field("randomRotation", &ParticleSystem::randomRotation)
        .Field("flash", &ParticleSystem::flash)
        .Field("maxParticles", &ParticleSystem::maxParticles);
    r.Field("renderMode", &ParticleSystem::renderMode)
        .Field("particleMesh", &ParticleSystem::particleMesh);
    r.Field("stopAction", &ParticleSystem::stopAction);
}

// Both materials are built on first use and shared by all particle systems, so a change to one
// would show in each of them.
const Material* ParticleSystem::FallbackMaterial() const {
    static const std::shared_ptr<Material> sprites = [] {
        auto m = std::make_shared<Material>("Default Particle", ShaderKind::Unlit);
        m->SetBlend(BlendMode::Alpha);
        m->SetDoubleSided(true);
        m->SetMainTexture(SoftDot());
        return m;
    }();
    static const std::shared_ptr<Material> shards =
        std::make_shared<Material>("Default Particle Mesh", ShaderKind::Lit);
    return renderMode == ParticleRenderMode::Billboard ? sprites.get() : shards.get();
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake) Play();
}

// Restarts from time zero even while playing, dropping live particles. The seed is set only from a
// stopped, empty state, so a restart in mid-play carries on the random sequence instead of
// repeating it.
void ParticleSystem::Play() {
    // Effects draw their own random numbers, so showing one never changes the game's.
    if (!playing_ && particles_.empty())
        random_.seed(static_cast<uint32_t>(InstanceId() * 2654435761u + 17));
    particles_.clear();
    particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));  // no growing in play
    ReserveGeometry();
    time_ = 0;
    emitCarry_ = 0;
    nextBurst_ = 0;
    playing_ = true;
    finished_ = false;
}

// Without `clear`, the living particles play out, and the stop action waits until the last one is
// gone.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

// Works on a stopped system too. Lowering the finished flag lets the stop action run again once
// these particles have died.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
    finished_ = false;
}

void ParticleSystem::ReserveGeometry() {
    // Bursts and a stream over one lifetime, capped by the particle limit.
    double peak = std::ceil(std::max(emissionRate, 0.f) * std::max(startLifetime.y, 0.f));
    for (const ParticleBurst& b : bursts) peak += std::max(b.count, 0);
    // The minimum is taken as a double, before the cast, so a huge rate cannot overflow. A rate of
    // 50 with lifetimes up to 2 and one burst of 30 peaks at 130; a limit of 100 makes that 100,
    // or 400 vertices and 600 indices as billboards.
    const size_t particles =
        static_cast<size_t>(std::min(peak, static_cast<double>(std::max(maxParticles, 0))));
    if (particles <= reservedParticles_) return;
    reservedParticles_ = particles;
    const bool meshes =
        renderMode == ParticleRenderMode::Mesh && particleMesh && particleMesh->vertexCount() > 0;
    const size_t vertices = particles * (meshes ? particleMesh->vertexCount() : 4);
    const size_t indices = particles * (meshes ? particleMesh->GetTriangles(0).size() : 6);
    // The mesh holds the other set of buffers: reserve one set, swap it in, reserve the other.
    for (int set = 0; set < 2; ++set) {
        buffers_.Clear();
        buffers_.vertices.reserve(vertices);
        buffers_.normals.reserve(vertices);
        buffers_.uv.reserve(vertices);
        buffers_.colors.reserve(vertices);
        buffers_.indices.reserve(indices);
        geometry_.SwapGeometry(buffers_);
    }
}

// A random value from r.x towards r.y; equal ends give a fixed value but still use up one random
// number.
float ParticleSystem::Range(math::Vec2 r) {
    std::uniform_real_distribution<float> d(0, 1);
    return r.x + (r.y - r.x) * d(random_);
}

void ParticleSystem::Spawn() {
    // At the limit new particles are dropped, not queued, and a negative limit counts as zero.
    if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) return;
    if (flash && Accessibility::ReducedMotion()) return;
    const Transform* t = transform();
    Vec3 up = t->up(), right = t->right(), forward = t->forward();
    Vec3 dir;
    switch (shape) {
        case ParticleShape::Sphere: {
            // A uniform height and a uniform angle spread directions evenly over the sphere. The
            // ring at height z has radius s: z = 0.6 gives s = 0.8.
            float z = Range({-1, 1}), a = Range({0, 2 * kPi});
            float s = std::sqrt(std::max(0.f, 1 - z * z));
            dir = right * (s * std::cos(a)) + up * (s * std::sin(a)) + forward * z;
            break;
        }
        case ParticleShape::Circle: {
            float a = Range({0, 2 * kPi});
            dir = right * std::cos(a) + up * std::sin(a);
            break;
        }
        case ParticleShape::Cone: {
            // The angle is measured from the up axis, so `spread` is half the cone's full opening,
            // in degrees.
            float theta = Range({0, spread}) * math::kDegToRad, phi = Range({0, 2 * kPi});
            dir = up * std::cos(theta) +
                  (right * std::cos(phi) + forward * std::sin(phi)) * std::sin(theta);
            break;
        }
    }
    Particle p;
    // The transform is read only here, at birth: moving the emitter later does not drag along
    // particles already out.
    p.position = t->position() + dir * (radius * Range({0, 1}));
    p.velocity = dir * Range(startSpeed);
    p.age = 0;
    // The floor keeps the age/lifetime division in PrepareView() away from zero.
    p.lifetime = std::max(Range(startLifetime), 1e-3f);
    p.size = Range(startSize);
    p.angle = randomRotation ? Range({0, 2 * kPi}) : 0;
    p.spin = randomRotation ? Range({-kPi, kPi}) : 0;
    p.color = math::ColorRGBA::Lerp(startColor, startColorAlt, Range({0, 1}));
    particles_.push_back(p);
}

// Emission comes before movement, so new particles are aged and moved in the same frame.
void ParticleSystem::Update() {
    float dt = Time::deltaTime();
    if (playing_) {
        time_ += dt;
        // The loop stops at the first burst that is not yet due, so `bursts` must be sorted by
        // time.
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_)
            Emit(bursts[nextBurst_++].count);
        // The fraction is carried over between frames: a rate of 50 over 0.03 s adds 1.5, which
        // spawns one particle and leaves 0.5.
        emitCarry_ += emissionRate * dt;
        while (emitCarry_ >= 1) {
            Spawn();
            emitCarry_ -= 1;
        }
        if (time_ >= duration) {
            // A duration of zero never loops, which also keeps fmod from dividing by zero.
            if (looping && duration > 0) {
                // The overshoot is kept so the loop does not drift: with a duration of 2, a time
                // of 2.1 becomes 0.1, and bursts due by 0.1 fire at once.
                time_ = std::fmod(time_, duration);
                nextBurst_ = 0;
                while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_)
                    Emit(bursts[nextBurst_++].count);
            } else {
                playing_ = false;
            }
        }
    }
    Vec3 gravity{0, -kGravity * gravityModifier, 0};
    // Drag of 2 over 0.1 s keeps 0.8 of the velocity. The clamp makes strong drag or a long frame
    // stop a particle instead of reversing it.
    float keep = std::max(0.f, 1 - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, which avoids shifting the rest but does not keep
            // their order. The index stays put so that the moved particle is updated too.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        ++i;
    }
    if (!playing_ && particles_.empty() && !finished_) Finish();
}

void ParticleSystem::Finish() {
    // Raised before the action so that later updates with an empty list do not run it again;
    // Play() and Emit() lower it.
    finished_ = true;
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            Object::Destroy(gameObject());
            break;
    }
}

void ParticleSystem::PrepareView(const ViewInfo& view) {
    if (particles_.empty()) return;
    // The camera's own right and up, from the rows of its view matrix.
    Vec3 camRight{view.view.at(0, 0), view.view.at(0, 1), view.view.at(0, 2)};
    Vec3 camUp{view.view.at(1, 0), view.view.at(1, 1), view.view.at(1, 2)};
    MeshBuffers& b = buffers_;
    b.Clear();
    std::vector<Vec3>& verts = b.vertices;
    bool meshes =
        renderMode == ParticleRenderMode::Mesh && particleMesh && particleMesh->vertexCount() > 0;
    for (const Particle& p : particles_) {
        // Stays below 1, since Update() removes a particle once its age reaches its lifetime.
        float t = p.age / p.lifetime;
        // The pair holds the scale at birth and at death: size 2 with a pair of (1, 0) is 1.5 a
        // quarter of the way through.
        float size = p.size * (sizeOverLifetime.x + (sizeOverLifetime.y - sizeOverLifetime.x) * t);
        ColorRGBA c = Multiply(p.color, ColorRGBA::Lerp(ColorRGBA::White(), endColor, t));
        auto base = static_cast<uint32_t>(verts.size());
        if (meshes) {
            // One angle drives all three axes at different rates, so the mesh tumbles instead of
            // turning about a single axis.
            math::Mat4 m = math::Mat4::TRS(
                p.position,
                math::Quat::Euler(p.angle * math::kRadToDeg, p.angle * 41.f, p.angle * 23.f),
                Vec3::One() * size);
            for (size_t i = 0; i < particleMesh->vertexCount(); ++i) {
                verts.push_back(m.MultiplyPoint3x4(particleMesh->vertices()[i]));
                // Missing normals and texture coordinates are filled with zeros, so every array
                // stays as long as the vertex array.
                b.normals.push_back(i < particleMesh->normals().size()
                                        ? m.MultiplyVector(particleMesh->normals()[i]).Normalized()
                                        : Vec3{});
                b.uv.push_back(i < particleMesh->uv().size() ? particleMesh->uv()[i] : Vec2{});
                b.colors.push_back(c);
            }
            // Indices are shifted to this particle's own vertices: with a mesh of 24, index 5 of
            // the third particle becomes 53. Only submesh 0 is drawn.
            for (uint32_t idx : particleMesh->GetTriangles(0)) b.indices.push_back(base + idx);
            continue;
        }
        float cs = std::cos(p.angle), sn = std::sin(p.angle);
        // Half the size each way from the centre makes a quad `size` wide, turned by the
        // particle's angle within the camera's plane.
        Vec3 r = (camRight * cs + camUp * sn) * (size * 0.5f);
        Vec3 u = (camUp * cs - camRight * sn) * (size * 0.5f);
        Vec3 toCamera = (view.position - p.position).Normalized();
        const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                 p.position - r + u};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            verts.push_back(corners[k]);
            b.normals.push_back(toCamera);
            b.uv.push_back(uvs[k]);
            b.colors.push_back(c);
        }
        // Clockwise as the camera sees it: the front faces the camera.
        b.indices.insert(b.indices.end(), {base, base + 3, base + 1, base + 1, base + 3, base + 2});
    }
    // The mesh takes the new geometry and hands back its previous buffers, which the next call
    // clears and fills.
    geometry_.SwapGeometry(b);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::ParticleSystem, engine::Renderer)
