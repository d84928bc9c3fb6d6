/*
 * Makes shake and punch tweens that push a value through a prepared list of offsets and bring it
 * back to where it started. The offsets are drawn when the tween is made, while the start value is
 * read only when it starts, and a step writes start plus offset, so nothing accumulates. Both
 * fillers leave the first and last points at zero with at least one point between them, which the
 * driver's indexing relies on. The list is borrowed from the tween manager and goes back when the
 * driver is destroyed.
 */
#include "platform/tween/Shake.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Accessibility.h"
#include "platform/runtime/Random.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/ValueTween.h"

namespace engine::tween {
namespace {

using math::Quat;
using math::Vec3;

// Caps the list for long or fast shakes: an hour at 10 a second would want 36000 points.
constexpr int kMaxPoints = 10000;

// How many points of `perSecond` fit in `duration`, at least `least`.
int PointCount(float duration, int perSecond, int least) {
    // 0.5 seconds at 10 a second gives 5, and 0.25 seconds gives 2.5, rounded up to 3. A negative
    // rate counts as 0 and so yields `least`.
    const double wanted = std::ceil(static_cast<double>(duration) * std::max(0, perSecond));
    if (!(wanted >= least)) return least;  // also NaN
    return static_cast<int>(std::min<double>(wanted, kMaxPoints));
}

// Axes a shake may use: those with strength.
struct AxisMask {
    bool x, y, z;
    explicit AxisMask(Vec3 strength) : x(strength.x != 0), y(strength.y != 0), z(strength.z != 0) {}
    Vec3 Apply(Vec3 v) const { return {x ? v.x : 0, y ? v.y : 0, z ? v.z : 0}; }
    Vec3 FirstAxis() const {
        if (x) return Vec3::Right();
        if (y) return Vec3::Up();
        return Vec3::Forward();
    }
};

Vec3 RandomDirection(const AxisMask& mask) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const Vec3 v = mask.Apply(
            {Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)});
        const float length = v.Length();
        // Tested after masking, so two free axes spread evenly over a circle and one gives plus or
        // minus that axis. Very short vectors are drawn again, as dividing by them would magnify
        // rounding.
        if (length > 0.01f && length <= 1) return v / length;
    }
    // Reached when all draws were refused, as is certain when no axis has strength; the zero
    // strength then cancels the direction.
    return mask.FirstAxis();
}

// `direction` turned by a random angle of up to `maxDegrees` about a random perpendicular axis.
Vec3 Turned(Vec3 direction, float maxDegrees, const AxisMask& mask) {
    const Vec3 axis = Vec3::Cross(direction, RandomDirection(mask));
    if (axis.SqrLength() < 1e-8f) return direction;  // one free axis: only the sign can change
    const float degrees = Random::Range(-maxDegrees, maxDegrees);
    // With two free axes the turning axis stands at right angles to both, so the turn stays in
    // their plane and the mask only removes rounding.
    const Vec3 turned = mask.Apply(Quat::AngleAxis(degrees, axis) * direction).Normalized();
    return turned.SqrLength() > 0 ? turned : direction;
}

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
Vec3 Rounded(Vec3 v) {
    return {std::round(v.x), std::round(v.y), std::round(v.z)};
}

Vec3 Offset(Vec3 start, Vec3 offset) {
    return start + offset;
}
// The offsets of a rotation are Euler degrees, so both value types can share one kind of point
// list.
Quat Offset(Quat start, Vec3 degrees) {
    return start * Quat::Euler(degrees);
}
bool Finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Moves a value through offsets from its start, one equal share of the time between each two.
template <class T>
class PathDriver final : public TweenDriver {
public:
    PathDriver(TweenManager& manager, TweenCallback<T()> getter, TweenCallback<void(T)> setter,
               std::vector<Vec3> points, bool smooth, bool valid)
        : manager_(manager),
          getter_(std::move(getter)),
          setter_(std::move(setter)),
          points_(std::move(points)),
          smooth_(smooth),
          valid_(valid) {}
    // The points' memory serves the next shake or punch.
    ~PathDriver() override { manager_.GiveBackPoints(std::move(points_)); }
    PathDriver(const PathDriver&) = delete;
    PathDriver& operator=(const PathDriver&) = delete;

