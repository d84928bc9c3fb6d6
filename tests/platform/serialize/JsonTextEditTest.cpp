/*
 * Checks that setting one member in JSON text leaves the rest of the text byte for byte as it was,
 * and that the formatter chooses between one line and indented lines. Edits are compared as whole
 * strings, so any change in spacing elsewhere fails the test.
 */
#include "platform/serialize/JsonTextEdit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

TEST(JsonTextEdit, ChangesOnlyTheOneMember) {
    struct Case {
        const char* text;
        // Leads to the object that receives the member, not to the member itself: a string steps
        // into a key, a size_t into an array element.
        JsonPath path;
        const char* expected;
    };
    const Json value = {{"a", 1}, {"list", {1.5, 2, 3}}};
    // The escaped quote in one of the keys must not be taken for the end of its string.
    const Case cases[] = {
        // an existing member, in a nested object laid out one member a line, 3 spaces a level
        {"{\n   \"x\": [ 1 ,2 ],\n   \"o\": {\n      \"k\": 0,\n      \"set\": \"old\"\n   }\n}",
         {std::string("o")},
         "{\n   \"x\": [ 1 ,2 ],\n   \"o\": {\n      \"k\": 0,\n      \"set\": {\"a\": 1, "
         "\"list\": "
         "[1.5, 2, 3]}\n   }\n}"},
        // a missing member is appended on its own line
        {"{\"c\": [{\n  \"type\": \"A\"\n}]}",
         {std::string("c"), size_t{0}},
         "{\"c\": [{\n  \"type\": \"A\",\n  \"set\": {\"a\": 1, \"list\": [1.5, 2, 3]}\n}]}"},
        // or inline, beside members on one line, and into an empty object
        {"[{\"type\": \"A\"}, {\"ty\\\"pe\": 1}]",
         {size_t{1}},
         "[{\"type\": \"A\"}, {\"ty\\\"pe\": 1, \"set\": {\"a\": 1, \"list\": [1.5, 2, 3]}}]"},
        {"{\"e\": {}}",
         {std::string("e")},
         "{\"e\": {\"set\": {\"a\": 1, \"list\": [1.5, 2, 3]}}}"},
    };
    for (const Case& c : cases) {
        std::string text = c.text, error;
        ASSERT_TRUE(SetJsonMember(text, c.path, "set", value, error)) << c.text << ": " << error;
        EXPECT_EQ(text, c.expected);
    }
    // These fail for different reasons: an absent key, an index into an object, and index 5 in an
    // array of one. The text must come back unchanged.
    for (const JsonPath& missing : {JsonPath{std::string("nope")}, JsonPath{size_t{0}},
                                    JsonPath{std::string("x"), size_t{5}}}) {
        std::string text = "{\"x\": [1]}", error;
        EXPECT_FALSE(SetJsonMember(text, missing, "set", value, error));
        EXPECT_EQ(text, "{\"x\": [1]}");
    }
}

TEST(JsonTextEdit, LongOrNestedValuesBreakIntoIndentedLines) {
    Json nested = {{"Path", "Head"}, {"Scale", {1, 1, 1}}};
    // The third argument is the indentation the value already sits at: elements go to 4 + 2 = 6
    // spaces and the closing bracket to 4. The first line gets none, as it follows existing text.
    EXPECT_EQ(FormatJson(Json::array({nested}), 2, 4),
              "[\n      {\"Path\": \"Head\", \"Scale\": [1, 1, 1]}\n    ]");
    Json deep = {{"Infos", Json::array({nested})}};
    EXPECT_EQ(FormatJson(deep, 2),
              "{\n  \"Infos\": [\n    {\"Path\": \"Head\", \"Scale\": [1, 1, 1]}\n  ]\n}");
    // A string cannot be split, so only the array around it breaks, here with one space of
    // indentation.
    std::string longText(120, 'x');
    EXPECT_EQ(FormatJson(Json::array({longText}), 1), "[\n \"" + longText + "\"\n]");
}
