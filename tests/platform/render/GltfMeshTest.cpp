/*
 * Writes small glTF files into a temporary assets folder and loads them through Resources. The
 * first test checks what a good file turns into; the others alter the text of that same file,
 * kTriangle, and expect no mesh and exactly one warning naming the file. Since the unaltered text
 * loads, a refusal comes from the altered part.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "BuildPaths.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshGltf.h"
#include "platform/resources/Resources.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// One triangle facing +z in glTF's right-handed frame, with a morph target raising its top.
const char* kTriangle =
    R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 80, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA="}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 72, "byteLength": 6}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [0, 1, 0]},
                {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "meshes": [{"name": "Tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 2, "targets": [{"POSITION": 1}]}],
              "extras": {"targetNames": ["Raise"]}}]})";

class GltfMeshTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // The process id keeps test runs at the same time out of each other's folders. The assets
        // root lies one level below base_, which leaves room for a file outside the root that
        // TearDown still removes.
        base_ = fs::temp_directory_path() / ("gltf-test-" + std::to_string(::getpid()));
        root_ = base_ / "assets";
        fs::create_directories(root_ / "meshes");
        Resources::SetRoot(root_);
    }
    void TearDown() override { fs::remove_all(base_); }
    void Write(const fs::path& at, const std::string& text) { std::ofstream(at) << text; }
    fs::path base_, root_;
};

TEST_F(GltfMeshTest, MirrorsIntoOurFrameKeepsFrontFacesAndNamesMorphTargets) {
    Write(root_ / "meshes/tri.gltf", kTriangle);
    std::shared_ptr<Mesh> mesh = Resources::Load<Mesh>("meshes/tri.gltf");
    // A build without a glTF reader skips only this test; any other failure to load is reported by
    // the next line.
    if (!mesh && log_.Contains("cannot read")) GTEST_SKIP() << "this build reads no glTF";
    ASSERT_TRUE(mesh) << log_.Dump();
    EXPECT_EQ(mesh->name(), "Tri");
    ASSERT_EQ(mesh->vertexCount(), 3u);
    EXPECT_EQ(mesh->vertices()[1], Vec3(-1, 0, 0));  // glTF's +x is our left
    const auto& t = mesh->GetTriangles(0);
    // Mirroring x alone would turn the triangle round, so the winding has to be swapped as well.
    // The cross product of two edges shows which way the corners now run.
    Vec3 n = Vec3::Cross(mesh->vertices()[t[1]] - mesh->vertices()[t[0]],
                         mesh->vertices()[t[2]] - mesh->vertices()[t[0]]);
    EXPECT_GT(n.z, 0);  // still facing the side it faced, +z
    // The file has no normals, only positions, so these were worked out on loading.
    EXPECT_GT(mesh->normals()[0].z, 0.99f);
    ASSERT_EQ(mesh->blendShapeCount(), 1);
    EXPECT_EQ(mesh->GetBlendShapeName(0), "Raise");
    EXPECT_EQ(mesh->blendShape(0).deltaVertices[2], Vec3(0, 1, 0));
}

TEST_F(GltfMeshTest, BuffersOutsideTheAssetsFolderAreRefused) {
    std::string outside = kTriangle;
    // Cuts out the whole data URI, from "data:" up to the quote that closes it, to put a relative
    // path in its place.
    std::string data =
        outside.substr(outside.find("data:"), outside.find("\"}]") - outside.find("data:"));
    // Taken from the meshes folder, two levels up is base_, where the next line writes the file.
    outside.replace(outside.find(data), data.size(), "../../secret.bin");
    // As long as the 80 bytes the buffer declares, so a wrong size cannot be the reason for the
    // refusal.
    std::ofstream(base_ / "secret.bin") << std::string(80, '\0');
    Write(root_ / "meshes/sneaky.gltf", outside);
    EXPECT_TRUE(fs::exists(base_ / "secret.bin"));
    EXPECT_FALSE(Resources::Load<Mesh>("meshes/sneaky.gltf"));  // not even looked at
    EXPECT_EQ(log_.Count(LogLevel::Warning, "meshes/sneaky.gltf"), 1);
}

TEST_F(GltfMeshTest, OffsetsStridesAndCountsThatWrapRoundAreRefusedNotRead) {
    struct Case {
        const char* name;
        std::string from, to;
    };
    // The largest 64-bit unsigned value, 2^64 - 1. Added to a length of 36 it wraps to 35, which
    // would seem to fit in the 80-byte buffer.
    const std::string big = "18446744073709551615";
    // Most numbers are picked so that a plain sum or product looks harmless: 2^64 - 8 plus 36
    // wraps to 28, 2^64 - 2 plus 6 wraps to 4, and 2^62 points of 12 bytes come to exactly 0. The
    // view length is simply far too long.
    const Case cases[] = {
        {"view offset", R"("byteOffset": 0, "byteLength": 36})",
         R"("byteOffset": )" + big + R"(, "byteLength": 36})"},
        {"view length", R"("byteOffset": 0, "byteLength": 36})",
         R"("byteOffset": 0, "byteLength": )" + big + "}"},
        {"accessor offset", R"("bufferView": 0, "componentType")",
         R"("bufferView": 0, "byteOffset": 18446744073709551608, "componentType")"},
        {"count",
         R"("componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0])",
         R"("componentType": 5126, "count": 4611686018427387904, "type": "VEC3")"},
        {"index offset", R"({"buffer": 0, "byteOffset": 72, "byteLength": 6})",
         R"({"buffer": 0, "byteOffset": 18446744073709551614, "byteLength": 6})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kTriangle;
        // If kTriangle is reworded and a case no longer matches, this stops the test before
        // replace is given a position that does not exist.
        ASSERT_NE(text.find(c.from), std::string::npos);
        text.replace(text.find(c.from), c.from.size(), c.to);
        std::string file = std::string("meshes/") + c.name + ".gltf";
        Write(root_ / file, text);
        // Cleared for each case, so the count below is of this file's warnings alone.
        log_.Clear();
        EXPECT_FALSE(Resources::Load<Mesh>(file));
        EXPECT_EQ(log_.Count(LogLevel::Warning, file), 1) << log_.Dump();
    }
}

}  // namespace
