// Dressing the big character: body shape and skin, shorts, a shirt or none, and a spawner that
// makes a dressed model at its spot.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "humans/BigGuy_AssetsList.h"
#include "humans/BigGuy_CharCustomize.h"
#include "humans/BigGuy_Char_Instantiate.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"
#include "support/MeshWithShapes.h"

using namespace engine;
using MaterialPtr = std::shared_ptr<Material>;

namespace {

// The three weights differ, so one written to the wrong blend shape shows. Materials and the
// body's mesh are not in the JSON; Dress adds them afterwards.
constexpr const char* kModelJson = R"({"name": "BigGuyModel", "components": [
    {"type": "BigGuy_AssetsList", "BodyObject": "Body", "ShirtObject": "Shirt"},
    {"type": "BigGuy_CharCustomize", "openMouthBS": 40, "closeLeftEyeBS": 60,
     "closeRightEyeBS": 80}],
  "children": [
    {"name": "Body", "components": [{"type": "SkinnedMeshRenderer"}]},
    {"name": "Shirt", "components": [{"type": "MeshRenderer"}]}]})";

using testing_support::MeshWithShapes;

// Materials are compared as shared pointers, so a check asks for the very same material and not
// for one that looks alike. Each list holds two, for the choices 0 and 1.
class BigGuyDressing : public testing_support::EngineTest {
protected:
    BigGuyDressing() {
        for (const char* n : {"skin0", "skin1"}) skins_.push_back(std::make_shared<Material>(n));
        for (const char* n : {"clothes0", "clothes1"})
            clothes_.push_back(std::make_shared<Material>(n));
        // In neither list, so a shirt that still wears it was evidently not dressed.
        shirtStart_ = std::make_shared<Material>("shirt at start");
    }
    // The model as a template carries it, with its materials and a body of `shapes` shapes.
    GameObject* Model(int shapes = 4) {
        auto tpl = ObjectTemplate::FromJson(Json::parse(kModelJson), "templates/model.json");
        GameObject* model = Instantiate(*tpl);
        Dress(model, shapes);
        return model;
    }
    // Gives the model what the JSON leaves out. With 4 shapes the body has index 3, the one that
    // makes him big; with 2 shapes, indices 2 and 3 do not exist.
    void Dress(GameObject* model, int shapes) {
        auto* list = model->GetComponent<BigGuy_AssetsList>();
        list->SkinMaterials = skins_;
        list->ClothesMaterials = clothes_;
        Body(model)->SetSharedMesh(MeshWithShapes(shapes));
        Shirt(model)->SetSharedMaterial(shirtStart_);
    }
    static SkinnedMeshRenderer* Body(GameObject* model) {
        return model->transform()->Find("Body")->GetComponent<SkinnedMeshRenderer>();
    }
    // The lookup has to reach inactive children as well, because tests ask for the shirt after it
    // was hidden.
    static MeshRenderer* Shirt(GameObject* model) {
        return model->transform()->Find("Shirt")->GetComponent<MeshRenderer>();
    }
    // In index order: open mouth, left eye, right eye, big body.
    static std::vector<float> Weights(GameObject* model) {
        std::vector<float> w;
        for (int i = 0; i < Body(model)->blendShapeCount(); ++i)
            w.push_back(Body(model)->GetBlendShapeWeight(i));
        return w;
    }
    std::vector<MaterialPtr> skins_, clothes_;
    MaterialPtr shirtStart_;
};

}  // namespace

