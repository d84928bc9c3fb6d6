// Writing our JSON mesh files: points, colours, number formatting and the lists of a mesh.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace meshgen {

constexpr float kPi = 3.14159265358979f;

struct P2 {
    float x = 0, y = 0;
};
struct P3 {
    float x = 0, y = 0, z = 0;
};
struct Rgba {
    float r, g, b, a;
};

/// A number to four decimals without trailing zeros or "-0".
inline std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

inline void WriteList(std::ofstream& out, const char* key, const std::vector<float>& values) {
    out << "  \"" << key << "\": [";
    for (size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << Num(values[i]);
    out << "]";
}

inline void WriteIndices(std::ofstream& out, const std::vector<unsigned>& values) {
    out << "  \"triangles\": [";
    for (size_t i = 0; i < values.size(); ++i) out << (i ? "," : "") << values[i];
    out << "]";
}

inline std::vector<float> Flat(const std::vector<P3>& v) {
    std::vector<float> out;
    for (const P3& p : v) out.insert(out.end(), {p.x, p.y, p.z});
    return out;
}

inline std::vector<float> Flat(const std::vector<Rgba>& v) {
    std::vector<float> out;
    for (const Rgba& c : v) out.insert(out.end(), {c.r, c.g, c.b, c.a});
    return out;
}

/// Writes the opening of a mesh file: its name and its vertex, normal and colour lists.
inline void WriteVertexLists(std::ofstream& out, const char* name, const std::vector<P3>& vertices,
                             const std::vector<P3>& normals, const std::vector<Rgba>& colors) {
    out << "{\n  \"name\": \"" << name << "\",\n";
    WriteList(out, "vertices", Flat(vertices));
    out << ",\n";
    WriteList(out, "normals", Flat(normals));
    out << ",\n";
    WriteList(out, "colors", Flat(colors));
}

/// Writes the opening of a mesh file: its name and its vertex, normal, colour and index lists.
inline void WriteMeshLists(std::ofstream& out, const char* name, const std::vector<P3>& vertices,
                           const std::vector<P3>& normals, const std::vector<Rgba>& colors,
                           const std::vector<unsigned>& triangles) {
    WriteVertexLists(out, name, vertices, normals, colors);
    out << ",\n";
    WriteIndices(out, triangles);
}

/// Writes the blend shapes that close a mesh file: one list of vertex offsets per named shape.
inline void WriteBlendShapes(std::ofstream& out, const std::vector<const char*>& names,
                             const std::vector<std::vector<P3>>& deltas) {
    out << ",\n  \"blendShapes\": [\n";
    for (size_t s = 0; s < names.size(); ++s) {
        out << "  {\"name\": \"" << names[s] << "\",\n ";
        WriteList(out, "vertices", Flat(deltas[s]));
        out << "}" << (s + 1 < names.size() ? ",\n" : "\n");
    }
    out << "  ]\n}\n";
}

/// A whole mesh file without blend shapes.
inline bool WriteMesh(const std::filesystem::path& file, const char* name,
                      const std::vector<P3>& vertices, const std::vector<P3>& normals,
                      const std::vector<Rgba>& colors, const std::vector<unsigned>& triangles) {
    std::ofstream out(file);
    if (!out) return false;
    WriteMeshLists(out, name, vertices, normals, colors, triangles);
    out << "\n}\n";
    return static_cast<bool>(out);
}

/// A mesh file a tool makes: its name and what writes it.
struct MeshFile {
    const char* name;
    bool (*write)(const std::filesystem::path&);
};

/// Writes `files` into `dir` in order, naming each on the standard output once written. False
/// at the first that cannot be written, its path then in `failed` when given.
inline bool WriteMeshFiles(const std::filesystem::path& dir, std::initializer_list<MeshFile> files,
                           std::filesystem::path* failed = nullptr) {
    for (const MeshFile& f : files) {
        std::filesystem::path file = dir / f.name;
        if (!f.write(file)) {
            if (failed) *failed = file;
            return false;
        }
        std::printf("%s\n", file.string().c_str());
    }
    return true;
}

}  // namespace meshgen
