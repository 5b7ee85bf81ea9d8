/*
 * Checks the text form of a flight plan without flying one. Two tests parse a short plan, ask it
 * for answers at positions along the track, then send a varied copy through Text and Parse again,
 * so that a value lost or changed in printing shows up as a wrong answer. The last test feeds in
 * broken plans and expects each to be refused with a DataError whose message points to the
 * mistake.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/data/DataError.h"
#include "tools/pilot/FlightPlan.h"

namespace {

using tools::FlightPlan;

// The plan is out of order on purpose: the lean for x = 120 comes before the start lean, which has
// no x, and the wait at 90 before the one at 30.
TEST(FlightPlan, ReadsLeansBoostsAndTapsAndAnswersByPosition) {
    const FlightPlan p = FlightPlan::Parse(
        "# a comment line\n"
        "lean 120 -8      # later lines may come first\n"
        "lean -11.5\n"
        "\n"
        "boost 40 52\n"
        "wait 90 1.5\n"
        "tap 2.5 640,600\n"
        "wait 30 2\n",
        "test.plan");
    // The start lean also covers positions below 0. A later lean takes over exactly at its own x,
    // with no blending: 119.9 still gives -11.5 and 120 gives -8.
    EXPECT_FLOAT_EQ(p.LeanAt(-5), -11.5f);
    EXPECT_FLOAT_EQ(p.LeanAt(119.9f), -11.5f);
    EXPECT_FLOAT_EQ(p.LeanAt(120), -8);
    EXPECT_FALSE(p.BoostAt(39.9f));
    EXPECT_TRUE(p.BoostAt(40));
    EXPECT_FALSE(p.BoostAt(52)) << "ranges end before their second x";
    ASSERT_EQ(p.taps.size(), 1u);
    EXPECT_EQ(p.taps[0].x, 640);
    EXPECT_EQ(p.taps[0].y, 600);
    ASSERT_EQ(p.waits.size(), 2u);
    EXPECT_FLOAT_EQ(p.waits[0].atX, 30) << "waits in the order the rider meets them";
    EXPECT_FLOAT_EQ(p.waits[0].seconds, 2);
    EXPECT_FLOAT_EQ(p.waits[1].atX, 90);

    // What the search varies, and the text it prints, which reads back the same.
    const FlightPlan v = FlightPlan::Parse(p.Varied(-1, 2.5f).Text(), "varied");
    // Varied added -1 to both leans (-11.5 to -12.5, -8 to -9) and 2.5 to both ends of the boost
    // range, 40..52 to 42.5..54.5. So 54 is now inside and 41 outside.
    EXPECT_FLOAT_EQ(v.LeanAt(0), -12.5f);
    EXPECT_FLOAT_EQ(v.LeanAt(130), -9);
    EXPECT_TRUE(v.BoostAt(54)) << "the boost range moved 2.5 m on";
    EXPECT_FALSE(v.BoostAt(41));
    EXPECT_EQ(v.taps.size(), 1u);
    ASSERT_EQ(v.waits.size(), 2u);
    EXPECT_FLOAT_EQ(v.waits[1].atX, 90) << "a wait belongs to a place on the track: the search leaves it";
    EXPECT_FLOAT_EQ(v.waits[1].seconds, 1.5f);
}

TEST(FlightPlan, ASpeedStretchLeansBackWhenTooFastAndForwardWhenTooSlow) {
    const FlightPlan p = FlightPlan::Parse("lean -13\nspeed 150 2\nlean 170 -12\n", "test.plan");
    EXPECT_FALSE(p.At(149).bySpeed());
    EXPECT_FLOAT_EQ(p.LeanAt(149, 2), -13) << "a lean ignores the speed";
    ASSERT_TRUE(p.At(150).bySpeed());
    // The second argument is the rider's speed. Against the target of 2 these are on target, 4 too
    // fast and 2 too slow; negative leans are forward, positive ones back.
    const float atSpeed = p.LeanAt(150, 2), fast = p.LeanAt(150, 6), slow = p.LeanAt(150, 0);
    EXPECT_LT(atSpeed, 0) << "holding a speed needs a forward lean";
    EXPECT_GT(fast, 0) << "far too fast: lean back to brake";
    EXPECT_LT(slow, atSpeed);
    // Absurd speeds show that the correction is capped, to between -20 and 15.
    EXPECT_LE(p.LeanAt(150, 100), 15) << "never further back than the rider can hold";
    EXPECT_GE(p.LeanAt(150, -100), -20);
    EXPECT_FLOAT_EQ(p.LeanAt(170, 0), -12) << "the stretch ends at the next lean";

    // The search's variations move the leans, not the speeds, and the text reads back the same.
    const FlightPlan v = FlightPlan::Parse(p.Varied(1, 0).Text(), "varied");
    EXPECT_FLOAT_EQ(v.LeanAt(0), -12);
    ASSERT_TRUE(v.At(160).bySpeed());
    EXPECT_FLOAT_EQ(v.At(160).speed, 2);
    // Compared with the answer from before the variation: the 1 degree that moved the plain lean
    // from -13 to -12 must not leak into the speed stretch.
    EXPECT_FLOAT_EQ(v.LeanAt(160, 2), atSpeed);
}

TEST(FlightPlan, BadLinesAreRefusedNamingFileAndLine) {
    struct Case {
        const char* text;
        const char* expected;  // in the message
    };
    // Where a case has two lines, the first is a valid start lean, so only the second can be at
    // fault. "plan:2: " is the name handed to Parse and a line number counted from 1.
    const Case cases[] = {
        {"lean -10\nboost 5\n", "plan:2: "},
        {"lean -10\nboost 9 3\n", "boost range 9 to 3 is empty"},
        {"lean ten\n", "\"ten\" is not a number of degrees"},
        {"lean -10\nlean -12\n", "plan:2: a second start lean"},
        {"lean -10\ntap 1.0 640\n", "\"640\" is not a pixel x,y"},
        {"lean -10\ntap -1 5,5\n", "not a time"},
        {"lean -10\nhop 3\n", "cannot read \"hop 3\""},
        {"boost 1 2\n", "no start lean"},
        {"lean nan\n", "not a number"},
        {"lean -10\nspeed 40\n", "cannot read \"speed 40\""},
        {"lean -10\nspeed 40 -1\n", "speed -1 is below 0"},
        {"lean -10\nspeed x 2\n", "speed needs an x and metres per second"},
        {"lean -10\nwait 5\n", "plan:2: "},
        {"lean -10\nwait here 2\n", "\"here\" is not an x"},
        {"lean -10\nwait 5 0\n", "not a number of seconds above 0"},
    };
    for (const Case& c : cases) {
        try {
            FlightPlan::Parse(c.text, "plan");
            // Does not end the test, so the remaining cases still run after one is wrongly
            // accepted.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // A file that cannot be opened gives the same exception type as a bad line, so a caller needs
    // one handler for both.
    EXPECT_THROW(FlightPlan::Load("/no/such/folder/Level1.plan"), engine::DataError);
}

}  // namespace
