/*
 * Checks meshes from three sources: built-in primitives, data set by hand and JSON files.
 * Primitives run through one table-driven test of winding, normals and bounds. Hand-made and
 * loaded meshes are given faulty data to see that it is named or refused. The file tests use the
 * engine fixture for its log, where a refused file must leave its warning.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/MeshPrimitives.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct PrimitiveCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vec3 expectedSize;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Every triangle must wind so that its front faces the way its vertex normals point, and every
// normal must be unit length: culling and lighting both rely on it.
TEST_P(PrimitiveTest, FrontFacesPointAlongNormalsAndSizeIsRight) {
    std::shared_ptr<Mesh> mesh = GetParam().make();
    ASSERT_EQ(mesh->Validate(), "");
    ASSERT_GT(mesh->triangleCount(), 0u);
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& idx = mesh->GetTriangles(0);
    for (size_t t = 0; t < idx.size(); t += 3) {
        // The cross product of two edges gives the direction the winding faces. The summed normals
        // need no division by three, as only the sign of the dot product counts.
        Vec3 face = Vec3::Cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]);
        Vec3 avg = n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]];
        // Strictly greater, so a triangle collapsed to a line or point fails too, for instance at
        // a sphere's pole.
        ASSERT_GT(Vec3::Dot(face, avg), 0) << GetParam().name << " triangle " << t / 3;
    }
    for (const Vec3& normal : n) ASSERT_NEAR(normal.Length(), 1.f, 1e-4f) << GetParam().name;
    Vec3 size = mesh->bounds().size();
    EXPECT_NEAR(size.x, GetParam().expectedSize.x, 1e-3f) << GetParam().name;
    EXPECT_NEAR(size.y, GetParam().expectedSize.y, 1e-3f) << GetParam().name;
    EXPECT_NEAR(size.z, GetParam().expectedSize.z, 1e-3f) << GetParam().name;
    EXPECT_NEAR(mesh->bounds().center.Length(), 0, 1e-3f) << GetParam().name;
}

// Sizes are full extents. The capsule's 2 is its height with both round ends included, and the
// fully round box has a radius of half its side, the point where its flat faces shrink to nothing.
// Plane and quad are flat, hence the 0 on one axis.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"sphere", [] { return primitives::Sphere(); }, {1, 1, 1}},
        PrimitiveCase{"box",
                      [] {
                          return primitives::Box({1, 2, 3});
                      },
                      {1, 2, 3}},
        PrimitiveCase{"roundedBox",
                      [] {
                          return primitives::RoundedBox({2, 1, 1}, 0.2f, 3);
                      },
                      {2, 1, 1}},
        PrimitiveCase{"roundedBoxFullyRound",
                      [] {
                          return primitives::RoundedBox({1, 1, 1}, 0.5f, 4);
                      },
                      {1, 1, 1}},
        PrimitiveCase{"capsule", [] { return primitives::Capsule(0.5f, 2); }, {1, 2, 1}},
        PrimitiveCase{"cylinder", [] { return primitives::Cylinder(0.5f, 2); }, {1, 2, 1}},
        PrimitiveCase{"plane", [] { return primitives::Plane(10, 4, 3); }, {10, 0, 4}},
        PrimitiveCase{"quad", [] { return primitives::Quad(2, 1); }, {2, 1, 0}}),
    [](const auto& p) { return p.param.name; });

TEST(MeshTest, QuadFacesACameraLookingAlongZ) {
    std::shared_ptr<Mesh> quad = primitives::Quad();
    for (const Vec3& n : quad->normals()) EXPECT_EQ(n, Vec3(0, 0, -1));
}

TEST(MeshTest, ValidateNamesBrokenData) {
    Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // One fault at a time: three vertices allow indices 0 to 2, so 3 is out of range. Each later
    // step replaces the triangles first, so that the message found belongs to the new fault.
    mesh.SetTriangles({0, 1, 3});
    EXPECT_NE(mesh.Validate().find("vertex 3"), std::string::npos);
    mesh.SetTriangles({0, 1});
    EXPECT_NE(mesh.Validate().find("multiple of 3"), std::string::npos);
    mesh.SetTriangles({0, 1, 2});
    // One offset for three vertices: a blend shape needs an entry per vertex.
    mesh.AddBlendShape("Smile", {{0, 1, 0}});
    EXPECT_NE(mesh.Validate().find("Smile"), std::string::npos);
}

TEST(MeshTest, CopyHasItsOwnIdentity) {
    std::shared_ptr<Mesh> a = primitives::Box();
    Mesh b(*a);
    EXPECT_NE(a->id(), b.id());
    EXPECT_EQ(a->vertices(), b.vertices());
}

using MeshFileTest = testing_support::EngineTest;

TEST_F(MeshFileTest, ReadsExplicitDataAndBlendShapes) {
    // The file has no normals. The edges (0, 1, 0) and (1, 0, 0) have the cross product (0, 0,
    // -1), the normal expected at the end.
    Json j = Json::parse(R"({
        "name": "Tri", "vertices": [0,0,0, 0,1,0, 1,0,0], "triangles": [0,1,2],
        "blendShapes": [{"name": "Up", "vertices": [0,1,0, 0,1,0, 0,1,0]}]})");
    std::shared_ptr<Mesh> mesh = Mesh::FromJson(j, "meshes/tri.json");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name(), "Tri");
    EXPECT_EQ(mesh->vertexCount(), 3u);
    EXPECT_EQ(mesh->blendShapeCount(), 1);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Up"), 0);
    // Normals are made when the file has none; this triangle faces -z.
    EXPECT_NEAR(mesh->normals()[0].z, -1.f, 1e-5f);
}

TEST_F(MeshFileTest, ReadsPrimitivesWithParameters) {
    std::shared_ptr<Mesh> mesh = Mesh::FromJson(
        Json::parse(R"({"primitive": "roundedBox", "size": [2, 1, 1], "radius": 0.25})"), "m.json");
    ASSERT_TRUE(mesh);
    EXPECT_NEAR(mesh->bounds().size().x, 2.f, 1e-4f);
}

TEST_F(MeshFileTest, PrimitiveDetailIsBoundedWhateverTheFileAsks) {
    // Takes the detail as a finished "key": value text and returns the vertex count. A mesh that
    // fails to load counts as 0, which the check on the reference count below catches.
    auto vertices = [](const char* primitive, const std::string& detail) {
        std::shared_ptr<Mesh> mesh = Mesh::FromJson(
            Json::parse(fmt::format(R"({{"primitive": "{}", {}}})", primitive, detail)), "m.json");
        return mesh ? mesh->vertexCount() : 0u;
    };
    struct Case {
        const char* primitive;
        const char* most;  // the detail it is held at
        const char* key;
    };
    const Case cases[] = {{"roundedBox", "64", "segments"},
                          {"sphere", "512", "segments"},
                          {"cylinder", "512", "segments"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primitive);
        size_t most = vertices(c.primitive, fmt::format(R"("{}": {})", c.key, c.most));
        ASSERT_GT(most, 0u);
        // Each value is beyond a narrower type as well as the limit: 4294967301 is 2^32 + 5 and
        // would become 5 if cut to 32 bits, and the last one is 2^64 - 1, which would read as -1
        // if taken as signed. Wrapping instead of limiting would change the vertex count.
        for (const char* asked : {"2147483647", "4294967301", "18446744073709551615"})
            EXPECT_EQ(vertices(c.primitive, fmt::format(R"("{}": {})", c.key, asked)), most);
        // Below the range the count is held too: a hugely negative request must build the same
        // mesh as 1.
        EXPECT_EQ(vertices(c.primitive, fmt::format(R"("{}": -9223372036854775807)", c.key)),
                  vertices(c.primitive, fmt::format(R"("{}": 1)", c.key)));
    }
    EXPECT_LE(vertices("roundedBox", R"("segments": 64)"), 110000u);
}

TEST_F(MeshFileTest, BadFilesWarnNamingTheFileAndLoadNothing) {
    // In order: an index past the last vertex, a vertex list that is not whole triples, an unknown
    // primitive, a parameter of the wrong type, and a document that is not an object.
    const char* bad[] = {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1,7]})",
                         R"({"vertices": [0,0], "triangles": []})", R"({"primitive": "teapot"})",
                         R"({"primitive": "sphere", "radius": "big"})", R"([1, 2, 3])"};
    for (const char* text : bad) {
        // Cleared for each text, so the count of exactly one warning belongs to this text alone.
        log_.Clear();
        EXPECT_FALSE(Mesh::FromJson(Json::parse(text), "meshes/bad.json")) << text;
        EXPECT_EQ(log_.Count(LogLevel::Warning, "meshes/bad.json"), 1) << text;
    }
}

}  // namespace
