// A save written by the game before replays and statistics (format 1: the kv table alone) is upgraded in
// place on first open, keeping every key and value; an upgrade that fails leaves the file as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::RawSql;
using testing::ReadBytes;
using testing::ScratchFolder;

// Made by the game of that time: Level1 and Level2 ridden headless from their proofs.
const fs::path kFormat1Save = fs::path(__FILE__).parent_path() / "fixtures" / "format1.db";

// Gives one line of text per kv row. typeof and quote keep apart values that print alike, such as
// the number 1 and the text '1', and the fixed order lets two snapshots be compared directly.
std::vector<std::string> Rows(const std::string& path) {
    return RawSql(path, "SELECT key || '|' || type || '|' || typeof(value) || '|' || quote(value) FROM kv ORDER BY key");
}

// The upgrade rewrites the file it opens, so each test works on a copy and the fixture stays at
// format 1 for the next run.
std::string CopyOfFixture(const ScratchFolder& dir) {
    const std::string path = dir.Path("save.db");
    fs::copy_file(kFormat1Save, path);
    return path;
}

TEST(SaveUpgrade, AFormatOneSaveKeepsEveryKeyAndValueAndGainsTheNewTables) {
    ScratchFolder dir;
    const std::string path = CopyOfFixture(dir);
    // Stops here if the fixture is no longer format 1, since the rest would then pass or fail
    // without testing an upgrade.
    ASSERT_EQ(RawSql(path, "PRAGMA user_version"), std::vector<std::string>{"1"});
    const std::vector<std::string> before = Rows(path);
    ASSERT_EQ(before.size(), 7u) << "the fixture changed";
    {
        KeyValueStore store(path);
        // Format 1 was recognised, and the empty movedAside shows that the file was upgraded where
        // it stood.
        EXPECT_EQ(store.upgradedFrom(), 1);
        EXPECT_EQ(store.movedAside(), "");
        // Through the store as the game reads them.
        EXPECT_EQ(store.GetInt("PlayerCoinsAmount"), 27);
        EXPECT_EQ(store.GetFloat("Level2BestTime"), 25.816444f);
        EXPECT_EQ(store.GetString("SelectedPogoId"), "pogo01");
        EXPECT_EQ(store.GetLevelStats("Level1"), KeyValueStore::LevelStats{});
        EXPECT_FALSE(store.GetReplay("Level1").has_value());
        // These writes go to the new tables. Rows reads kv alone, so the comparison after the
        // scope must still match exactly.
        store.AddLevelStats("Level1", {1, 2, 1, 30.5});
        store.SetReplay("Level1", {25.9, "frames", "ghost", "1", "2026-01-01T00:00:00Z"});
    }
    EXPECT_EQ(Rows(path), before) << "a key or value changed in the upgrade";
    EXPECT_EQ(RawSql(path, "PRAGMA user_version"), std::vector<std::string>{std::to_string(KeyValueStore::kSchemaVersion)});
    EXPECT_EQ(RawSql(path, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"),
              (std::vector<std::string>{"endless_stats", "kv", "level_stats", "replay"}));
    EXPECT_EQ(RawSql(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.upgradedFrom(), 0) << "an upgraded file needs no second upgrade";
    EXPECT_EQ(reopened.GetLevelStats("Level1"), (KeyValueStore::LevelStats{1, 2, 1, 30.5}));
    EXPECT_EQ(reopened.GetReplay("Level1")->ghost, "ghost");
}

TEST(SaveUpgrade, AFailedUpgradeLeavesTheFileByteForByteAndSaysSo) {
    ScratchFolder dir;
    const std::string path = CopyOfFixture(dir);
    // Taken before any store touches the file, as the reference for the byte comparison below.
    const std::string original = ReadBytes(path);
    testing::LogCapture log;
    KeyValueStore::OpenOptions failing;
    // The hook runs when the upgrade is done but not yet committed, so the throw stands for a disk
    // that fills up at the last moment, when the most work has to be undone.
    failing.beforeUpgradeCommits = [] { throw std::runtime_error("database or disk is full"); };
    try {
        KeyValueStore store(path, failing);
        // Reached only if the constructor does not throw.
        FAIL() << "the upgrade should have failed";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        // The message must tell the player three things: which file, what went wrong, and that the
        // save is unharmed.
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find("disk is full"), std::string::npos) << message;
        EXPECT_NE(message.find("left as it was"), std::string::npos) << message;
    }
    // Exactly one error naming the file: the failure is logged besides being thrown, and not
    // twice.
    EXPECT_EQ(log.Count(Log::Level::Error, {path}), 1);
    EXPECT_EQ(ReadBytes(path), original) << "the failed upgrade changed the file";
    EXPECT_EQ(RawSql(path, "PRAGMA user_version"), std::vector<std::string>{"1"});
    for (const auto& entry : fs::directory_iterator(dir.root()))
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << "nothing is moved aside";

    // The cause gone, the next open upgrades it.
    KeyValueStore store(path);
    // Starting from format 1 again shows that the failed attempt left no half-made state that
    // would confuse this one.
    EXPECT_EQ(store.upgradedFrom(), 1);
    EXPECT_EQ(store.GetInt("LevelsFinishedAmount"), 2);
}

}  // namespace
}  // namespace engine
