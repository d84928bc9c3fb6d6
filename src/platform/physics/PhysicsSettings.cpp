/*
 * Describes the physics step settings to the serializer and loads them, raising iteration counts
 * below one to one. Loading by path reports failure as null, while the default load always yields
 * an object.
 */
#include "platform/physics/PhysicsSettings.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/FieldsAsset.h"

namespace engine {

void PhysicsSettings::Reflect(Reflector<PhysicsSettings>& r) {
    // The strings name the fields in the file, so renaming one leaves values stored under the old
    // name unread.
    r.Field("gravity2D", &PhysicsSettings::gravity2D)
        .Field("velocityIterations", &PhysicsSettings::velocityIterations)
        .Field("positionIterations", &PhysicsSettings::positionIterations)
        .Field("gravity3D", &PhysicsSettings::gravity3D)
        .Field("solverIterations3D", &PhysicsSettings::solverIterations3D)
        .Field("singleShapeBodies3D", &PhysicsSettings::singleShapeBodies3D);
}

std::shared_ptr<PhysicsSettings> PhysicsSettings::LoadFromFile(const std::filesystem::path& file,
                                                               const std::string& assetPath) {
    auto settings = LoadFieldsAsset<PhysicsSettings>(file, assetPath);
    // Null is passed on instead of defaults, so a caller can tell a failed load from a file with
    // default values.
    if (!settings) return nullptr;
    // A solver needs at least one pass of each kind.
    auto atLeastOne = [&](int& value, const char* name) {
        // A count of 0 or -3 becomes 1 with a warning; 1 and above stay as read.
        if (value >= 1) return;
        Log::Warning("{}: {} must be at least 1, not {}; using 1", assetPath, name, value);
        value = 1;
    };
    atLeastOne(settings->velocityIterations, "velocityIterations");
    atLeastOne(settings->positionIterations, "positionIterations");
    atLeastOne(settings->solverIterations3D, "solverIterations3D");
    return settings;
}

std::shared_ptr<const PhysicsSettings> PhysicsSettings::LoadDefault() {
    if (auto loaded = Resources::Load<PhysicsSettings>(kDefaultPath)) return loaded;
    Log::Warning("physics settings \"{}\" not found: using built-in defaults", kDefaultPath);
    // A new object with the header's initial values, made again on each call that ends up here.
    return std::make_shared<PhysicsSettings>();
}

}  // namespace engine
