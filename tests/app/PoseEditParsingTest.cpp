/*
 * Feeds the parser valid edits of three kinds, then texts that must be refused with an error
 * quoting them.
 */
#include "app/PoseEditParsing.h"

#include <gtest/gtest.h>

#include <string>

using app::ParsePoseEdit;

TEST(PoseEditParse, ReadsEachKindAndRefusesMalformedText) {
    std::string error;
    auto rotation = ParsePoseEdit("Body/Head:rotation=0,-5.5,15", error);
    ASSERT_TRUE(rotation) << error;
    EXPECT_EQ(rotation->path, "Body/Head");
    EXPECT_EQ(rotation->kind, PoseEdit::Kind::Rotation);
    EXPECT_EQ(rotation->vector, (math::Vec3{0, -5.5f, 15}));
    auto scale = ParsePoseEdit(":scale=2", error);
    // The empty path is accepted, and the single number is spread over all three axes.
    ASSERT_TRUE(scale) << error;
    EXPECT_EQ(scale->path, "");
    EXPECT_EQ(scale->vector, (math::Vec3{2, 2, 2}));
    auto blend = ParsePoseEdit("Face:blend=smile,100", error);
    ASSERT_TRUE(blend) << error;
    EXPECT_EQ(blend->shape, "smile");
    EXPECT_EQ(blend->weight, 100);
    // Scale takes one number or three, so two are refused; "nan" and "inf" read as floats but are
    // not accepted either.
    for (const char* bad : {"Head", "Head:rotation", "Head:spin=1,2,3", "Head:position=1,2",
                            "Head:rotation=1,x,3", "Head:scale=1,2", "Face:blend=2",
                            "Face:blend=,5", "Face:blend=2,nan", "Head:rotation=1,2,inf"}) {
        EXPECT_FALSE(ParsePoseEdit(bad, error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}
