// The data reader: what it accepts and how it reads it back, what it refuses and where it says the
// fault is, and that no input makes it crash.

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "engine/data/DataError.h"
#include "engine/data/DataPlace.h"
#include "engine/data/JsonReader.h"

namespace {

using engine::DataError;
using engine::JsonDocument;
using engine::JsonValue;

// Turns the outcome of a parse into text that can be compared. Accepted input gives a fixed
// sentence instead of an empty string, so a missing error shows up plainly in the failure output.
// An exception of another type is not caught and fails the test.
std::string ErrorOf(std::string_view text) {
    try {
        JsonDocument::Parse(text, "t.json");
    } catch (const DataError& e) {
        return e.what();
    }
    return "(read without an error)";
}

TEST(JsonReader, ReadsBackAsWritten) {
    struct Case {
        const char* text;
        const char* dump;
    };
    const Case cases[] = {
        {R"( { "b" : 1, "a": [true, false, null, {}, []] } )", R"({"b":1,"a":[true,false,null,{},[]]})"},
        {"\xEF\xBB\xBF\t\r\n[1]\n", "[1]"},
        {"[-0, 0, 18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
         "[0,0,18446744073709551615,1.8446744073709552e+19,-9223372036854775808,-9.223372036854776e+18]"},
        {"[1.5, 1e20, 1e5, 0.001, 1e-5, 100.0, -2.5e-3, 1E2, 123456789012345678, 1e15, 1e14, 0.1, 1e-400, -1e-400]",
         "[1.5,1e+20,100000.0,0.001,1e-05,100.0,-0.0025,100.0,123456789012345678,1e+15,100000000000000.0,0.1,0.0,-0.0]"},
        {R"("a\"\\\/\b\f\n\r\t\u0041\u00e9\u20AC\ud83d\ude00\u0001")", "\"a\\\"\\\\/\\b\\f\\n\\r\\tA\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\\u0001\""},
        {"\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\"", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\""},
        {R"({"k\u0000ey": "x\u0000y"})", R"({"k\u0000ey":"x\u0000y"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonDocument::Parse(c.text, "t.json").root().Dump(), c.dump);
    }
}

TEST(JsonReader, KeepsKindsOrderAndPlaces) {
    const JsonDocument doc = JsonDocument::Parse("{\n  \"z\": [7, -7, 7.0, 7e0, \"s\\n\"],\n  \"a\": {\"q\": true}\n}", "t.json");
    const JsonValue& root = doc.root();
    ASSERT_TRUE(root.IsObject());
    std::string keys;
    for (const auto& [key, value] : root.members()) keys += std::string(key) + ";";
    // Members come in the order of the text, not sorted, so z stays before a.
    EXPECT_EQ(keys, "z;a;");
    const JsonValue* z = root.Find("z");
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(z->size(), 5u);
    // The kind follows how the number is written, not its value: 7 is Unsigned and -7 is Integer,
    // but 7.0 and 7e0 are Float although they are whole.
    const JsonValue::Kind kinds[] = {JsonValue::Kind::Unsigned, JsonValue::Kind::Integer, JsonValue::Kind::Float,
                                     JsonValue::Kind::Float, JsonValue::Kind::String};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ((*z)[i].kind(), kinds[i]) << i;
    EXPECT_EQ((*z)[1].Integer(), -7);
    EXPECT_EQ((*z)[2].Double(), 7.0);
    EXPECT_EQ((*z)[4].String(), "s\n");
    // Offsets count bytes from zero, and a string's offset is that of its opening quote.
    EXPECT_EQ((*z)[4].offset(), 27u);
    EXPECT_EQ(root.Find("a")->Find("q")->Bool(), true);
    EXPECT_EQ(root.Find("q"), nullptr);
    // Find on a value that is not an object gives null instead of throwing.
    EXPECT_EQ((*z)[0].Find("z"), nullptr);

    JsonDocument erased = JsonDocument::Parse(R"({"format": 1, "x": [1], "y": 2})", "t.json");
    erased.EraseFromRoot("format");
    // Erasing a key that is not there changes nothing, and the remaining members keep their order.
    erased.EraseFromRoot("nothing");
    EXPECT_EQ(erased.root().Dump(), R"({"x":[1],"y":2})");
}

TEST(JsonReader, RefusesWithThePlaceAndWhatWasExpected) {
    // Holds forty distinct keys and ends in a comma and a space, so it is only valid once a last
    // member and the closing brace are added. That covers the duplicate check on an object much
    // larger than the other cases have.
    std::string manyKeys = "{";
    for (int i = 0; i < 40; ++i) manyKeys += "\"k" + std::to_string(i) + "\": 0, ";
    const std::string manyKeysTwice = manyKeys + "\"k7\": 1}";
    struct Case {
        std::string text;
        std::string message;  // after "t.json:"
    };
    const Case cases[] = {
        {"", "1:1: invalid JSON: expected a value"},
        {"  \n ", "2:2: invalid JSON: expected a value"},
        {"{\"a\": 1,}", "1:9: invalid JSON: expected a key in double quotes, got '}'"},
        {"[1,]", "1:4: invalid JSON: expected a value"},
        {"[1 2]", "1:4: invalid JSON: expected ',' or ']'"},
        {"{\"a\" 1}", "1:6: invalid JSON: expected ':' after the key"},
        {"{\"a\": 1 \"b\": 2}", "1:9: invalid JSON: expected ',' or '}'"},
        {"{'a': 1}", "1:2: invalid JSON: expected a key in double quotes, got '''"},
        {"// note\n{}", "1:1: invalid JSON: expected a value"},
        {"{} x", "1:4: invalid JSON: expected the end of the document, got 'x'"},
        {"{\n  \"a\": [1,\n    ]\n}", "3:5: invalid JSON: expected a value"},
        {"[1", "1:3: invalid JSON: expected ',' or ']' after an item of a list, got the end of the text"},
        {"tru", "1:1: invalid JSON: expected a value"},
        {"[nul]", "1:2: invalid JSON: expected a value"},
        {"NaN", "1:1: invalid JSON: expected a value"},
        {"+1", "1:1: invalid JSON: expected a value"},
        {"01", "1:2: invalid JSON: expected the end of the document"},
        {"-", "1:2: invalid JSON: expected a digit"},
        {"[1.]", "1:4: invalid JSON: expected a digit after '.'"},
        {"1e+", "1:4: invalid JSON: expected a digit in the exponent"},
        {".5", "1:1: invalid JSON: expected a value"},
        {"[1e400]", "1:2: invalid JSON: the number 1e400 is out of range"},
        {"-1.5e999999999999999999999", "1:1: invalid JSON: the number -1.5e999999999999999999999 is out of range"},
        {"\"abc", "1:1: invalid JSON: expected '\"' to close the string"},
        {"\"a\tb\"", "1:3: invalid JSON: expected a character of a string (control characters are written as escapes"},
        {"\"a\\x\"", "1:4: invalid JSON: expected an escape"},
        {"\"\\u12G4\"", "1:6: invalid JSON: expected four hexadecimal digits after \\u, got 'G'"},
        {"\"\\ud83d\"", "1:8: invalid JSON: expected a second \\u escape (DC00 to DFFF)"},
        {"\"\\ud83d\\u0041\"", "1:8: invalid JSON: expected a second \\u escape (DC00 to DFFF)"},
        {"\"\\ude00\"", "1:2: invalid JSON: \\u escapes from DC00 to DFFF only follow one from D800 to DBFF"},
        {"\"a\xC3(\"", "1:3: invalid JSON: expected UTF-8 text in a string"},
        {"\"\xC0\xAF\"", "1:2: invalid JSON: expected UTF-8 text in a string, got the byte 0xC0"},
        {"\"\xED\xA0\x80\"", "1:2: invalid JSON: expected UTF-8 text in a string"},
        {"\"\xF4\x90\x80\x80\"", "1:2: invalid JSON: expected UTF-8 text in a string"},
        {"\"\xE2\x82\"", "1:2: invalid JSON: expected UTF-8 text in a string"},
        {"[\xC3\xA9]", "1:2: invalid JSON: expected a value"},
        {R"({"a": 1, "a": 2})", "1:10: the key \"a\" appears twice in one object (each key may be given once)"},
        {R"({"a": {"b": 1}, "\u0062": 2, "b": 3})", "1:30: the key \"b\" appears twice"},
        {manyKeysTwice, "1:" + std::to_string(manyKeys.size() + 1) + ": the key \"k7\" appears twice"},
    };
    for (const Case& c : cases) {
        // The text is cut to 60 characters because the case with many keys would flood the output.
        SCOPED_TRACE(c.text.substr(0, 60));
        const std::string message = ErrorOf(c.text);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test, and a case may leave out the end of a long message.
        EXPECT_EQ(message.rfind("t.json:" + c.message, 0), 0u) << message;
    }
    // Keys only clash within one object.
    EXPECT_NO_THROW(JsonDocument::Parse(R"({"a": {"a": {"a": 1}}, "b": [{"a": 1}, {"a": 2}]})", "t.json"));
    EXPECT_NO_THROW(JsonDocument::Parse(manyKeys + "\"k40\": 1}", "t.json"));
}

TEST(JsonReader, NestsToTheLimitAndNoFurther) {
    const size_t limit = engine::kMaxJsonDepth;
    // Wraps a single 1 in depth pairs of the given opening and closing text.
    auto nested = [](size_t depth, const char* open, const char* close) {
        std::string s;
        for (size_t i = 0; i < depth; ++i) s += open;
        s += "1";
        for (size_t i = 0; i < depth; ++i) s += close;
        return s;
    };
    EXPECT_NO_THROW(JsonDocument::Parse(nested(limit, "[", "]"), "t.json"));
    // Lists and objects count towards the same limit: one list around limit - 1 objects is exactly
    // at it.
    EXPECT_NO_THROW(JsonDocument::Parse("[" + nested(limit - 1, "{\"a\":", "}") + "]", "t.json"));
    // Each bracket is one byte on the first line, so the first one too many stands at column limit
    // + 1.
    const std::string deep = "t.json:1:" + std::to_string(limit + 1) + ": lists and objects nest more than " + std::to_string(limit) + " deep";
    EXPECT_EQ(ErrorOf(nested(limit + 1, "[", "]")), deep);
    // None of these brackets is closed, yet the message is the same: the reader must stop at the
    // depth limit, before it gets to the missing ends.
    EXPECT_EQ(ErrorOf(std::string(200000, '[')), deep);
    // Each object opens with five bytes, so the column differs from the one in deep and only the
    // wording is checked.
    const std::string deepObjects = ErrorOf(nested(100000, "{\"a\":", "}"));
    EXPECT_NE(deepObjects.find("nest more than"), std::string::npos) << deepObjects;
}

// Numbers read to the same double as the standard library's correctly rounded conversion, whichever
// way the reader takes (few digits and a small exponent, or not).
TEST(JsonReader, NumbersReadAsTheCorrectlyRoundedDouble) {
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string list = "[";
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::string t = rng() % 3 == 0 ? "-" : "";
        const int whole = static_cast<int>(rng() % 12), frac = static_cast<int>(rng() % 12);
        t += std::to_string(rng() % 10);
        // Stopping after a zero keeps out leading zeros such as 03, which the reader refuses. It
        // also ends longer numbers early, so 5 followed by 0 stays 50.
        for (int d = 0; d < whole && t.back() != '0'; ++d) t += static_cast<char>('0' + rng() % 10);
        t += '.';
        // Running up to and including frac gives 1 to 12 digits, since JSON needs at least one
        // after the point.
        for (int d = 0; d <= frac; ++d) t += static_cast<char>('0' + rng() % 10);
        // About half the numbers get an exponent, from -30 to 29.
        if (rng() % 2) t += "e" + std::to_string(static_cast<int>(rng() % 60) - 30);
        texts.push_back(t);
        list += (i ? "," : "") + t;
    }
    const JsonDocument doc = JsonDocument::Parse(list + "]", "t.json");
    // The loop below indexes the document by texts, so the test stops here if the counts differ.
    ASSERT_EQ(doc.root().size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        double expected = 0;
        std::from_chars(texts[i].data(), texts[i].data() + texts[i].size(), expected);
        // Exact equality is meant: a result one unit off in the last place is a failure.
        ASSERT_EQ(doc.root()[i].Double(), expected) << texts[i];
    }
}

