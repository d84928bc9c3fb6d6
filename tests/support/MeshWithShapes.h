#pragma once

#include <memory>
#include <string>

#include "platform/render/Mesh.h"

namespace testing_support {

/// A one-triangle mesh with `count` blend shapes named "shape0", "shape1", ...
inline std::shared_ptr<engine::Mesh> MeshWithShapes(int count) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    for (int i = 0; i < count; ++i)
        mesh->AddBlendShape("shape" + std::to_string(i), {{0, 0, 1}, {}, {}});
    return mesh;
}

}  // namespace testing_support
