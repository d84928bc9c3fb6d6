#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/resources/Asset.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {

/// Surface of a 2D collider. Pairs mix as the 2D engine does: friction is the geometric mean,
/// bounciness the larger of the two.
class PhysicsMaterial2D : public Asset {
public:
    float friction = 0.4f;
    float bounciness = 0;

    static void Reflect(Reflector<PhysicsMaterial2D>& r);
    static std::shared_ptr<PhysicsMaterial2D> LoadFromFile(const std::filesystem::path& file,
                                                           const std::string& assetPath);
};

}  // namespace engine
