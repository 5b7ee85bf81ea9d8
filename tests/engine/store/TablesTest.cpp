// The tables beside kv (statistics, the endless totals, replays) and batches of writes that commit once.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using namespace std::string_literals;
using testing::RawSql;
using testing::ScratchFolder;

// The first store lives in an inner scope, so it is closed before the second one opens and the
// values checked after that come from the file.
TEST(SaveTables, StatisticsAddUpPerLevelAndReplaysRoundTripAcrossReopen) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    // Blobs with NULs and high bytes: bound as blobs, never as text.
    const KeyValueStore::Replay replay{31.25, "\x00\x01\xff frames"s, "\x00ghost\x80"s, "2", "2026-12-25T01:00:00Z"};
    {
        KeyValueStore store(path);
        store.AddLevelStats("Level3", {1, 0, 0, 0});
        store.AddLevelStats("Level3", {0, 2, 1, 12.5});
        // The quote in this name would end an SQL string literal if names were pasted into the
        // statement. Reading the same name back, and still finding a replay afterwards, shows that
        // it travels as plain data.
        store.AddLevelStats("it's'; DROP TABLE replay; --", {1, 1, 1, 1});
        store.AddEndlessRun(120.5);
        store.AddEndlessRun(30);
        store.SetReplay("Level3", {40, "old", "old", "1", "then"});
        // The second call replaces the "old" replay of the level instead of adding a row, which is
        // why the typeof query at the end returns one line.
        store.SetReplay("Level3", replay);
        EXPECT_THROW(store.AddLevelStats("Level3", {0, 0, 0, std::nan("")}), std::runtime_error);
    }
    KeyValueStore store(path);
    // Field by field this is {1, 0, 0, 0} plus {0, 2, 1, 12.5}; the refused NaN call has left no
    // trace in the time.
    EXPECT_EQ(store.GetLevelStats("Level3"), (KeyValueStore::LevelStats{1, 2, 1, 12.5}));
    EXPECT_EQ(store.GetLevelStats("it's'; DROP TABLE replay; --"), (KeyValueStore::LevelStats{1, 1, 1, 1}));
    EXPECT_EQ(store.GetLevelStats("Level4"), KeyValueStore::LevelStats{});
    EXPECT_EQ(store.GetEndlessStats(), (KeyValueStore::EndlessStats{2, 150.5}));
    ASSERT_TRUE(store.GetReplay("Level3").has_value());
    EXPECT_EQ(*store.GetReplay("Level3"), replay);
    // 10 bytes of frames and 7 of ghost make 17. Both begin with a NUL, so a length taken as for C
    // text would give 0.
    EXPECT_EQ(store.ReplayBytes("Level3"), replay.frames.size() + replay.ghost.size());
    EXPECT_EQ(store.ReplayBytes("Level4"), 0u);
    EXPECT_EQ(RawSql(path, "SELECT typeof(frames) || typeof(ghost) FROM replay"), std::vector<std::string>{"blobblob"});
}

// Writes and commits go into one list, so a test can compare their order as well as their number.
struct Trace {
    std::vector<std::string> lines;
    // Both callbacks hold the address of this Trace, so it must stay in place for as long as the
    // store may still report to it.
    void Attach(KeyValueStore& store) {
        store.SetWriteObserver([this](auto key, auto type, auto value) {
            lines.push_back(std::string(type) + " " + std::string(key) + " " + std::string(value));
        });
        store.SetCommitObserver([this] { lines.push_back("commit"); });
    }
};

TEST(SaveBatch, WritesCommitOnceAndAreAcknowledgedOnlyAfterTheCommit) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    KeyValueStore store(path);
    Trace trace;
    trace.Attach(store);
    // Outside a batch a write commits by itself, which gives the first two trace lines.
    store.SetInt("before", 1);
    {
        KeyValueStore::Batch batch(store);
        store.SetInt("LevelsFinishedAmount", 3);
        {
            KeyValueStore::Batch inner(store);
            store.SetFloat("Level3BestTime", 20.5f);
            // Committing the inner batch only hands its write to the outer one: the row count read
            // below is still 1.
            inner.Commit();
        }
        store.AddLevelStats("Level3", {0, 0, 1, 20.5});
        // Nothing is acknowledged, nor visible to another reader, before the outermost commit.
        EXPECT_EQ(trace.lines, std::vector<std::string>({"int before 1", "commit"}));
        EXPECT_EQ(RawSql(path, "SELECT count(*) FROM kv"), std::vector<std::string>{"1"});
        batch.Commit();
    }
    EXPECT_EQ(trace.lines, std::vector<std::string>({"int before 1", "commit", "int LevelsFinishedAmount 3",
                                                     "float Level3BestTime 20.5", "stats Level3 0 0 1 20.5", "commit"}));
    // The three keys are "before", "LevelsFinishedAmount" and "Level3BestTime"; the statistics go
    // to a table of their own.
    EXPECT_EQ(RawSql(path, "SELECT count(*) FROM kv"), std::vector<std::string>{"3"});
}

TEST(SaveBatch, ABatchLeftByAnExceptionKeepsAndAcknowledgesNothing) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    KeyValueStore store(path);
    Trace trace;
    trace.Attach(store);
    store.SetInt("PlayerCoinsAmount", 5);
    // Drops the lines of the setup write, so that anything found in the list later comes from an
    // interrupted batch.
    trace.lines.clear();
    auto interrupted = [&](bool innerFails) {
        KeyValueStore::Batch batch(store);
        store.SetInt("PlayerCoinsAmount", 9);
        if (innerFails) {
            // The exception unwinds through both batches while neither has committed, so the coin
            // write of the outer one must vanish along with the replay.
            KeyValueStore::Batch inner(store);
            store.SetReplay("Level1", {10, "f", "g", "1", "now"});
            throw std::runtime_error("interrupted");
        }
        store.SetFloat("Level1BestTime", std::nanf(""));  // refused: throws
        batch.Commit();
    };
    for (bool innerFails : {false, true}) {
        EXPECT_THROW(interrupted(innerFails), std::runtime_error);
        EXPECT_EQ(store.GetInt("PlayerCoinsAmount"), 5);
        EXPECT_FALSE(store.GetReplay("Level1").has_value());
        EXPECT_TRUE(trace.lines.empty());
    }
    // The store carries on with single writes after a dropped batch.
    store.SetInt("PlayerCoinsAmount", 6);
    EXPECT_EQ(trace.lines, std::vector<std::string>({"int PlayerCoinsAmount 6", "commit"}));
    // A second store on the same path has to read the file, so this proves that the last write was
    // really stored.
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.GetInt("PlayerCoinsAmount"), 6);
}

}  // namespace
}  // namespace engine
