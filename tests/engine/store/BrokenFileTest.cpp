// A save that is not a readable store is moved aside untouched and a fresh store starts in its place.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using testing::RawSql;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

// The seed fixes the byte sequence, since mt19937 yields the same numbers on every platform, so a
// failing garbage case can be repeated exactly. Each draw gives one byte, its low eight bits.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = char(rng() & 0xff);
    return out;
}

// A real store spread over many pages, so cutting it leaves pages the header still counts.
void MakeStore(const std::string& path) {
    // Forty values of 1500 bytes make 60,000 bytes of payload, far more than the 12,411 bytes the
    // mid-file cut keeps. The store closes when the function returns, so a case can then alter the
    // file without an open connection.
    KeyValueStore store(path);
    for (int i = 0; i < 40; ++i) store.SetString("key" + std::to_string(i), std::string(1500, char('a' + i % 26)));
}

// One way to spoil a save. make gets a path in a new scratch folder and must leave a single
// non-empty file there, without a -wal beside it. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores. PrintTo lets gtest show that name
// instead of the object's raw bytes.
struct BrokenCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

const BrokenCase kBrokenCases[] = {
    {"TruncatedMidFile",
     [](const std::string& p) {
         MakeStore(p);
         // Keeps 12,411 bytes: three blocks of 4096 and a 123-byte piece of the next.
         std::filesystem::resize_file(p, 3 * 4096 + 123);
     }},
    {"TruncatedInsideHeader",
     [](const std::string& p) {
         MakeStore(p);
         // An SQLite header takes 100 bytes, so 60 keeps the magic at its start but loses the
         // header's tail.
         std::filesystem::resize_file(p, 60);
     }},
    {"CutShortByLessThanAPage",
     [](const std::string& p) {
         MakeStore(p);
         std::filesystem::resize_file(p, std::filesystem::file_size(p) - 100);
     }},
    {"OneByte", [](const std::string& p) { WriteBytes(p, "S"); }},
    {"DamagedIndexEntry",
     [](const std::string& p) {
         // One letter of a key changed in the key index only, keeping the index in order: the table
         // still holds the row, but a lookup through the index would read the key as absent.
         {
             // Scoped so the store is closed before the file is read raw below; rows still waiting
             // in the WAL would be missing from the main file's bytes.
             KeyValueStore store(p);
             store.SetFloat("Level1BestTime", 12.5f);
             store.SetInt("PlayerCoinsAmount", 3);
         }
         const int page = std::stoi(RawSql(p, "PRAGMA page_size")[0]);
         const int root = std::stoi(RawSql(p, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_kv_1'")[0]);
         std::string bytes = ReadBytes(p);
         // SQLite numbers pages from 1, so page root begins at (root - 1) * page. With 4096-byte
         // pages and root 3 the search starts at 8192, and the hit must lie below 12288 to be
         // inside the index page and not in the table's copy of the key.
         const size_t at = bytes.find("Level1BestTime", size_t(root - 1) * size_t(page));
         ASSERT_LT(at, size_t(root) * size_t(page));
         // Offset 13 is the last of the key's 14 letters: the entry becomes "Level1BestTimf",
         // which still sorts before "PlayerCoinsAmount".
         bytes[at + 13] = 'f';
         WriteBytes(p, bytes);
         // quick_check does not compare index content with the table, so "ok" shows that only a
         // more thorough check can notice this damage.
         ASSERT_EQ(RawSql(p, "PRAGMA quick_check"), std::vector<std::string>{"ok"}) << "damage the quick check sees";
     }},
    {"RandomGarbage", [](const std::string& p) { WriteBytes(p, RandomBytes(10000, 7)); }},
    {"GarbageAfterSqliteMagic",
     [](const std::string& p) { WriteBytes(p, std::string("SQLite format 3\0", 16) + RandomBytes(8192, 11)); }},
    {"PlainText", [](const std::string& p) { WriteBytes(p, "coins=12\nlevel=3\n"); }},
    {"ForeignTables",
     [](const std::string& p) {
         RawSql(p, "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('rider', 99);");
     }},
    {"KvTableWithOtherColumns",
     [](const std::string& p) {
         // The version number alone looks acceptable here; the missing type column is what sets
         // the table apart.
         RawSql(p, "CREATE TABLE kv(key TEXT PRIMARY KEY, value); INSERT INTO kv VALUES('PlayerCoinsAmount', 5);"
                   "PRAGMA user_version=1;");
     }},
    {"OurTableBesideAForeignOne",
     [](const std::string& p) {
         MakeStore(p);
         RawSql(p, "CREATE TABLE extra(x)");
     }},
    {"FormatOneWithAForeignTable",
     [](const std::string& p) {
         RawSql(p, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL);"
                   "CREATE TABLE replay(x); PRAGMA user_version=1;");
     }},
    {"FormatTwoMissingATable",
     [](const std::string& p) {
         MakeStore(p);
         RawSql(p, "DROP TABLE endless_stats");
     }},
    {"NewerSchemaVersion",
     [](const std::string& p) {
         MakeStore(p);
         // Derived from the constant, so the case stays one version ahead when the schema version
         // is raised.
         RawSql(p, "PRAGMA user_version=" + std::to_string(KeyValueStore::kSchemaVersion + 1));
     }},
};

class BrokenFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenFile, IsMovedAsideVerbatimWithAWarningAndAFreshStoreStarts) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    GetParam().make(path);
    // Only one file's bytes are compared below, so content left in a -wal would escape the
    // comparison.
    ASSERT_FALSE(std::filesystem::exists(path + "-wal")) << "case should leave a single file";
    const std::string original = ReadBytes(path);
    // An empty file counts as a fresh store and would not be moved at all.
    ASSERT_FALSE(original.empty());

    // Capture starts before the store opens, because the warning is logged during construction.
    testing::LogCapture log;
    std::string moved;
    {
        KeyValueStore store(path);
        moved = store.movedAside();
        // The dots in the path are escaped so they match literally; after it come ".broken-",
        // eight digits, T, six digits and Z.
        ASSERT_TRUE(std::regex_match(moved, std::regex(std::regex_replace(path, std::regex("[.]"), "\\.") +
                                                       "\\.broken-\\d{8}T\\d{6}Z")))
            << moved;
        EXPECT_EQ(ReadBytes(moved), original) << "the broken file was changed while being moved";
        EXPECT_EQ(log.Count(Log::Level::Warning, {path, moved}), 1);
        // Fresh: none of the old content, and usable.
        EXPECT_FALSE(store.HasKey("key1"));
        EXPECT_FALSE(store.HasKey("PlayerCoinsAmount"));
        store.SetInt("PlayerCoinsAmount", 3);
    }
    // The fresh store is a proper one: it reopens without being moved again.
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.movedAside(), "");
    EXPECT_EQ(reopened.GetInt("PlayerCoinsAmount"), 3);
    EXPECT_EQ(ReadBytes(moved), original);
}

