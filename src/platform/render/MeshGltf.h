#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Mesh;

/// The first mesh of a glTF 2.0 file, turned into the engine's left-handed frame (x mirrored),
/// with its morph targets as blend shapes. Null with a warning when it cannot be read or when
/// the build has no glTF support.
std::shared_ptr<Mesh> LoadGltfMesh(const std::filesystem::path& file, const std::string& assetPath);

}  // namespace engine
