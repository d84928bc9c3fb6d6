#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Scene files: {"name": "...", "objects": [object entries as in templates]}. References are slash
/// paths whose first part names a root object of the scene.
class SceneLoader {
public:
    /// Replaces the active scene by the one at `assetPath`: at the end of the frame when called
    /// inside one, else at once. Returns false when the file cannot be read.
    static bool LoadScene(std::string_view assetPath);
    static bool LoadSceneNow(std::string_view assetPath);
};

}  // namespace engine