    bool Start(TweenRecord&) override {
        start_ = getter_ ? getter_() : T{};
        // A strength or punch that is not finite shows up in the points. A punch of one swing
        // never uses elasticity, nor a shake along one axis randomness, so valid_ carries those.
        return valid_ && Finite(start_) &&
               std::all_of(points_.begin(), points_.end(), [](Vec3 p) { return Finite(p); });
    }

    void Apply(TweenRecord&, float eased) override {
        const int segments = static_cast<int>(points_.size()) - 1;
        const float position = std::clamp(eased, 0.f, 1.f) * static_cast<float>(segments);
        // With 5 segments, 0.5 gives position 2.5, halfway between points 2 and 3. At 1 the
        // position is 5, and the limit keeps i at 4 with u at 1, so i + 1 is still the last point.
        const int i = std::min(static_cast<int>(position), segments - 1);
        float u = position - static_cast<float>(i);
        // Slows down at each point: a u of 0.25 becomes about 0.16.
        if (smooth_) u = u * u * (3 - 2 * u);
        // With reduced motion a shake or punch keeps its time, its random draws and its
        // callbacks, and moves nothing.
        const Vec3 offset = Accessibility::ReducedMotion()
                                ? Vec3::Zero()
                                : Vec3::Lerp(points_[i], points_[i + 1], u);
        T value = Offset(start_, offset);
        // Rounding exists for Vec3 only, so snapping has no effect on a rotation.
        if constexpr (std::is_same_v<T, Vec3>) {
            if (snapping_) value = Rounded(value);
        }
        // Runs with reduced motion too, writing the start value, rounded when snapping.
        setter_(value);
    }

    void SetSnapping(bool snapping) override { snapping_ = snapping; }

private:
    TweenManager& manager_;
    TweenCallback<T()> getter_;
    TweenCallback<void(T)> setter_;
    std::vector<Vec3> points_;
    T start_{};
    bool smooth_;
    bool valid_;  // false when a parameter was not a number
    bool snapping_ = false;
};

void FillShakeOffsets(std::vector<Vec3>& points, float duration, Vec3 strength, int vibrato,
                      float randomness, bool fadeOut) {
    const int segments = PointCount(duration, vibrato, 2);
    const AxisMask mask(strength);
    // Replaces whatever a reused list still holds; the loop then leaves the first and last points
    // at zero.
    points.assign(static_cast<size_t>(segments) + 1, Vec3::Zero());
    Vec3 direction = RandomDirection(mask);
    for (int i = 1; i < segments; ++i) {
        if (i > 1) direction = Turned(-direction, randomness, mask);
        // For 5 segments the four inner points fade by 0.8, 0.6, 0.4 and 0.2.
        const float fade =
            fadeOut ? static_cast<float>(segments - i) / static_cast<float>(segments) : 1;
        points[static_cast<size_t>(i)] = Vec3::Scale(direction, strength) * fade;
    }
}

void FillPunchOffsets(std::vector<Vec3>& points, Vec3 punch, float duration, int vibrato,
                      float elasticity) {
    const int swings = PointCount(duration, vibrato, 1);
    if (std::isfinite(elasticity)) elasticity = std::clamp(elasticity, 0.f, 1.f);
    points.assign(static_cast<size_t>(swings) + 2, Vec3::Zero());
    for (int i = 0; i < swings; ++i) {
        const float size = static_cast<float>(swings - i) / static_cast<float>(swings);
        // With 5 swings and elasticity 0.5 the points are 1, -0.4, 0.6, -0.2 and 0.2 times the
        // punch. Elasticity 0 brings the odd swings back to the start.
        const float side = i % 2 == 0 ? 1 : -elasticity;
        points[static_cast<size_t>(i) + 1] = punch * (size * side);
    }
}

