#include "platform/physics2d/PhysicsMaterial2D.h"

#include "platform/serialize/DataAsset.h"

namespace engine {

std::shared_ptr<PhysicsMaterial2D> PhysicsMaterial2D::LoadFromFile(
    const std::filesystem::path& file, const std::string& assetPath) {
    return LoadFieldsAsset<PhysicsMaterial2D>(file, assetPath);
}

}  // namespace engine
