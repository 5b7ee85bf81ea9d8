// The canonical text of a data document: numbers rounded and printed one way, keys in a fixed order,
// and the same bytes again when the text is read back and written.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/DocumentWriter.h"

namespace {

TEST(DocumentWriter, NumbersRoundAndPrintOneWay) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{1.23456, "1.235"}, {-0.0004, "0"}, {-0.0, "0"},     {2.0, "2"},
                          {0.1f, "0.1"},      {-1.5, "-1.5"}, {1e20, "100000000000000000000"}, {0.0005, "0.001"}};
    for (const Case& c : cases) EXPECT_EQ(engine::FormatNumber(c.value, 3), c.text) << c.value;
    EXPECT_EQ(engine::FormatNumber(std::nan(""), 3), "null");
}

TEST(DocumentWriter, KeysInReadingOrderAndStableThroughARoundTrip) {
    const auto doc = nlohmann::json::parse(R"({"objects": [
        {"children": [{"name": "C"}], "components": [{"zeta": 1, "type": "T", "alpha": [0.33333, 2]}],
         "scale": 2, "position": [1, 2], "name": "A", "template": "X", "extra": true}], "format": 1})");
    const std::string text = engine::WriteDocument(doc);
    // Too long for one line, the object takes a line per key; its short lists stay on one.
    EXPECT_EQ(text,
              "{\n  \"format\": 1,\n  \"objects\": [\n    {\n"
              "      \"name\": \"A\",\n      \"template\": \"X\",\n      \"position\": [1, 2],\n      \"scale\": 2,\n"
              "      \"extra\": true,\n      \"components\": [{\"type\": \"T\", \"alpha\": [0.333, 2], \"zeta\": 1}],\n"
              "      \"children\": [{\"name\": \"C\"}]\n    }\n  ]\n}\n");
    EXPECT_EQ(engine::WriteDocument(nlohmann::json::parse(text)), text);
    // Narrower lines take more of them, and still read back to the same bytes.
    engine::DocumentStyle narrow;
    narrow.inlineWidth = 20;
    const std::string tall = engine::WriteDocument(doc, narrow);
    EXPECT_NE(tall, text);
    EXPECT_EQ(engine::WriteDocument(nlohmann::json::parse(tall), narrow), tall);
    EXPECT_EQ(nlohmann::json::parse(tall), nlohmann::json::parse(text));
}

}  // namespace
