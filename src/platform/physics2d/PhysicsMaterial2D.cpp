/*
 * Exposes a material's two surface values to reflection under fixed names and leaves loading from
 * a file to the generic fields loader.
 */
#include "platform/physics2d/PhysicsMaterial2D.h"

#include "platform/serialize/FieldsAsset.h"

namespace engine {

void PhysicsMaterial2D::Reflect(Reflector<PhysicsMaterial2D>& r) {
    r.Field("friction", &PhysicsMaterial2D::friction)
        .Field("bounciness", &PhysicsMaterial2D::bounciness);
}

std::shared_ptr<PhysicsMaterial2D> PhysicsMaterial2D::LoadFromFile(
    const std::filesystem::path& file, const std::string& assetPath) {
    return LoadFieldsAsset<PhysicsMaterial2D>(file, assetPath);
}

}  // namespace engine
