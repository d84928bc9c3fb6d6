// Flat face drawings: bands of vertex pairs on layers, with one copy of the positions per blend
// shape, and the outlines they are drawn along.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "mesh_json.h"

namespace meshgen {

/// A flat face drawing: 2D vertices on layers, one copy of the positions per blend shape.
struct FaceDrawing {
    explicit FaceDrawing(int shapeCount) : shapes(static_cast<size_t>(shapeCount)) {}

    std::vector<P2> base;
    std::vector<int> layer;
    std::vector<Rgba> colors;
    std::vector<std::vector<P2>> shapes;
    std::vector<unsigned> triangles;

    /// A band of `columns` pairs of vertices (top, bottom); `at` gives both edges for any shape
    /// (-1 the rest shape) and column parameter t in [0, 1].
    void Band(int columns, int onLayer, Rgba color,
              const std::function<std::pair<P2, P2>(int shape, float t)>& at) {
        unsigned first = static_cast<unsigned>(base.size());
        for (int i = 0; i < columns; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(columns - 1);
            auto [top, bottom] = at(-1, t);
            Add(top, onLayer, color);
            Add(bottom, onLayer, color);
            for (size_t s = 0; s < shapes.size(); ++s) {
                auto [st, sb] = at(static_cast<int>(s), t);
                shapes[s].push_back(st);
                shapes[s].push_back(sb);
            }
        }
        for (int i = 0; i + 1 < columns; ++i) {
            unsigned a = first + static_cast<unsigned>(i) * 2;
            triangles.insert(triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
        }
    }

    void Add(P2 p, int onLayer, Rgba color) {
        base.push_back(p);
        layer.push_back(onLayer);
        colors.push_back(color);
    }
};

/// An oval as a band: cosine-spaced columns so the ends stay round.
inline std::pair<P2, P2> Oval(P2 c, float halfW, float halfH, float t) {
    float u = -std::cos(t * kPi);
    float h = halfH * std::sqrt(std::max(0.f, 1 - u * u));
    return {{c.x + u * halfW, c.y + h}, {c.x + u * halfW, c.y - h}};
}

/// A band of even thickness along a polyline path.
inline std::pair<P2, P2> Along(const std::vector<P2>& path, float thickness, float t) {
    float segments = static_cast<float>(path.size() - 1);
    float f = std::min(t * segments, segments - 1e-4f);
    auto i = static_cast<size_t>(f);
    float k = f - static_cast<float>(i);
    P2 a = path[i], b = path[i + 1];
    P2 p{a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k};
    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    P2 n{-dy / len * thickness, dx / len * thickness};
    return {{p.x + n.x, p.y + n.y}, {p.x - n.x, p.y - n.y}};
}

/// A smooth arc path through three points (a quadratic curve sampled finely).
inline std::vector<P2> Curve(P2 a, P2 mid, P2 b, int samples = 16) {
    std::vector<P2> out;
    for (int i = 0; i < samples; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(samples - 1);
        float u = 1 - t;
        out.push_back({u * u * a.x + 2 * u * t * mid.x + t * t * b.x,
                       u * u * a.y + 2 * u * t * mid.y + t * t * b.y});
    }
    return out;
}

inline std::pair<P2, P2> Collapsed(P2 c) {
    return {c, c};
}

/// A flat face point on the front (-z) of a head of radius 0.5, each layer `layerStep` further out.
inline P3 OntoHeadFront(P2 p, int layer, float layerStep) {
    float r = 0.5f + 0.006f + layerStep * static_cast<float>(layer);
    float zz = r * r - p.x * p.x - p.y * p.y;
    return {p.x, p.y, -std::sqrt(std::max(zz, 0.f))};
}

/// Writes the drawing wrapped onto the head's front as mesh `name`, its shapes as blend shapes.
inline bool WriteFaceMesh(const std::filesystem::path& file, const char* name, const FaceDrawing& f,
                          const std::vector<const char*>& shapeNames, float layerStep) {
    std::vector<P3> vertices, normals;
    for (size_t i = 0; i < f.base.size(); ++i) {
        P3 p = OntoHeadFront(f.base[i], f.layer[i], layerStep);
        vertices.push_back(p);
        float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        normals.push_back({p.x / len, p.y / len, p.z / len});
    }
    std::ofstream out(file);
    if (!out) return false;
    WriteMeshLists(out, name, vertices, normals, f.colors, f.triangles);
    std::vector<std::vector<P3>> deltas;
    for (size_t s = 0; s < shapeNames.size(); ++s) {
        deltas.emplace_back();
        for (size_t i = 0; i < f.base.size(); ++i) {
            P3 to = OntoHeadFront(f.shapes[s][i], f.layer[i], layerStep);
            deltas.back().push_back(
                {to.x - vertices[i].x, to.y - vertices[i].y, to.z - vertices[i].z});
        }
    }
    WriteBlendShapes(out, shapeNames, deltas);
    return static_cast<bool>(out);
}

}  // namespace meshgen
