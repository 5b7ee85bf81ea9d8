/*
 * Checks the text form of touch scripts both ways: lines parsed into timed states and asked for
 * their contacts at a moment, and touches or parsed entries written back as lines. Malformed lines
 * must throw a DataError whose message names the file and the line.
 */
#include <gtest/gtest.h>

#include "engine/data/DataError.h"
#include "engine/input/InputScript.h"

using namespace engine;

namespace {

// Asks for a 1280 x 720 screen, where a bare L stands at (320, 360) and a bare R at (960, 360),
// the middle of each half.
std::vector<Contact> At(const InputScript& s, float t) {
    std::vector<Contact> out;
    s.ContactsAt(t, 1280, 720, out);
    return out;
}

TEST(InputScript, StatesApplyFromTheirTimeUntilTheNextLine) {
    const InputScript s = InputScript::Parse(R"(# a run
        0.5 L
        1.0 LR      # boost
        1.5 R 1000,100
        2.0 LR 10,20 30,40
        2.5 -
    )", "run.txt");
    struct Case {
        float t;
        std::vector<Contact> expected;
    };
    // L is contact 1 and R is contact 2 even when R stands alone, as at 1.5, so a finger held from
    // LR to R keeps its id. After the last line its state goes on for good.
    const Case cases[] = {
        {0.0f, {}},
        {0.49f, {}},
        {0.5f, {{1, {320, 360}}}},
        {0.99f, {{1, {320, 360}}}},
        {1.0f, {{1, {320, 360}}, {2, {960, 360}}}},
        {1.5f, {{2, {1000, 100}}}},
        {2.2f, {{1, {10, 20}}, {2, {30, 40}}}},
        {2.5f, {}},
        {99.0f, {}},
    };
    for (const Case& c : cases) {
        auto got = At(s, c.t);
        ASSERT_EQ(got.size(), c.expected.size()) << "t = " << c.t;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].id, c.expected[i].id) << "t = " << c.t;
            EXPECT_EQ(got[i].position, c.expected[i].position) << "t = " << c.t;
        }
    }
    EXPECT_FLOAT_EQ(s.duration(), 2.5f);
}

TEST(InputScript, AByteOrderMarkAtTheStartIsSkippedLikeInJsonData) {
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the 0
    // of 0.5 would become part of \xBF.
    const InputScript s = InputScript::Parse("\xEF\xBB\xBF" "0.5 L\n1.0 -\n", "bom.txt");
    ASSERT_EQ(s.entries().size(), 2u);
    EXPECT_TRUE(s.entries()[0].left);
    EXPECT_FLOAT_EQ(s.entries()[0].time, 0.5f);
    // Only at the start: elsewhere it is not a time.
    EXPECT_THROW(InputScript::Parse("0.5 L\n\xEF\xBB\xBF" "1.0 -\n", "bom.txt"), DataError);
}

TEST(InputScript, MalformedLinesNameTheFileAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"0 L\nsoon R\n", "run.txt:2: \"soon\" is not a time"},
        {"0 L\n1 X\n", "run.txt:2: unknown state \"X\""},
        {"0 L\n1\n", "run.txt:2: missing the touch state"},
        {"2 L\n1 R\n", "run.txt:2: time 1 comes before the previous line's 2"},
        {"0 L 1,2 3,4\n", "run.txt:1: more positions than touches"},
        {"0 R 1;2\n", "run.txt:1: \"1;2\" is not a pixel position"},
        {"-1 R\n", "run.txt:1: \"-1\" is not a time"},
    };
    for (auto [text, expected] : cases) {
        try {
            InputScript::Parse(text, "run.txt");
            ADD_FAILURE() << "accepted " << text;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(InputScript::Load("/no/such/script.txt"), DataError);
}

TEST(InputScript, FormattedLinesReadBackAsTheSameTouches) {
    // The right-hand touch comes first in the list, so the expected line shows that x decides the
    // order. The halves meet at 1280 / 2 = 640.
    std::vector<Touch> touches = {{5, {900, 200}, {}, TouchPhase::Moved}, {6, {100, 650}, {}, TouchPhase::Began}};
    std::string line = InputScript::FormatLine(1.25f, touches, 1280);
    EXPECT_EQ(line, "1.250 LR 100,650 900,200") << "the left-most touch is named first";
    auto back = At(InputScript::Parse(line, "x"), 1.25f);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].position, Vec2(100, 650));
    EXPECT_EQ(back[1].position, Vec2(900, 200));
    EXPECT_EQ(InputScript::StateOf(std::span(touches).first(1), 1280), "R");
    EXPECT_EQ(InputScript::StateOf({}, 1280), "-");
    EXPECT_EQ(InputScript::FormatLine(2, {}, 1280), "2.000 -");

    // Parsed lines write back as they were read.
    for (const char* text : {"0.500 -", "1.000 L", "1.500 R 900,360", "2.250 LR 100,650 900,200"}) {
        const InputScript s = InputScript::Parse(text, "x");
        ASSERT_EQ(s.entries().size(), 1u);
        // Given a parsed entry, FormatLine keeps a bare state bare: "1.000 L" gains no position,
        // while real touches are written with theirs.
        EXPECT_EQ(InputScript::FormatLine(s.entries()[0].time, s.entries()[0]), text);
    }
}

}  // namespace