// Every byte of a small document in turn replaced by each of a few troublesome bytes, and every cut:
// each read either succeeds or is a DataError, and a read text dumps to JSON that reads back the same.
TEST(JsonReader, NoInputBreaksIt) {
    const std::string base = R"({"a": [1, -2.5e3, "x\u00e9\"", {"b": null}], "c": true, "\u0064": "é"})";
    // 0x80 is a UTF-8 continuation byte without a lead, and 0xFF does not occur in UTF-8 at all.
    // The zero byte checks that the text is read by its length and not up to a terminator.
    const char swaps[] = {'"', '\\', '{', '}', '[', ']', ',', ':', '\0', '\n', 'e', '-', '0', '\x80', '\xFF', 'u'};
    std::vector<std::string> inputs;
    for (size_t i = 0; i < base.size(); ++i) {
        inputs.push_back(base.substr(0, i));
        for (const char c : swaps) {
            std::string s = base;
            s[i] = c;
            inputs.push_back(s);
        }
    }
    size_t read = 0;
    for (const std::string& s : inputs) {
        try {
            const std::string dump = JsonDocument::Parse(s, "t.json").root().Dump();
            // The dump is compared with its own second dump and not with s, because spacing,
            // escapes and number forms may change on the first pass.
            EXPECT_EQ(JsonDocument::Parse(dump, "t.json").root().Dump(), dump) << s;
            ++read;
        } catch (const DataError&) {
        }
    }
    // Both outcomes must occur, or the loop would prove little. Swapping the first byte for '{'
    // leaves the base as it was, so at least one text reads, and the empty cut is refused.
    EXPECT_GT(read, 0u);
    EXPECT_LT(read, inputs.size());
}

}  // namespace