TEST_F(BigGuyDressing, EachChoicePicksItsShapeMaterialsAndShirt) {
    // The three numbers are the arguments of charCustomize and the rest is the expected result.
    // Shirt 2 means no shirt.
    struct Case {
        int body, shirt, shorts;
        float bigBody;
        MaterialPtr skin, shortsMaterial;
        bool shirtShown;
        MaterialPtr shirtMaterial;
    };
    // One model goes through all the cases, so each starts from what the one before left. The
    // third hides the shirt, which keeps clothes_[1] from the second; the fourth must bring the
    // big body back from 100 to 0.
    GameObject* model = Model();
    auto* dresser = model->GetComponent<BigGuy_CharCustomize>();
    // In this order: the shirt's material is kept while it is hidden.
    const Case cases[] = {
        {0, 0, 0, 0, skins_[0], clothes_[0], true, clothes_[0]},  // shirt and shorts share [0]
        {1, 1, 1, 100, skins_[1], clothes_[1], true, clothes_[1]},
        {1, 2, 0, 100, skins_[1], clothes_[0], false, clothes_[1]},
        {0, 0, 1, 0, skins_[0], clothes_[1], true, clothes_[0]},
        {0, 2, 1, 0, skins_[0], clothes_[1], false, clothes_[0]},
        {1, 1, 0, 100, skins_[1], clothes_[0], true, clothes_[1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("body {} shirt {} shorts {}", c.body, c.shirt, c.shorts));
        dresser->charCustomize(c.body, c.shirt, c.shorts);
        EXPECT_EQ(Weights(model), (std::vector<float>{40, 60, 80, c.bigBody}));
        // Slot 0 of the body is the skin and slot 1 the shorts.
        EXPECT_EQ(Body(model)->sharedMaterials(),
                  (std::vector<MaterialPtr>{c.skin, c.shortsMaterial}));
        EXPECT_EQ(Shirt(model)->gameObject()->activeSelf(), c.shirtShown);
        EXPECT_EQ(Shirt(model)->sharedMaterial(), c.shirtMaterial);
    }
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
}

TEST_F(BigGuyDressing, EditingTheSelectionCopiesItAndDressesTheModel) {
    GameObject* model = Model();
    auto* dresser = model->GetComponent<BigGuy_CharCustomize>();
    // Setting these fields alone does not dress the model; Dev_ApplySelection copies them into the
    // numbers that BodyTyp(), ShirtTyp() and ShortsTyp() return. V2 becomes 1 and No becomes 2.
    dresser->bodyType = BigGuy_CharCustomize::BodyType::V2;
    dresser->shirtType = BigGuy_CharCustomize::ShirtType::No;
    dresser->shortsType = BigGuy_CharCustomize::ShortsType::V2;
    dresser->Dev_ApplySelection();
    EXPECT_EQ(dresser->BodyTyp(), 1);
    EXPECT_EQ(dresser->ShirtTyp(), 2);
    EXPECT_EQ(dresser->ShortsTyp(), 1);
    EXPECT_EQ(Weights(model)[3], 100);
    EXPECT_FALSE(Shirt(model)->gameObject()->activeSelf());
    EXPECT_EQ(Body(model)->sharedMaterials()[1], clothes_[1]);
}

TEST_F(BigGuyDressing, ShortListsAndShortMeshesKeepWhatTheyCannotChange) {
    // Two shapes take the weights 40 and 60; the right eye's 80 and the big body have nowhere to
    // go.
    GameObject* model = Model(2);
    auto* list = model->GetComponent<BigGuy_AssetsList>();
    // With one entry in each list, choice 1 lies just past the end.
    list->SkinMaterials = {skins_[0]};
    list->ClothesMaterials = {clothes_[0]};
    // Fills both slots with known materials first, so that keeping them can be told from never
    // having had any.
    Body(model)->SetSharedMaterials({skins_[0], clothes_[0]});
    model->GetComponent<BigGuy_CharCustomize>()->charCustomize(1, 1, 1);
    EXPECT_EQ(Weights(model), (std::vector<float>{40, 60})) << "no shape 3 to make him big";
    EXPECT_EQ(Body(model)->sharedMaterials(), (std::vector<MaterialPtr>{skins_[0], clothes_[0]}))
        << "choices the lists do not hold keep the slot's material";
    // Choice 1 still means a shirt is worn, even though the list has no material for it.
    EXPECT_TRUE(Shirt(model)->gameObject()->activeSelf());
    EXPECT_EQ(Shirt(model)->sharedMaterial(), shirtStart_);
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Dump();
}

TEST_F(BigGuyDressing, ADresserWithoutItsListOrSkinnedBodyWarnsAndChangesNothing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*breakModel)(GameObject*);
        const char* warning;
    };
    const Case cases[] = {
        {"no list",
         [](GameObject* m) { Object::DestroyImmediate(m->GetComponent<BigGuy_AssetsList>()); },
         "no BigGuy_AssetsList"},
        {"no body", [](GameObject* m) { m->GetComponent<BigGuy_AssetsList>()->BodyObject = {}; },
         "no skinned body"},
        {"body not skinned",
         [](GameObject* m) {
             // Removed at once and not at the end of the frame, because charCustomize runs right
             // after this.
             Object::DestroyImmediate(
                 m->transform()->Find("Body")->GetComponent<SkinnedMeshRenderer>());
         },
         "no skinned body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases expect the same text, so a warning left from the earlier one would raise the
        // count to 2.
        log_.Clear();
        GameObject* model = Model();
        c.breakModel(model);
        model->GetComponent<BigGuy_CharCustomize>()->charCustomize(1, 2, 1);
        EXPECT_EQ(log_.Count(LogLevel::Warning, c.warning), 1) << log_.Dump();
        EXPECT_EQ(log_.Count(LogLevel::Warning, "\"BigGuyModel\""), 1) << "names the object";
        // The call asked for shirt 2, which would hide it. That it is still shown proves the
        // dresser stopped before the shirt, even where only the body was at fault.
        EXPECT_TRUE(Shirt(model)->gameObject()->activeSelf());
        EXPECT_EQ(Shirt(model)->sharedMaterial(), shirtStart_);
        Object::DestroyImmediate(model);
    }
}