// A path tween whose points `fill` writes into a list the manager kept from an ended one.
template <class T, class Fill>
Tween MakePath(TweenCallback<T()> getter, TweenCallback<void(T)> setter, Fill fill, float duration,
               bool smooth, bool valid) {
    // The points are drawn first, made tween or not, so the random numbers go as they always do.
    TweenManager* current = TweenManager::Current();
    std::vector<Vec3> points = current ? current->TakePoints() : std::vector<Vec3>{};
    fill(points);
    if (!getter || !setter) {
        RefuseTweenWithoutAccessors();
        // No driver was made that would return the list on its destruction, so it goes back here.
        if (current) current->GiveBackPoints(std::move(points));
        return {};
    }
    TweenManager* manager = ManagerForNewTween();
    if (!manager) return {};
    return manager->Emplace<PathDriver<T>>(duration, math::Ease::Linear, *manager,
                                           std::move(getter), std::move(setter), std::move(points),
                                           smooth, valid);
}

}  // namespace

std::vector<Vec3> ShakeOffsets(float duration, Vec3 strength, int vibrato, float randomness,
                               bool fadeOut) {
    // A fresh list, so this works without a tween manager, but it still draws from Random.
    std::vector<Vec3> points;
    FillShakeOffsets(points, duration, strength, vibrato, randomness, fadeOut);
    return points;
}

std::vector<Vec3> PunchOffsets(Vec3 punch, float duration, int vibrato, float elasticity) {
    std::vector<Vec3> points;
    FillPunchOffsets(points, punch, duration, vibrato, elasticity);
    return points;
}

Tween Shake(TweenCallback<Vec3()> getter, TweenCallback<void(Vec3)> setter, float duration,
            Vec3 strength, int vibrato, float randomness, bool snapping, bool fadeOut) {
    // The filler captures by reference, which holds because MakePath runs it before returning.
    Tween t = MakePath<Vec3>(
        std::move(getter), std::move(setter),
        [&](std::vector<Vec3>& points) {
            FillShakeOffsets(points, duration, strength, vibrato, randomness, fadeOut);
        },
        duration, false, std::isfinite(randomness));
    return t.SetSnapping(snapping);
}

Tween ShakeRotation(TweenCallback<Quat()> getter, TweenCallback<void(Quat)> setter, float duration,
                    Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return MakePath<Quat>(
        std::move(getter), std::move(setter),
        [&](std::vector<Vec3>& points) {
            FillShakeOffsets(points, duration, strength, vibrato, randomness, fadeOut);
        },
        duration, false, std::isfinite(randomness));
}

Tween Punch(TweenCallback<Vec3()> getter, TweenCallback<void(Vec3)> setter, Vec3 punch,
            float duration, int vibrato, float elasticity, bool snapping) {
    // Punches pass true for `smooth`, easing in and out of each swing, where shakes move evenly
    // between points.
    Tween t = MakePath<Vec3>(
        std::move(getter), std::move(setter),
        [&](std::vector<Vec3>& points) {
            FillPunchOffsets(points, punch, duration, vibrato, elasticity);
        },
        duration, true, std::isfinite(elasticity));
    return t.SetSnapping(snapping);
}

Tween PunchRotation(TweenCallback<Quat()> getter, TweenCallback<void(Quat)> setter, Vec3 punch,
                    float duration, int vibrato, float elasticity) {
    return MakePath<Quat>(
        std::move(getter), std::move(setter),
        [&](std::vector<Vec3>& points) {
            FillPunchOffsets(points, punch, duration, vibrato, elasticity);
        },
        duration, true, std::isfinite(elasticity));
}

}  // namespace engine::tween