INSTANTIATE_TEST_SUITE_P(Store, BrokenFile, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyValueStore, ABrokenFilesWalMovesWithItAndIsNotReplayedIntoTheFreshStore) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    {
        // A foreign WAL-mode database whose last writes still sit in its -wal file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Without this, closing the last connection would checkpoint the WAL into the main file
        // and delete it, leaving nothing to test.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL; CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
                               "INSERT INTO kv VALUES('PlayerCoinsAmount', 999);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    const std::string mainBytes = ReadBytes(path), walBytes = ReadBytes(path + "-wal");

    KeyValueStore store(path);
    ASSERT_NE(store.movedAside(), "");
    // Both byte comparisons come before the SQL query at the end, because opening the moved
    // database may itself checkpoint and change the pair.
    EXPECT_EQ(ReadBytes(store.movedAside()), mainBytes);
    EXPECT_EQ(ReadBytes(store.movedAside() + "-wal"), walBytes);
    EXPECT_FALSE(store.HasKey("PlayerCoinsAmount"));
    // The moved pair is still the readable database it was.
    EXPECT_EQ(RawSql(store.movedAside(), "SELECT value FROM kv"), std::vector<std::string>{"999"});
}

TEST(KeyValueStore, EachBreakageGetsItsOwnMovedFile) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    std::vector<std::string> moved;
    for (int i = 0; i < 3; ++i) {  // within one second: the time stamps collide
        WriteBytes(path, "garbage " + std::to_string(i));
        // Closed at the end of each pass, so the next pass can overwrite the fresh store with new
        // garbage.
        KeyValueStore store(path);
        moved.push_back(store.movedAside());
    }
    // Read only after all three moves: had the second reused the first's name, moved[0] would now
    // hold "garbage 1".
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadBytes(moved[i]), "garbage " + std::to_string(i));
}

TEST(KeyValueStore, AnEmptyFileIsAFreshStoreNotABrokenOne) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    WriteBytes(path, "");
    KeyValueStore store(path);
    EXPECT_EQ(store.movedAside(), "");
    store.SetInt("k", 1);
    EXPECT_EQ(store.GetInt("k"), 1);
}

}  // namespace
}  // namespace engine
