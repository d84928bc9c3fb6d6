/*
 * Tests mesh cutting at three levels: filling flat outlines with triangles, slicing a bare mesh by
 * a plane, and cutting a game object placed in a scene. The first two run from tables with one
 * shared test body each, so a new shape usually needs only a new row. The object tests pose a
 * victim under a parent, cut it and compare the pieces in world space. Throughout, the measured
 * parts must add up to the known whole.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/render/CapTriangulation.h"
#include "platform/render/MeshCut.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/MeshSlice.h"
#include "support/EngineFixture.h"
#include "support/MeshMeasure.h"

using namespace engine;
using math::Vec2;
using testing_support::MeshVolume;
using testing_support::OpenOrMisturnedEdges;

namespace {

// An L-shaped outline (concave at (1, 1)) pushed out along z from -0.5 to 0.5, with flat normals.
std::shared_ptr<Mesh> LPrism() {
    // Counter-clockwise seen from +z, which the end fans and the side normals below depend on. It
    // encloses an area of 3, so at depth 1 the prism has the volume 3.0 the cases expect.
    const std::vector<Vec2> outline = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::vector<Vec3> v;
    std::vector<Vec3> n;
    std::vector<uint32_t> tri;
    // Each side gets four vertices of its own, so neighbouring sides keep different normals along
    // a common edge. Pass the corners in winding order: both triangles take their facing from it.
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
        auto base = static_cast<uint32_t>(v.size());
        v.insert(v.end(), {a, b, c, d});
        n.insert(n.end(), 4, normal);
        tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    // Ends: fans from the inner corner (no vertex in the middle of another edge).
    for (float z : {-0.5f, 0.5f}) {
        auto centre = static_cast<uint32_t>(v.size());
        v.push_back({1, 1, z});
        n.push_back({0, 0, z * 2});
        for (Vec2 p : outline) {
            v.push_back({p.x, p.y, z});
            n.push_back({0, 0, z * 2});
        }
        for (uint32_t i = 0; i < 6; ++i) {
            uint32_t a = centre + 1 + i, b = centre + 1 + (i + 1) % 6;
            // Outline point 3 is (1, 1), stored at centre + 1 + 3. Steps i = 2 and i = 3 would use
            // it and give triangles without area; the other four cover 1 + 0.5 + 0.5 + 1 = 3.
            if (a == centre + 4 || b == centre + 4) continue;  // the corner itself
            if (z < 0)
                tri.insert(tri.end(), {centre, b, a});
            else
                tri.insert(tri.end(), {centre, a, b});
        }
    }
    for (size_t i = 0; i < outline.size(); ++i) {
        Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // Turns the edge (dx, dy) into (dy, -dx), which points outward on a counter-clockwise
        // outline: the first edge (2, 0) gives (0, -2), or (0, -1) at unit length.
        Vec3 normal = Vec3{b.y - a.y, a.x - b.x, 0}.Normalized();
        quad({a.x, a.y, -0.5f}, {b.x, b.y, -0.5f}, {b.x, b.y, 0.5f}, {a.x, a.y, 0.5f}, normal);
    }
    auto mesh = std::make_shared<Mesh>("L");
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetTriangles(std::move(tri));
    return mesh;
}

struct CutCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vec3 point, normal;
    double volume;  // of the whole shape
    size_t capLoops;
};

class SliceTest : public ::testing::TestWithParam<CutCase> {};

// Measured, because a faceted sphere does not hold exactly the volume of a round one. The Sphere
// case must build its mesh with these same arguments.
const double kSphereVolume = [] { return MeshVolume(*primitives::Sphere(0.5f, 24, 12)); }();

// The halves fill the whole, each is closed with every triangle facing out, and the cap's
// normals point out of its half.
TEST_P(SliceTest, HalvesAreClosedFaceOutAndAddUpToTheWhole) {
    const CutCase& c = GetParam();
    std::shared_ptr<Mesh> whole = c.make();
    ASSERT_NEAR(MeshVolume(*whole), c.volume, 1e-4);
    // The last argument is the submesh that receives the cap, read back below with
    // GetTriangles(1).
    MeshHalves halves = SliceMesh(*whole, c.point, c.normal, 1);
    ASSERT_TRUE(halves.front && halves.back);
    double front = MeshVolume(*halves.front), back = MeshVolume(*halves.back);
    EXPECT_GT(front, 0);
    EXPECT_GT(back, 0);
    EXPECT_NEAR(front + back, c.volume, 1e-4);
    Vec3 n = c.normal.Normalized();
    // The front half lies on the side the normal points to, so its cap must look back along -n,
    // while the back half's cap looks along n.
    for (const auto& [half, outward] : {std::pair{halves.front, -n}, std::pair{halves.back, n}}) {
        EXPECT_EQ(half->Validate(), "");
        EXPECT_EQ(OpenOrMisturnedEdges(*half), 0);
        ASSERT_EQ(half->subMeshCount(), 2);
        const auto& cap = half->GetTriangles(1);
        ASSERT_GE(cap.size(), 3 * c.capLoops);
        for (size_t t = 0; t < cap.size(); t += 3) {
            Vec3 a = half->vertices()[cap[t]], b = half->vertices()[cap[t + 1]],
                 d = half->vertices()[cap[t + 2]];
            EXPECT_NEAR(Vec3::Dot(a - c.point, n), 0, 1e-5);
            // Zero is allowed, so a cap triangle without area passes but one turned inward does
            // not.
            EXPECT_GE(Vec3::Dot(Vec3::Cross(b - a, d - a), outward), 0);
            EXPECT_NEAR(Vec3::Dot(half->normals()[cap[t]], outward), 1, 1e-5);
        }
    }
}

// The plane x = y of CubeThroughEdges meets vertices of the cube exactly instead of passing
// between them. In LTwoLoops the plane is x + y = 2.5: the inner corner has the sum 2 and stays
// behind, while (2, 1) and (1, 2) have the sum 3, so the front is two separate corner prisms.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SliceTest,
    ::testing::Values(
        CutCase{"CubeOblique", [] { return primitives::Box(); }, {0.1f, 0, 0}, {1, 2, 3}, 1.0, 1},
        CutCase{"CubeThroughEdges", [] { return primitives::Box(); }, {}, {1, -1, 0}, 1.0, 1},
        CutCase{"Sphere",
                [] { return primitives::Sphere(0.5f, 24, 12); },
                {0.05f, 0.1f, 0},
                {0.3f, 1, 0.2f},
                kSphereVolume,
                1},
        // Across the depth: the cap is the concave L itself.
        CutCase{"LConcaveSection", LPrism, {0, 0, 0.1f}, {0, 0.1f, 1}, 3.0, 1},
        // Across both arms and not the inner corner: two loops, two separate lumps in front.
        CutCase{"LTwoLoops", LPrism, {1.25f, 1.25f, 0}, {1, 1, 0}, 3.0, 2}),
    [](const auto& param) { return param.param.name; });

TEST(SliceTest, NormalWithoutLengthOrPlaneMissingCutsNothing) {
    auto box = primitives::Box();
    // A zero normal defines no sides, so the whole mesh is expected back as the front and nothing
    // as the back.
    MeshHalves none = SliceMesh(*box, {}, {0, 0, 0}, 1);
    ASSERT_TRUE(none.front);
    EXPECT_FALSE(none.back);
    EXPECT_EQ(none.front->triangleCount(), box->triangleCount());
    MeshHalves beside = SliceMesh(*box, {3, 0, 0}, {1, 0, 0}, 1);
    EXPECT_FALSE(beside.front);
    EXPECT_TRUE(beside.back);
}

struct LoopsCase {
    std::string name;
    std::vector<std::vector<Vec2>> loops;
    double area;
};

class TriangulateLoopsTest : public ::testing::TestWithParam<LoopsCase> {};

std::vector<Vec2> Square(float x0, float y0, float size, bool clockwise = false) {
    std::vector<Vec2> s = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    if (clockwise) std::reverse(s.begin(), s.end());
    return s;
}

// The triangles cover exactly the filled area, all counter-clockwise, whichever way each loop
// runs and however deep it nests.
TEST_P(TriangulateLoopsTest, CoversTheFilledAreaCounterClockwise) {
    const LoopsCase& c = GetParam();
    std::vector<Vec2> all;
    // The returned indices count through the points of the loops laid end to end. In
    // SquareWithHole the outer square has 0 to 3 and the hole 4 to 7.
    for (const auto& l : c.loops) all.insert(all.end(), l.begin(), l.end());
    std::vector<uint32_t> tri = TriangulateLoops(c.loops);
    ASSERT_EQ(tri.size() % 3, 0u);
    double area = 0;
    for (size_t t = 0; t < tri.size(); t += 3) {
        // Half the cross product is the signed area, so the check below refuses clockwise
        // triangles and those without area.
        float a = Vec2::Cross(all[tri[t + 1]] - all[tri[t]], all[tri[t + 2]] - all[tri[t]]) * 0.5f;
        EXPECT_GT(a, 0);
        area += a;
    }
    EXPECT_NEAR(area, c.area, 1e-4);
}

// Areas follow from nesting: IslandInHole is 36 - 16 + 4 = 24. SquareWithHole winds both loops the
// same way, so only its position marks the hole. Degenerate expects 0 while each triangle must
// have positive area, which in effect means no triangles.
INSTANTIATE_TEST_SUITE_P(
    Loops, TriangulateLoopsTest,
    ::testing::Values(
        LoopsCase{"ConcaveL", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 3},
        LoopsCase{"Comb",
                  {{{0, 0},
                    {5, 0},
                    {5, 3},
                    {4, 3},
                    {4, 1},
                    {3, 1},
                    {3, 3},
                    {2, 3},
                    {2, 1},
                    {1, 1},
                    {1, 3},
                    {0, 3}}},
                  5 + 3 * 2},
        LoopsCase{"SquareWithHole", {Square(0, 0, 4), Square(1, 1, 2)}, 12},
        LoopsCase{"TwoHolesBothClockwise",
                  {Square(0, 0, 6, true), Square(1, 1, 1, true), Square(3, 2, 2, true)},
                  31},
        LoopsCase{"IslandInHole", {Square(0, 0, 6), Square(1, 1, 4), Square(2, 2, 2)}, 24},
        LoopsCase{"TwoApart", {Square(0, 0, 1), Square(3, 0, 2)}, 5},
        LoopsCase{"Degenerate", {{{0, 0}, {1, 0}}, {{0, 0}, {1, 1}, {2, 2}}}, 0}),
    [](const auto& param) { return param.param.name; });

class CutTest : public testing_support::EngineTest {
protected:
    // Puts the victim at (1.5, 2, 3) in the world, turned and scaled differently on each axis, so
    // mesh space and world space really differ. The scale factors multiply to 2 * 1 * 0.5 = 1, so
    // the volume stays that of the mesh.
    GameObject* Victim(std::shared_ptr<Mesh> mesh) {
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetPosition({1, 2, 3});
        GameObject* o = GameObject::Create("Victim", parent->transform());
        o->transform()->SetLocalPosition({0.5f, 0, 0});
        o->transform()->SetLocalEulerAngles({10, 30, 50});
        o->transform()->SetLocalScale({2, 1, 0.5f});
        o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(body_);
        return o;
    }
    static double WorldVolume(GameObject* o) {
        return MeshVolume(*o->GetComponent<MeshFilter>()->sharedMesh(),
                          o->transform()->localToWorldMatrix());
    }

    std::shared_ptr<Material> body_ = std::make_shared<Material>();
    std::shared_ptr<Material> cap_ = std::make_shared<Material>();
};

// Under a turned, unevenly scaled placement the world-space plane still halves the world-space
// volume; the pieces are siblings with the victim's placement and draw the cap with its material.
TEST_F(CutTest, KeepingTheVictimItHoldsTheFrontPiece) {
    GameObject* victim = Victim(primitives::Box());
    Vec3 centre = victim->transform()->position();
    double whole = WorldVolume(victim);
    std::vector<GameObject*> pieces = Cut(victim, centre, {0.2f, 1, 0}, cap_, true);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], victim);
    EXPECT_EQ(pieces[1]->transform()->parent(), victim->transform()->parent());
    EXPECT_EQ(pieces[1]->transform()->localToWorldMatrix().m[12],
              victim->transform()->localToWorldMatrix().m[12]);
    EXPECT_NEAR(WorldVolume(pieces[0]) + WorldVolume(pieces[1]), whole, 1e-4);
    // The plane halves a box through its centre.
    EXPECT_NEAR(WorldVolume(pieces[0]), whole / 2, 1e-4);
    for (GameObject* p : pieces) {
        const auto& materials = p->GetComponent<MeshRenderer>()->sharedMaterials();
        ASSERT_EQ(materials.size(), 2u);
        EXPECT_EQ(materials[0], body_);
        EXPECT_EQ(materials[1], cap_);
        // The front piece lies on the normal's side.
    }
    Bounds frontBounds = pieces[0]->GetComponent<MeshRenderer>()->bounds();
    EXPECT_GT(Vec3::Dot(frontBounds.center - centre, Vec3{0.2f, 1, 0}), 0);

    // A second cut with the same cap material adds to the cap's submesh.
    std::vector<GameObject*> again = Cut(victim, centre, {1, 0, 0.3f}, cap_, true);
    ASSERT_EQ(again.size(), 2u);
    // The victim already carries a cap from the first cut. Because cap_ has a slot, both pieces
    // must stay at two submeshes and not gain a third.
    for (GameObject* p : again) {
        EXPECT_EQ(p->GetComponent<MeshFilter>()->sharedMesh()->subMeshCount(), 2);
        EXPECT_EQ(p->GetComponent<MeshRenderer>()->sharedMaterials().size(), 2u);
        EXPECT_EQ(OpenOrMisturnedEdges(*p->GetComponent<MeshFilter>()->sharedMesh()), 0);
    }
}

TEST_F(CutTest, WithoutKeepingTheVictimTwoNewPiecesReplaceIt) {
    GameObject* victim = Victim(LPrism());
    // Taken before the cut, since the raw pointer must not be used to ask whether the object still
    // exists. The reference reads null once a frame has removed it.
    Ref<GameObject> victimRef = victim;
    double whole = WorldVolume(victim);
    std::vector<GameObject*> pieces =
        Cut(victim, victim->transform()->TransformPoint({1, 1, 0}), {0, 1, 1}, cap_, false);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NE(pieces[0], victim);
    EXPECT_NE(pieces[1], victim);
    EXPECT_NEAR(WorldVolume(pieces[0]) + WorldVolume(pieces[1]), whole, 1e-4);
    Frames(1);
    EXPECT_FALSE(victimRef.get());
}

TEST_F(CutTest, NothingIsCutWithoutAPlaneOrAMesh) {
    GameObject* victim = Victim(primitives::Box());
    // Kept to compare by pointer: a cut that finds nothing to do must leave the very same mesh in
    // place, not an equal copy.
    auto mesh = victim->GetComponent<MeshFilter>()->sharedMesh();
    EXPECT_TRUE(Cut(victim, victim->transform()->position(), {0, 0, 0}, cap_, true).empty());
    EXPECT_TRUE(Cut(victim, {50, 0, 0}, {1, 0, 0}, cap_, true).empty());
    EXPECT_EQ(victim->GetComponent<MeshFilter>()->sharedMesh(), mesh);
    EXPECT_EQ(victim->GetComponent<MeshRenderer>()->sharedMaterials().size(), 1u);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0);

    // A plane that misses is silent, but an object with no mesh to cut gives one warning with its
    // name in quotes.
    GameObject* bare = GameObject::Create("Bare");
    EXPECT_TRUE(Cut(bare, {}, {1, 0, 0}, cap_, true).empty());
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"Bare\""), 1);
}

}  // namespace
