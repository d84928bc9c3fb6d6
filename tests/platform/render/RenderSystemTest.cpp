/*
 * Runs whole engine frames against a backend that records draws instead of showing them, then
 * compares the record with the scene. Tests build objects through the fixture's helpers, change
 * something, run frames and only then read the draws, since the record follows the last frame run.
 * They cover which renderers are drawn, with which mesh and material, and in what order. Much of
 * this aims at state kept between frames: meshes, materials and draw order must follow later
 * changes.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Application.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RenderSystemTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        GameObject* o = GameObject::Create("Camera");
        // The camera looks along +z, so things around the origin are 10 units in front of it and
        // those below z = -10 are behind.
        o->transform()->SetPosition({0, 0, -10});
        camera_ = o->AddComponent<Camera>();
    }
    // Without a mesh the thing gets the fixture's common sphere. The filter is added before the
    // renderer, so the renderer finds a mesh from the start.
    MeshRenderer* Make(Vec3 at, std::shared_ptr<Material> m, std::shared_ptr<Mesh> mesh = nullptr) {
        GameObject* o = GameObject::Create("Thing");
        o->transform()->SetPosition(at);
        o->AddComponent<MeshFilter>()->SetSharedMesh(mesh ? mesh : sphere_);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    std::shared_ptr<Material> Mat(const char* name, BlendMode blend = BlendMode::Opaque) {
        auto m = std::make_shared<Material>(name);
        m->SetBlend(blend);
        return m;
    }
    // Refers to the engine's own backend and not to a snapshot: run the frames first, and copy
    // what must outlast the next one.
    const NullBackend& Drawn() { return engine_->System<RenderSystem>().nullBackend(); }

    Camera* camera_ = nullptr;
    std::shared_ptr<Mesh> sphere_ = primitives::Sphere();
};

TEST_F(RenderSystemTest, DrawsEnabledRenderersOnActiveObjectsOnly) {
    MeshRenderer* a = Make({0, 0, 0}, Mat("a"));
    MeshRenderer* b = Make({1, 0, 0}, Mat("b"));
    MeshRenderer* c = Make({-1, 0, 0}, Mat("c"));
    Frames(1);
    EXPECT_EQ(Drawn().draws.size(), 3u);
    b->SetEnabled(false);
    c->gameObject()->SetActive(false);
    Frames(1);
    ASSERT_EQ(Drawn().draws.size(), 1u);
    EXPECT_EQ(Drawn().draws[0].renderer, a);
    Object::Destroy(a->gameObject());
    // Destroy, unlike DestroyImmediate, may leave the object in place for a while, so the draws
    // are read only after a second frame.
    Frames(2);
    EXPECT_TRUE(Drawn().draws.empty());
}

TEST_F(RenderSystemTest, AHeadlessRunSkipsItsFramesButStillDrawsAPicture) {
    Make({0, 0, 0}, Mat("a"));
    Make({1, 0, 0}, Mat("b"));
    Application::SetHeadless(true);
    Frames(1);
    EXPECT_TRUE(Drawn().draws.empty()) << "nothing reads a headless frame's books";
    EXPECT_EQ(engine_->System<RenderSystem>().stats().draws, 0);
    // A backend of the test's own, so the picture's draws cannot be confused with those of the
    // skipped frame.
    NullBackend picture;
    engine_->System<RenderSystem>().RenderInto(picture);
    EXPECT_EQ(picture.draws.size(), 2u) << "a picture draws the whole scene";
    // The flag belongs to Application and not to this test's engine, so it is turned off again
    // here. The checks before this are EXPECTs, which let the test go on to this line even when
    // they fail.
    Application::SetHeadless(false);
    Frames(1);
    EXPECT_EQ(Drawn().draws.size(), 2u);
}

TEST_F(RenderSystemTest, ARendererWhoseFilterIsDestroyedShowsTheMissingMeshLook) {
    MeshRenderer* r = Make({0, 0, 0}, Mat("a"));
    Frames(1);
    ASSERT_EQ(Drawn().draws.size(), 1u);
    EXPECT_FALSE(Drawn().draws[0].mesh->isStandIn());
    Object::DestroyImmediate(r->GetComponent<MeshFilter>());
    Frames(1);
    ASSERT_EQ(Drawn().draws.size(), 1u);
    EXPECT_TRUE(Drawn().draws[0].mesh->isStandIn()) << log_.Dump();
}

TEST_F(RenderSystemTest, DrawsFollowTheFiltersMeshHoweverItIsSetOrReplaced) {
    // The walk keeps the mesh it found through a filter: every way of changing it must show.
    MeshRenderer* r = Make({0, 0, 0}, Mat("a"));
    GameObject* o = r->gameObject();
    auto cube = primitives::Box();
    // Runs a frame first, so each call shows the effect of the change just made. It returns null
    // when nothing was drawn, so a failure does not index an empty list.
    auto drawnMesh = [&] {
        Frames(1);
        EXPECT_EQ(Drawn().draws.size(), 1u);
        return Drawn().draws.empty() ? nullptr : Drawn().draws[0].mesh;
    };
    // Writes the mesh through the type's field table, the way loaded data arrives, and so goes
    // past SetSharedMesh. A renderer that learned of changes only from that setter would keep
    // drawing the old mesh.
    auto readField = [](MeshFilter* f, const nlohmann::json& value) {
        ReadContext ctx;
        for (const FieldInfo* field : TypeOf(*f)->AllFields())
            if (field->name == "mesh") field->read(static_cast<void*>(f), value, ctx);
    };
    EXPECT_EQ(drawnMesh(), sphere_.get());
    o->GetComponent<MeshFilter>()->SetSharedMesh(cube);
    EXPECT_EQ(drawnMesh(), cube.get()) << "set in code";
    readField(o->GetComponent<MeshFilter>(), nullptr);
    EXPECT_TRUE(drawnMesh()->isStandIn()) << "read as a field";
    Object::DestroyImmediate(o->GetComponent<MeshFilter>());
    EXPECT_TRUE(drawnMesh()->isStandIn()) << "filter gone";
    o->AddComponent<MeshFilter>()->SetSharedMesh(sphere_);
    EXPECT_EQ(drawnMesh(), sphere_.get()) << "a new filter";
    // A copy gets its filter's mesh by the field copy, after its renderer is made.
    o->GetComponent<MeshFilter>()->SetSharedMesh(cube);
    // The original is destroyed right after this, because drawnMesh expects a single draw and both
    // objects would otherwise be in view.
    GameObject* copy = Instantiate(*o, Vec3{0, 0, 0}, Quat::Identity());
    Object::DestroyImmediate(o);
    EXPECT_EQ(drawnMesh(), cube.get()) << "a copy";
    copy->GetComponent<MeshFilter>()->SetSharedMesh(sphere_);
    EXPECT_EQ(drawnMesh(), sphere_.get()) << "the copy's set in code";
}

TEST_F(RenderSystemTest, FrustumPlanesAgreeWithTheFrustumForEveryBox) {
    // Turned about all three axes, so the planes are tilted and the comparison does not rest on
    // axis-aligned ones.
    camera_->transform()->SetPositionAndRotation({1, -2, 3}, Quat::Euler({10, 20, 5}));
    const Frustum f =
        Frustum::FromMatrix(camera_->projectionMatrix() * camera_->worldToCameraMatrix());
    const FrustumPlanes planes(f);
    int seen = 0, hidden = 0;
    for (int i = 0; i < 2000; ++i) {
        const float k = static_cast<float>(i);
        // Sines with different factors scatter the boxes without a random generator, so a failing
        // i can be repeated. Centres reach 60 units out in x and y and 80 in z, and the first size
        // component varies from 0.1 to 4.1.
        const Bounds b{{std::sin(k) * 60, std::cos(k * 1.3f) * 60, std::sin(k * 0.7f) * 80},
                       {0.1f + std::fabs(std::sin(k * 2.1f)) * 4, 0.5f, 1}};
        ASSERT_EQ(planes.Overlaps(b), f.Overlaps(b)) << i;
        ++(f.Overlaps(b) ? seen : hidden);
    }
    // Agreement would mean little if nearly all boxes fell on one side, so both outcomes must be
    // common.
    EXPECT_GT(seen, 100);
    EXPECT_GT(hidden, 100);
}

TEST_F(RenderSystemTest, CullsWhatTheCameraCannotSee) {
    // One thing in view and three outside, each for another reason: behind the camera at z = -10,
    // far to the side, and past the far plane. The culled count must therefore be 3.
    Make({0, 0, 0}, Mat("seen"));
    Make({0, 0, -20}, Mat("behind"));
    Make({500, 0, 0}, Mat("aside"));
    Make({0, 0, 5000}, Mat("beyond far plane"));
    Frames(1);
    EXPECT_EQ(Drawn().draws.size(), 1u);
    EXPECT_EQ(engine_->System<RenderSystem>().stats().culled, 3);
}

TEST_F(RenderSystemTest, OpaqueDrawsGroupByMaterialAndBlendedOnesGoFarToNear) {
    auto red = Mat("red"), blue = Mat("blue");
    auto glass = Mat("glass", BlendMode::Alpha);
    Make({0, 0, 0}, red);
    Make({1, 0, 0}, blue);
    Make({2, 0, 0}, red);
    Make({0, 1, 0}, glass);  // near
    Make({0, 2, 8}, glass);  // far
    Make({3, 0, 0}, blue);
    Frames(2);
    const auto& d = Drawn().draws;
    ASSERT_EQ(d.size(), 6u);
    // Equal materials come together (all red then all blue, or the other way round).
    std::vector<const Material*> opaque;
    for (size_t i = 0; i < 4; ++i) opaque.push_back(d[i].material);
    EXPECT_EQ(opaque[0], opaque[1]);
    EXPECT_EQ(opaque[2], opaque[3]);
    EXPECT_EQ(d[4].blend, BlendMode::Alpha);
    // From z = -10 the larger z is the farther one, so the thing at z = 8 must come before the one
    // at z = 0 for blending to layer correctly.
    EXPECT_GT(d[4].model.Translation().z, d[5].model.Translation().z);
}

TEST_F(RenderSystemTest, WorldBoundsFollowTheTransformAndMesh) {
    MeshRenderer* r = Make({2, 3, 4}, Mat("m"), primitives::Box({1, 2, 3}));
    r->transform()->SetLocalScale({2, 2, 2});
    Bounds b = r->bounds();
    // The box of 1 by 2 by 3 doubled is 2 by 4 by 6. Turning it 90 degrees about z then swaps x
    // and y, giving 4 and 2, checked with a tolerance because the rotation rounds.
    EXPECT_EQ(b.center, Vec3(2, 3, 4));
    EXPECT_EQ(b.size(), Vec3(2, 4, 6));
    r->transform()->SetEulerAngles({0, 0, 90});
    b = r->bounds();
    EXPECT_NEAR(b.size().x, 4, 1e-4f);
    EXPECT_NEAR(b.size().y, 2, 1e-4f);
}

TEST_F(RenderSystemTest, MaterialCopiesBelongToTheRendererAndLeaveTheSharedOneAlone) {
    auto shared = Mat("shared");
    MeshRenderer* a = Make({0, 0, 0}, shared);
    MeshRenderer* b = Make({1, 0, 0}, shared);
    std::shared_ptr<Material> own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);  // made once
    EXPECT_EQ(own->name(), "shared (Instance)");
    own->SetColor(Material::kBaseColor, {1, 0, 0, 1});
    EXPECT_EQ(shared->color(), ColorRGBA::White());
    EXPECT_EQ(b->sharedMaterial(), shared);
    std::weak_ptr<Material> watch = own;
    // The test's own reference has to go first; while it is held the copy cannot expire, whatever
    // the renderer does.
    own.reset();
    Object::DestroyImmediate(a->gameObject());
    EXPECT_TRUE(watch.expired());  // the copy goes with its renderer
}

TEST_F(RenderSystemTest, EveryMaterialSlotGetsOneOwnCopy) {
    auto skin = Mat("skin"), cloth = Mat("cloth");
    MeshRenderer* r = Make({}, skin);
    r->SetSharedMaterials({skin, nullptr, cloth});
    std::vector<std::shared_ptr<Material>> own = r->materials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[0]->name(), "skin (Instance)");
    EXPECT_EQ(own[1], nullptr) << "an empty slot stays empty";
    EXPECT_EQ(own[2]->name(), "cloth (Instance)");
    // Compares pointers, so a second set of equal copies would fail.
    EXPECT_EQ(r->materials(), own) << "copies are made once";
    EXPECT_EQ(r->material(), own[0]) << "the first slot's copy is the renderer's material";
    EXPECT_EQ(r->sharedMaterials(), own) << "the renderer draws with its copies";
    own[2]->SetColor(Material::kBaseColor, {0, 0, 1, 1});
    EXPECT_EQ(cloth->color(), ColorRGBA::White());
}

TEST_F(RenderSystemTest, NamedPropertiesReadBackAndUnknownNamesReadClear) {
    Material m;
    EXPECT_TRUE(m.HasColor("_BaseColor"));
    EXPECT_TRUE(m.HasColor("_EmissionColor"));
    EXPECT_FALSE(m.HasColor("_RimColor"));
    EXPECT_EQ(m.GetColor("_BaseColor"), ColorRGBA::White());
    EXPECT_EQ(m.GetColor("_EmissionColor"), ColorRGBA::Black());
    // An unset name reads as clear, or 0 for floats, without an error. Since those can also be
    // real values, HasColor and HasFloat are the way to tell the difference.
    EXPECT_EQ(m.GetColor("_RimColor"), ColorRGBA::Clear());
    m.SetColor("_EmissionColor", {0.5f, 0.25f, 0, 1});
    m.SetColor("_RimColor", {0, 1, 0, 1});
    // Set by name and read by accessor: both must reach the same value. Names the material did not
    // have, such as _RimColor, come into being when first set.
    EXPECT_EQ(m.emissionColor(), ColorRGBA(0.5f, 0.25f, 0, 1));
    EXPECT_TRUE(m.HasColor("_RimColor"));
    EXPECT_EQ(m.GetColor("_RimColor"), ColorRGBA(0, 1, 0, 1));

    EXPECT_TRUE(m.HasFloat("_Smoothness"));
    EXPECT_EQ(m.GetFloat("_Smoothness"), 0.5f);
    EXPECT_FALSE(m.HasFloat("_Cutoff"));
    EXPECT_EQ(m.GetFloat("_Cutoff"), 0);
    m.SetFloat("_Smoothness", 0.9f);
    m.SetFloat("_Cutoff", 0.3f);
    EXPECT_EQ(m.smoothness(), 0.9f);
    EXPECT_TRUE(m.HasFloat("_Cutoff"));
    EXPECT_EQ(m.GetFloat("_Cutoff"), 0.3f);

    // A copy must carry the added names as well as the built-in ones, but gets an id of its own.
    auto copy = Material::Copy(m);
    EXPECT_EQ(copy->GetColor("_RimColor"), ColorRGBA(0, 1, 0, 1));
    EXPECT_EQ(copy->GetFloat("_Cutoff"), 0.3f);
    EXPECT_NE(copy->id(), m.id());
}

TEST_F(RenderSystemTest, TemplatesLoadMaterialsAndMeshesAndMissingOnesShowMagenta) {
    Json j = Json::parse(R"({"name": "Bumper", "components": [
        {"type": "MeshFilter", "mesh": "meshes/does-not-exist.json"},
        {"type": "MeshRenderer", "materials": ["materials/does-not-exist.json"]}]})");
    auto tpl = ObjectTemplate::FromJson(j, "test/bumper.json");
    GameObject* o = Instantiate(*tpl);
    auto* r = o->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r->sharedMaterial());
    EXPECT_TRUE(r->sharedMaterial()->isStandIn());
    EXPECT_TRUE(r->filter()->sharedMesh()->isStandIn());
    // At least one warning for the mesh and one for the material; further mentions of the same
    // files are allowed.
    EXPECT_GE(log_.Count(LogLevel::Warning, "does-not-exist"), 2);
    Frames(1);
    ASSERT_EQ(Drawn().draws.size(), 1u);
    EXPECT_EQ(Drawn().draws[0].baseColor, ColorRGBA(1, 0, 1, 1));
}

TEST_F(RenderSystemTest, SubmeshesTakeTheirOwnMaterialSlots) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    mesh->SetTriangles({0, 1, 2}, 0);
    // The second argument is the submesh, so this mesh has two submeshes of one triangle each.
    // Each draw's submesh number must pick the material slot of the same number.
    mesh->SetTriangles({1, 3, 2}, 1);
    MeshRenderer* r = Make({}, Mat("skin"), mesh);
    r->SetSharedMaterials({Mat("skin"), Mat("cloth")});
    Frames(1);
    const auto& d = Drawn().draws;
    ASSERT_EQ(d.size(), 2u);
    EXPECT_NE(d[0].submesh, d[1].submesh);
    for (const DrawItem& item : d)
        EXPECT_EQ(item.material, r->sharedMaterials()[static_cast<size_t>(item.submesh)].get());
}

}  // namespace

TEST_F(RenderSystemTest, ARendererMovingAcrossTheEdgeOfTheViewIsDrawnExactlyWhileItOverlapsIt) {
    MeshRenderer* r = Make({0, 0, 0}, Mat("moving"));
    // Built once before the loop, which holds only as long as the camera stays still.
    const Frustum f =
        Frustum::FromMatrix(camera_->projectionMatrix() * camera_->worldToCameraMatrix());
    int drawn = 0, culled = 0;
    // x grows by 0.05 a step to 10 at i = 200, then shrinks back to 0.05 at i = 399, so the edge
    // is crossed in both directions. The renderer's bounds tested against the frustum give the
    // expected answer for each step.
    for (int i = 0; i < 400; ++i) {
        // Out to the right and back, turning now and then (which fits the box again).
        const float x = static_cast<float>(i < 200 ? i : 400 - i) * 0.05f;
        r->transform()->SetPosition({x, 0.3f, 2});
        // Here i doubles as the angle in degrees: 0, 50, 100 and so on up to 350.
        if (i % 50 == 0) r->transform()->SetEulerAngles({0, static_cast<float>(i), 0});
        Frames(1);
        const bool overlaps = f.Overlaps(r->bounds());
        ASSERT_EQ(Drawn().draws.size(), overlaps ? 1u : 0u) << i;
        ++(overlaps ? drawn : culled);
    }
    EXPECT_GT(drawn, 50);
    EXPECT_GT(culled, 50);
}

namespace {

// Whether draws of equal materials come together, each material in one run.
bool GroupedByMaterial(const std::vector<DrawItem>& draws) {
    // Holds the materials whose run has begun. A material found here again after another one came
    // between has been split: red, red, blue passes, while red, blue, red fails at the third draw.
    std::vector<const Material*> seen;
    for (size_t i = 0; i < draws.size(); ++i) {
        if (i > 0 && draws[i].material == draws[i - 1].material) continue;
        if (std::find(seen.begin(), seen.end(), draws[i].material) != seen.end()) return false;
        seen.push_back(draws[i].material);
    }
    return true;
}

}  // namespace

TEST_F(RenderSystemTest, DrawsFollowARenderersMaterialsAsTheyChange) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    mesh->SetTriangles({0, 1, 2}, 0);
    mesh->SetTriangles({1, 3, 2}, 1);
    auto skin = Mat("skin"), cloth = Mat("cloth"), glass = Mat("glass", BlendMode::Alpha);
    MeshRenderer* r = Make({}, skin, mesh);
    // Registered again, now that it has its one material: later changes must be followed.
    r->gameObject()->SetActive(false);
    r->gameObject()->SetActive(true);
    // The raw pointers stay valid because skin, cloth and glass are held by the test for its whole
    // length.
    struct Case {
        std::vector<std::shared_ptr<Material>> materials;
        std::vector<const Material*> drawn;  // in draw order
    } cases[] = {
        {{skin}, {skin.get()}},
        {{skin, cloth}, {skin.get(), cloth.get()}},
        {{glass}, {glass.get()}},
        {{cloth}, {cloth.get()}},
        {{glass, skin}, {skin.get(), glass.get()}},  // opaque first, then the blended
    };
    // The cases run on one renderer in turn, so each also tests the change from the one before:
    // slots added, slots removed, and a switch between opaque and blended. With a single material
    // the two submeshes are expected to give one draw.
    for (const Case& c : cases) {
        r->SetSharedMaterials(c.materials);
        Frames(1);
        const auto& d = Drawn().draws;
        ASSERT_EQ(d.size(), c.drawn.size()) << c.materials.size() << " materials";
        for (size_t i = 0; i < d.size(); ++i) {
            EXPECT_EQ(d[i].material, c.drawn[i]) << "draw " << i;
            EXPECT_EQ(d[i].blend, c.drawn[i]->blend());
        }
    }
}

TEST_F(RenderSystemTest, RenderersRemovedAndAddedBetweenFramesLeaveEveryOtherDrawnOnce) {
    auto red = Mat("red"), blue = Mat("blue");
    std::vector<MeshRenderer*> rs;
    // A grid of six columns and five rows around the origin, all in view, with the two materials
    // alternating so that grouping has work to do.
    for (int i = 0; i < 30; ++i)
        rs.push_back(Make({static_cast<float>(i % 6) - 3, static_cast<float>(i / 6) - 2, 0},
                          i % 2 ? red : blue));
    Frames(1);
    // Whether each renderer drew exactly once this frame, and only those expected.
    auto drawnOnce = [&](const std::vector<MeshRenderer*>& expected) {
        std::vector<const Renderer*> drawn;
        for (const DrawItem& d : Drawn().draws) drawn.push_back(d.renderer);
        std::vector<const Renderer*> want(expected.begin(), expected.end());
        // Both lists are sorted because the draw order is free here. A renderer drawn twice or
        // left out still shows as a difference.
        std::sort(drawn.begin(), drawn.end());
        std::sort(want.begin(), want.end());
        return drawn == want;
    };
    ASSERT_TRUE(drawnOnce(rs));
    // Two of every three go, by destruction and by disabling, one after another in a frame.
    std::vector<MeshRenderer*> left;
    // Ten are destroyed, ten disabled and ten left. The pointers at i % 3 == 0 dangle from here
    // on, so the later steps touch only the other indices.
    for (size_t i = 0; i < rs.size(); ++i) {
        if (i % 3 == 0)
            Object::DestroyImmediate(rs[i]->gameObject());
        else if (i % 3 == 1)
            rs[i]->SetEnabled(false);
        else
            left.push_back(rs[i]);
    }
    Frames(1);
    EXPECT_TRUE(drawnOnce(left));
    EXPECT_TRUE(GroupedByMaterial(Drawn().draws));
    // Back again, with a new one, and one more gone: the slots of the gone ones are not reused
    // by mistake.
    for (size_t i = 1; i < rs.size(); i += 3) {
        rs[i]->SetEnabled(true);
        left.push_back(rs[i]);
    }
    left.push_back(Make({0, 0, 1}, red));
    rs[2]->SetEnabled(false);
    left.erase(std::find(left.begin(), left.end(), rs[2]));
    Frames(1);
    EXPECT_TRUE(drawnOnce(left));
    // The 10 left, the 10 enabled again and the new one, less rs[2], make 20; disabled renderers
    // must not be counted.
    EXPECT_EQ(engine_->System<RenderSystem>().stats().renderers, static_cast<int>(left.size()));
    // rs[4] began as blue and was disabled and enabled since. If the system wrote the change to
    // another renderer's record, the material check at the end would show it.
    rs[4]->SetSharedMaterial(red);  // the renderer still finds its own record
    Frames(2);
    EXPECT_TRUE(drawnOnce(left));
    EXPECT_TRUE(GroupedByMaterial(Drawn().draws));
    // The cast holds because the scene's renderers all come from Make, which adds MeshRenderers.
    for (const DrawItem& d : Drawn().draws)
        EXPECT_EQ(d.material, static_cast<const MeshRenderer*>(d.renderer)->sharedMaterial().get());
}

TEST_F(RenderSystemTest, OpaqueDrawsRegroupWhenMaterialsChangeAfterTheOrderIsKept) {
    // Green is in no draw at first, so the regrouping must also place a material the kept order
    // has not met. The changes below turn four blue and four red into two blue, four red and two
    // green.
    auto red = Mat("red"), blue = Mat("blue"), green = Mat("green");
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 8; ++i)
        rs.push_back(
            Make({static_cast<float>(i % 4), static_cast<float>(i / 4), 0}, i % 2 ? red : blue));
    // More than one frame, so that an order kept from an earlier frame is in use before the
    // materials change.
    Frames(2);
    ASSERT_EQ(Drawn().draws.size(), 8u);
    EXPECT_TRUE(GroupedByMaterial(Drawn().draws));
    // Changes in the middle of runs of equal state, so the kept order no longer holds.
    rs[0]->SetSharedMaterial(green);
    rs[5]->SetSharedMaterial(green);
    rs[6]->SetSharedMaterial(red);
    Frames(2);
    ASSERT_EQ(Drawn().draws.size(), 8u);
    EXPECT_TRUE(GroupedByMaterial(Drawn().draws));
}