// Readers that used key-sorted documents keep their messages: of several unknown keys the first in key
// order is named, and values print with sorted keys.
TEST(JsonReader, CheckKeysNamesWhatASortedDocumentWould) {
    const std::string source = "a.json";
    const engine::DataPlace place{source, "state \"Idle\""};
    struct Case {
        const char* text;
        const char* message;
    };
    // In the first case zeta comes before beta in the text, yet beta is the one named. In the
    // second the inner object prints a before b, though it was written the other way round.
    const Case cases[] = {
        {R"({"name": 1, "zeta": 2, "beta": 3})", R"(a.json: state "Idle": unknown key "beta" (allowed: name, loop))"},
        {R"([{"b": 1, "a": [2]}])", R"(a.json: state "Idle": expected an object, got [{"a":[2],"b":1}])"},
        {R"({"loop": true, "name": "x"})", "(no error)"},
    };
    for (const Case& c : cases) {
        const JsonDocument doc = JsonDocument::Parse(c.text, source);
        // Stays as it is when CheckKeys accepts the document, which the last case expects.
        std::string message = "(no error)";
        try {
            engine::CheckKeys(doc.root(), {"name", "loop"}, place);
        } catch (const DataError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message) << c.text;
    }
}

TEST(JsonReader, AnAssetFileSaysNotValidJsonOnlyWhenItIsNot) {
    // A repeated key is well-formed by the grammar, so its message gives the place but must not
    // call the text invalid. The syntax flag says which wording a case expects.
    const struct {
        const char* text;
        const char* says;
        bool syntax;
    } cases[] = {
        {R"({"a": 1,})", "sounds.json: not valid JSON: line 1, column 9: expected a key in double quotes", true},
        {R"({"a": 1, "a": 2})", "sounds.json: line 1, column 10: the key \"a\" appears twice", false},
    };
    for (const auto& c : cases) {
        try {
            engine::ParseAssetJson(c.text, "sounds.json");
            // The checks sit in the catch block, so without this line an accepted text would pass
            // unnoticed.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const DataError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(c.says, 0), 0u) << what;
            // Compares presence with the flag, so the phrase fails the test both when it is
            // missing and when it is there wrongly.
            EXPECT_EQ(what.find("not valid JSON") != std::string::npos, c.syntax) << what;
        }
    }
}
