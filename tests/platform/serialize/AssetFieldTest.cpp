#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/ReferenceCodecs.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/Sprite.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr const char* kMissing = "nowhere/missing.json";

// An asset field that names a file that is not there, read through the field codec every
// template uses.
template <class A>
class MissingAssetField : public testing_support::EngineTest {
protected:
    // The pointer starts out null, so a non-null result can only come from the codec. The error
    // count is copied out because the context ends with this call.
    std::shared_ptr<A> Read() {
        std::shared_ptr<A> value;
        ReadContext ctx;
        ctx.file = "levels/test.json";
        FieldCodec<std::shared_ptr<A>>::Read(Json(kMissing), value, ctx);
        errors_ = ctx.errors;
        return value;
    }
    int errors_ = 0;
};

// A typed suite ties one type list to one fixture name, so each list gets its own empty subclass.
template <class A>
class MissingArtField : public MissingAssetField<A> {};
template <class A>
class MissingDataField : public MissingAssetField<A> {};

using ArtWithStandIns = ::testing::Types<Material, Mesh, Texture, Sprite, AnimationClip>;
using DataWithout = ::testing::Types<ObjectTemplate, AudioClip, PhysicsMaterial2D>;
TYPED_TEST_SUITE(MissingArtField, ArtWithStandIns);
TYPED_TEST_SUITE(MissingDataField, DataWithout);

}  // namespace

TYPED_TEST(MissingArtField, ReadsAsTheTypesStandInAndSaysSo) {
    // The base class depends on the type parameter, so its members are only found through this->.
    std::shared_ptr<TypeParam> value = this->Read();
    EXPECT_TRUE(value);
    EXPECT_EQ(this->errors_, 1);
    EXPECT_TRUE(this->log_.Contains("\"nowhere/missing.json\" could not be loaded: a stand-in"))
        << this->log_.Dump();
}

TYPED_TEST(MissingDataField, ReadsAsNothingAndSaysSo) {
    std::shared_ptr<TypeParam> value = this->Read();
    EXPECT_FALSE(value);
    EXPECT_EQ(this->errors_, 1);
    EXPECT_TRUE(this->log_.Contains("\"nowhere/missing.json\" could not be loaded"))
        << this->log_.Dump();
    EXPECT_FALSE(this->log_.Contains("stand-in")) << this->log_.Dump();
}
