#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "math/Vec2.h"
#include "math/Vec3.h"
#include "platform/resources/Asset.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

/// Step settings of both physics worlds, read from `kDefaultPath` in the assets folder.
class PhysicsSettings : public Asset {
public:
    static constexpr const char* kDefaultPath = "settings/physics.json";

    math::Vec2 gravity2D{0, -9.81f};
    int velocityIterations = 8;
    int positionIterations = 3;
    math::Vec3 gravity3D{0, -9.81f, 0};
    int solverIterations3D = 10;
    /// A 3D body of one collider takes that collider's shape itself, its frame where the shape
    /// is, instead of a compound of one: cheaper contacts and no compound pair caches. Off, the
    /// 3D results stay those of compounds to the last bit.
    bool singleShapeBodies3D = true;

    static void Reflect(Reflector<PhysicsSettings>& r);

    static std::shared_ptr<PhysicsSettings> LoadFromFile(const std::filesystem::path& file,
                                                         const std::string& assetPath);
    /// The shipped settings, or the defaults above (with a warning) when they cannot be loaded.
    static std::shared_ptr<const PhysicsSettings> LoadDefault();
};

}  // namespace engine