TEST_F(BigGuyDressing, ASpawnerMakesADressedModelAtItsSpotWithoutParent) {
    auto tpl = ObjectTemplate::FromJson(Json::parse(kModelJson), "templates/model.json");
    GameObject* room = GameObject::Create("Room");
    // The room's z of 5 and the spot's local (3, 1, 0) add up to (3, 1, 5) in the world, so a
    // model placed by local position alone would be found out.
    room->transform()->SetPosition({0, 0, 5});
    GameObject* spot = GameObject::Create("Spot", room->transform());
    spot->transform()->SetLocalPosition({3, 1, 0});
    spot->transform()->SetLocalRotation(Quat::Euler(0, 30, 0));
    auto* spawner = spot->AddComponent<BigGuy_Char_Instantiate>();
    spawner->templateObject = tpl;
    spawner->bodyType = BigGuy_Char_Instantiate::BodyType::V2;
    spawner->shirtType = BigGuy_Char_Instantiate::ShirtType::No;
    spawner->shortsType = BigGuy_Char_Instantiate::ShortsType::V2;
    // The template's model has no materials of its own: give every model made from it ours.
    tpl->mutableRoot().GetComponent<BigGuy_AssetsList>()->SkinMaterials = skins_;
    tpl->mutableRoot().GetComponent<BigGuy_AssetsList>()->ClothesMaterials = clothes_;
    // Four shapes, so that index 3 exists and the big body can be seen in the weights.
    tpl->mutableRoot()
        .transform()
        ->Find("Body")
        ->GetComponent<SkinnedMeshRenderer>()
        ->SetSharedMesh(MeshWithShapes(4));
    // The spawner makes its model in this frame, so the template and the selection have to be
    // complete before it.
    Frames(1);
    GameObject* model = spawner->Spawned();
    ASSERT_NE(model, nullptr);
    // The spot itself has a parent, yet the model only takes over its world position and rotation.
    EXPECT_EQ(model->transform()->parent(), nullptr);
    EXPECT_LT((model->transform()->position() - Vec3(3, 1, 5)).Length(), 1e-5f);
    EXPECT_LT(Quat::Angle(model->transform()->rotation(), Quat::Euler(0, 30, 0)), 1e-3f);
    EXPECT_EQ(Weights(model)[3], 100);
    EXPECT_FALSE(Shirt(model)->gameObject()->activeSelf());
    EXPECT_EQ(Body(model)->sharedMaterials(), (std::vector<MaterialPtr>{skins_[1], clothes_[1]}));
    Ref<GameObject> kept = model;
    // Destroying the room takes the spot and its spawner along, but not the model, which hangs
    // under neither.
    Object::DestroyImmediate(room);
    EXPECT_TRUE(kept) << "the model outlives its spawner";
}

TEST_F(BigGuyDressing, ASpawnerWithoutTemplateOrDresserWarnsAndMakesNothingElse) {
    GameObject* spot = GameObject::Create("EmptySpot");
    spot->AddComponent<BigGuy_Char_Instantiate>();
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"EmptySpot\": no templateObject"), 1) << log_.Dump();
    EXPECT_EQ(spot->GetComponent<BigGuy_Char_Instantiate>()->Spawned(), nullptr);

    // This one has a template, but its model carries no dresser: the model is made all the same
    // and only stays undressed.
    auto* plain = GameObject::Create("PlainSpot")->AddComponent<BigGuy_Char_Instantiate>();
    plain->templateObject =
        ObjectTemplate::FromJson(Json::parse(R"({"name": "Statue"})"), "templates/statue.json");
    Frames(1);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "no BigGuy_CharCustomize"), 1) << log_.Dump();
    ASSERT_NE(plain->Spawned(), nullptr);
    EXPECT_EQ(plain->Spawned()->name(), "Statue");
}
