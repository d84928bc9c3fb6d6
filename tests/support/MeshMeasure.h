#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "math/Mat4.h"
#include "platform/render/Mesh.h"

namespace testing_support {

/// Enclosed volume of a mesh's triangles (all submeshes), placed by `toWorld`: positive when the
/// triangles face out.
inline double MeshVolume(const engine::Mesh& mesh,
                         const math::Mat4& toWorld = math::Mat4::Identity()) {
    double volume = 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tri = mesh.GetTriangles(s);
        for (size_t t = 0; t + 2 < tri.size(); t += 3) {
            math::Vec3 a = toWorld.MultiplyPoint3x4(mesh.vertices()[tri[t]]);
            math::Vec3 b = toWorld.MultiplyPoint3x4(mesh.vertices()[tri[t + 1]]);
            math::Vec3 c = toWorld.MultiplyPoint3x4(mesh.vertices()[tri[t + 2]]);
            volume += static_cast<double>(math::Vec3::Dot(a, math::Vec3::Cross(b, c))) / 6.0;
        }
    }
    return volume;
}

/// Edges, between points welded by position (to 1e-5), that are not met by exactly one edge
/// running the other way: zero for a closed surface whose triangles all face the same way.
inline int OpenOrMisturnedEdges(const engine::Mesh& mesh) {
    using Key = std::tuple<long, long, long>;
    std::map<Key, int> ids;
    auto id = [&](math::Vec3 p) {
        Key k{std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
        return ids.emplace(k, static_cast<int>(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> directed;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const auto& tri = mesh.GetTriangles(s);
        for (size_t t = 0; t + 2 < tri.size(); t += 3) {
            int k[3] = {id(mesh.vertices()[tri[t]]), id(mesh.vertices()[tri[t + 1]]),
                        id(mesh.vertices()[tri[t + 2]])};
            for (int e = 0; e < 3; ++e) {
                int a = k[e], b = k[(e + 1) % 3];
                if (a != b) ++directed[{a, b}];
            }
        }
    }
    int bad = 0;
    for (const auto& [edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1) ++bad;
    }
    return bad;
}

}  // namespace testing_support
