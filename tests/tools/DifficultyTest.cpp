// The difficulty table: its rides agree with the tests' own proof rides, and its hazard counts with
// the level files.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/LevelRun.h"
#include "tests/support/TestSupport.h"
#include "tools/difficulty/Difficulty.h"

namespace {

const std::string kData = std::string(SPRINGLINE_SOURCE_DIR) + "/data";

// Matches do not overlap, as each search resumes just past the last one. `what` must not be empty:
// an empty string is found again at the same place, so the loop would not end.
int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST(Difficulty, TheRowIsEveryLevelTheBuildListsInOrder) {
    const std::vector<std::string> row = tools::LevelRow(kData);
    // Stops a short or empty list from passing the loop below unchecked. The loop then ties index
    // i to number i + 1, so a gap, repeat or swap in the levels fails.
    ASSERT_GE(row.size(), 40u);
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i], "Level" + std::to_string(i + 1));
}

TEST(Difficulty, ARowMatchesTheProofRideAndTheLevelFile) {
    for (const char* level : {"Level1", "Level30", "Level40"}) {
        SCOPED_TRACE(level);
        const tools::LevelDifficulty d = tools::Measure(level, kData);
        // Declared outside the block so that the result outlives the LevelRun, which is destroyed
        // before the checks begin.
        test::ProofResult ride;
        {
            test::LevelRun run;
            ride = run.Ride(level, 150);
        }
        ASSERT_TRUE(ride.finished);
        EXPECT_TRUE(d.proven);
        EXPECT_FLOAT_EQ(d.proofTime, ride.time);
        EXPECT_EQ(d.deaths, ride.deaths);
        EXPECT_FLOAT_EQ(d.longestStretch, ride.longestStretch);

        // Counted in the raw text, not parsed: the patterns rely on exactly one space after the
        // colon, and their closing quote keeps longer template names out.
        const std::string text = engine::testing::ReadBytes(kData + "/scenes/" + level + ".json");
        EXPECT_EQ(d.checkpoints, Occurrences(text, "\"template\": \"Checkpoint\""));
        EXPECT_EQ(d.pits, Occurrences(text, "\"template\": \"DeathZone\"") - 1) << "the zone under the whole track is no pit";
        EXPECT_EQ(d.lasers, Occurrences(text, "\"template\": \"ActivatorLaser\""));
        EXPECT_EQ(d.guns, Occurrences(text, "\"template\": \"TurretGun\""));
        // Icicles are stalactites and spike wheels enemy wheels (their templates' bases).
        EXPECT_EQ(d.stalactites, Occurrences(text, "\"template\": \"Stalactite\"") + Occurrences(text, "\"template\": \"Icicle\""));
        EXPECT_EQ(d.wheels, Occurrences(text, "\"template\": \"EnemyWheel\"") + Occurrences(text, "\"template\": \"SpikeWheel\""));
        // Searched for, not compared whole, so the table may hold more around these columns. A
        // gold time of 30 prints as "30", a proof time of 30 as "30.00".
        const std::string table = tools::FormatTable({d});
        EXPECT_NE(table.find(fmt::format("| {} | {:g} | {:g} | {:.2f} | {} | {} |", level, d.goldTime, d.silverTime, d.proofTime,
                                         d.deaths, d.hazards())),
                  std::string::npos)
            << table;
    }
}

}  // namespace
