#include "game/autoplay/ScreenAim.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "balls/PipeCannon.h"
#include "input/TouchSurfaceProbe.h"
#include "math/Angles.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Screen.h"

namespace NewGame {

namespace {

// The press the cannon turns to: an accepted angle, and not over the muzzle, where it has none.
bool CannonAccepts(const PipeCannon& cannon, math::Vec2 screen) {
    std::optional<PipeCannon::Aim> read = cannon.AimAt(screen);
    return read && read->direction != math::Vec2{} && cannon.AcceptsAngle(read->angle);
}

}  // namespace

std::optional<math::Vec2> ScreenPointAiming(const PipeCannon& cannon, float angle) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return std::nullopt;
    // The cannon reads the pointer on the plane halfway between the clip planes; the aim point
    // is where the line from the pipe at `angle` crosses that plane, seen on the screen.
    float depth = (camera->nearClipPlane + camera->farClipPlane) * 0.5f;
    math::Vec3 eye = camera->transform()->position();
    math::Vec3 forward = camera->transform()->forward();
    if (std::abs(forward.z) < 1e-4f) return std::nullopt;
    math::Vec3 plane = eye + forward * depth;
    auto onPlane = [&](math::Vec2 xy) {
        float z =
            plane.z - (forward.x * (xy.x - plane.x) + forward.y * (xy.y - plane.y)) / forward.z;
        return math::Vec3{xy.x, xy.y, z};
    };
    math::Vec3 muzzle = cannon.Muzzle();
    math::Vec2 way{std::cos(angle / math::kRadToDeg), std::sin(angle / math::kRadToDeg)};
    math::Vec2 start = camera->WorldToScreenPoint(onPlane(muzzle.xy())).xy();
    math::Vec2 step = camera->WorldToScreenPoint(onPlane(muzzle.xy() + way)).xy() - start;
    float pixelsPerUnit = step.Length();
    if (pixelsPerUnit < 1e-6f) return std::nullopt;
    // Along the screen ray, the stretch that stays well inside the screen.
    float width = static_cast<float>(engine::Screen::width());
    float height = static_cast<float>(engine::Screen::height());
    float shorter = std::min(width, height), margin = 0.08f * shorter;
    float tLo = 30 / pixelsPerUnit, tHi = 1e9f;
    for (int axis = 0; axis < 2; ++axis) {
        float s = axis ? start.y : start.x, d = axis ? step.y : step.x;
        float lo = margin, hi = (axis ? height : width) - margin;
        if (std::abs(d) < 1e-6f) {
            if (s < lo || s > hi) return std::nullopt;
            continue;
        }
        float t1 = (lo - s) / d, t2 = (hi - s) / d;
        tLo = std::max(tLo, std::min(t1, t2));
        tHi = std::min(tHi, std::max(t1, t2));
    }
    if (tLo > tHi) return std::nullopt;
    // A third of the screen out, then halfway back towards the nearest allowed point each try.
    float t = std::min(tHi, std::max(tLo, 0.3f * shorter / pixelsPerUnit));
    // A press on a button or panel is not the cannon's: the point must reach the playfield.
    TouchSurfaceProbe touchSurface;
    for (int attempt = 0; attempt < 6; ++attempt, t = tLo + (t - tLo) * 0.5f) {
        math::Vec2 at = start + step * t;
        if (CannonAccepts(cannon, at) && touchSurface.Reaches(at)) return at;
    }
    return std::nullopt;
}

}  // namespace NewGame
