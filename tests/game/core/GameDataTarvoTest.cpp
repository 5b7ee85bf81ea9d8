/*
 * Checks how saved game data maps onto the keys of a key-value store: which defaults an absent key
 * yields, which values are clamped and how odd stored numbers read back. GameDataTarvo works
 * through static calls on whichever store UseStore() last received, so the fixture opens a store
 * on a temporary file, hands it over and takes it back before closing it. Many tests write through
 * GameDataTarvo and read through store(), or the reverse, which pins the key names as well as the
 * values.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/store/KeyValueStore.h"
#include "game/core/GameDataTarvo.h"

using game::GameDataTarvo;
using game::Medal;

namespace {

class SavedData : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep runs side by side from sharing a file; the remove()
        // below clears one left behind under the same name.
        path_ = std::filesystem::temp_directory_path() /
                ("springline-gdt-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
        std::filesystem::remove(path_);
        store_ = std::make_unique<engine::KeyValueStore>(path_.string());
        GameDataTarvo::UseStore(store_.get());
    }
    void TearDown() override {
        // Detached first, because GameDataTarvo was given a raw pointer and would be left with a
        // dangling one. The same order applies in Reopen().
        GameDataTarvo::UseStore(nullptr);
        store_.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix);
    }
    engine::KeyValueStore& store() { return *store_; }
    /// Closes the save file and opens it again, as the next start of the game does.
    void Reopen() {
        GameDataTarvo::UseStore(nullptr);
        // Closes the old store before the next opens the same path; assignment alone would have
        // both open for a moment. The file isn't removed, so what was saved is there to read.
        store_.reset();
        store_ = std::make_unique<engine::KeyValueStore>(path_.string());
        GameDataTarvo::UseStore(store_.get());
    }

private:
    std::filesystem::path path_;
    std::unique_ptr<engine::KeyValueStore> store_;
};

TEST_F(SavedData, EmptyStoreReadsTheDefaults) {
    EXPECT_EQ(GameDataTarvo::PlayerCoins(), 0);
    EXPECT_EQ(GameDataTarvo::LevelsFinished(), 0);
    EXPECT_TRUE(GameDataTarvo::Sfx());
    EXPECT_EQ(GameDataTarvo::SelectedPogoId(), "pogo01");
    EXPECT_TRUE(GameDataTarvo::IsPogoBought("pogo01"));
    EXPECT_FALSE(GameDataTarvo::IsPogoBought("pogo02"));
    EXPECT_FALSE(GameDataTarvo::IsPogoBought("Pogo01")) << "only the exact default id is owned for free";
    EXPECT_EQ(GameDataTarvo::AdTriggers(), 0);
    EXPECT_EQ(GameDataTarvo::EndlessModeGold() + GameDataTarvo::EndlessModeSilver() + GameDataTarvo::EndlessModeBronze(), 0);
    const auto r = GameDataTarvo::GetLevelBestResult("Level3");
    EXPECT_EQ(r.Time, 0);
    EXPECT_EQ(r.Medal, Medal::None);
    EXPECT_FALSE(store().HasKey("PlayerCoinsAmount")) << "reading never writes";
}

TEST_F(SavedData, NegativeProgressAndRecordsClampButCoinsDoNot) {
    GameDataTarvo::SetLevelsFinished(-3);
    // -3 and -1 are stored as 0 while 7 passes unchanged, so the clamp acts on writing and only
    // below zero.
    GameDataTarvo::SetEndlessModeGold(-3);
    GameDataTarvo::SetEndlessModeSilver(-1);
    GameDataTarvo::SetEndlessModeBronze(7);
    EXPECT_EQ(store().GetInt("LevelsFinishedAmount"), 0);
    EXPECT_EQ(store().GetInt("EndlessModeGold"), 0);
    EXPECT_EQ(store().GetInt("EndlessModeSilver"), 0);
    EXPECT_EQ(store().GetInt("EndlessModeBronze"), 7);

    GameDataTarvo::AddPlayerCoins(2);
    // 2 - 3 gives -1, which is stored as it is.
    GameDataTarvo::AddPlayerCoins(-3);
    EXPECT_EQ(store().GetInt("PlayerCoinsAmount"), -1);
    GameDataTarvo::SetAdTriggers(-4);
    EXPECT_EQ(GameDataTarvo::AdTriggers(), -4);
}

TEST_F(SavedData, AddingZeroCoinsCreatesTheKey) {
    GameDataTarvo::AddPlayerCoins(0);
    EXPECT_EQ(store().GetInt("PlayerCoinsAmount"), 0);
}

TEST_F(SavedData, LevelResultUsesTwoConcatenatedKeys) {
    GameDataTarvo::SetLevelBestResult("Level7", {31.25f, Medal::Silver});
    // Each key is the level name followed by a suffix. 31.25 has an exact binary form, so
    // comparing floats for equality works here.
    EXPECT_EQ(store().GetFloat("Level7BestTime"), 31.25f);
    EXPECT_EQ(store().GetInt("Level7TopMedal"), 2);
    const auto r = GameDataTarvo::GetLevelBestResult("Level7");
    EXPECT_EQ(r.Time, 31.25f);
    EXPECT_EQ(r.Medal, Medal::Silver);
}

TEST_F(SavedData, EachHalfOfALevelResultReadsAlone) {
    store().SetFloat("Level2BestTime", 12.5f);
    // Only one half is written for each level, so the other must fall back to its default, a time
    // of 0 or no medal; 3 stands for bronze.
    store().SetInt("Level4TopMedal", 3);
    EXPECT_EQ(GameDataTarvo::GetLevelBestResult("Level2").Time, 12.5f);
    EXPECT_EQ(GameDataTarvo::GetLevelBestResult("Level2").Medal, Medal::None);
    EXPECT_EQ(GameDataTarvo::GetLevelBestResult("Level4").Time, 0);
    EXPECT_EQ(GameDataTarvo::GetLevelBestResult("Level4").Medal, Medal::Bronze);
}

TEST_F(SavedData, StoredSwitchAndOwnershipValuesOtherThanOneReadAsOff) {
    struct Case { int stored; bool sfx; bool owned; };
    // Exactly 1 means on; 2 and -1 are off, so the read is a comparison with 1, not a test for
    // non-zero.
    for (const Case c : {Case{1, true, true}, Case{0, false, false}, Case{2, false, false}, Case{-1, false, false}}) {
        store().SetInt("SfxSetting", c.stored);
        store().SetInt("IsPogoBoughtpogo03", c.stored);
        EXPECT_EQ(GameDataTarvo::Sfx(), c.sfx) << "SfxSetting = " << c.stored;
        EXPECT_EQ(GameDataTarvo::IsPogoBought("pogo03"), c.owned) << "IsPogoBoughtpogo03 = " << c.stored;
    }
    GameDataTarvo::SetSfx(true);
    EXPECT_EQ(store().GetInt("SfxSetting"), 1);
}

TEST_F(SavedData, SelectionAndOwnershipRoundTrip) {
    GameDataTarvo::SetSelectedPogoId("pogo02");
    EXPECT_EQ(GameDataTarvo::SelectedPogoId(), "pogo02");
    GameDataTarvo::MarkPogoBought("pogo02");
    EXPECT_EQ(store().GetInt("IsPogoBoughtpogo02"), 1);
    EXPECT_TRUE(GameDataTarvo::IsPogoBought("pogo02"));
}

TEST_F(SavedData, MusicScreenShakeAndGhostSwitchesAreSavedUnderTheirOwnKeysAndReadBack) {
    struct Setting { const char* key; bool (*get)(); void (*set)(bool); };
    const Setting settings[] = {{"MusicSetting", GameDataTarvo::Music, GameDataTarvo::SetMusic},
                                {"ScreenShakeSetting", GameDataTarvo::ScreenShake, GameDataTarvo::SetScreenShake},
                                {"GhostSetting", GameDataTarvo::Ghost, GameDataTarvo::SetGhost}};
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.key);
        EXPECT_TRUE(s.get()) << "on until first saved";
        for (const int stored : {0, 2, -1}) {
            store().SetInt(s.key, stored);
            EXPECT_FALSE(s.get()) << s.key << " = " << stored;
        }
        store().SetInt(s.key, 1);
        EXPECT_TRUE(s.get());
        s.set(false);
        EXPECT_EQ(store().GetInt(s.key), 0);
        // Swaps in a new store on the same file, so the false read next must come from what was
        // saved rather than from the old object.
        Reopen();
        EXPECT_FALSE(s.get()) << "read back after the save file is opened again";
        s.set(true);
        EXPECT_EQ(store().GetInt(s.key), 1);
    }
    EXPECT_FALSE(store().HasKey("SfxSetting")) << "the older sound switch keeps its key untouched";
}

TEST_F(SavedData, ABatchCommitsItsWritesTogetherAndWithoutAStoreDoesNothing) {
    int commits = 0;
    store().SetCommitObserver([&] { ++commits; });
    {
        GameDataTarvo::Batch batch;
        GameDataTarvo::SetLevelsFinished(3);
        GameDataTarvo::AddPlayerCoins(5);
        GameDataTarvo::AddLevelStats("Level3", {1, 2, 1, 30});
        batch.Commit();
    }
    // Read after the batch has gone out of scope, so a second commit from its destructor would
    // make this 2.
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(GameDataTarvo::LevelStats("Level3"), (engine::KeyValueStore::LevelStats{1, 2, 1, 30}));
    // Kept so the same open store can be put back: the fixture still owns it while GameDataTarvo
    // has none.
    engine::KeyValueStore* kept = GameDataTarvo::store();
    GameDataTarvo::UseStore(nullptr);
    GameDataTarvo::Batch none;
    none.Commit();
    GameDataTarvo::UseStore(kept);
    EXPECT_EQ(GameDataTarvo::LevelsFinished(), 3);
}

}  // namespace
