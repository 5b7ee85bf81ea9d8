/*
 * Checks the key-value store through its typed getters and setters and, from outside, through raw
 * SQL on the same file. Most tests work in their own scratch folder, and those concerned with
 * persistence close the store and open the path again to see what reached the disk. Raw SQL also
 * plants rows the setters would not write, and a log capture shows that refusals are reported. The
 * last test needs no store: it changes environment variables under a scope guard and looks only at
 * the default path.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using testing::RawSql;
using testing::ScratchFolder;
using namespace std::string_literals;

// Keys that would break a store that splices text into SQL, and keys that only differ in the bytes
// a careless binding loses (the part after a NUL, case, trailing space).
const std::vector<std::string> kAwkwardKeys = {
    "PlayerCoinsAmount", "", "it's", "say \"hi\"", "x' OR '1'='1", "'); DROP TABLE kv; --",
    "Level7BestTime; DELETE FROM kv", "%_wild*?", "schlüssel-日本-🙂", "a\0b"s, "a", "A", "a ",
};

TEST(KeyValueStore, EachTypeRoundTripsExactlyUnderAwkwardKeysAndAcrossReopen) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");

    // The two limits catch any narrowing or sign slip on the way through SQLite's 64-bit integers.
    const std::vector<int> ints = {0, 1, -1, 42, -123456789, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const std::vector<float> floats = {
        0.0f, -0.0f, 1.5f, 0.1f, -3.25e-7f, 12.345678f,
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(), std::numeric_limits<float>::epsilon(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
    };
    const std::vector<std::string> strings = {
        "", "pogo01", "Grüße, 日本語, 🙂", "quote ' and \" and \\", "'); DROP TABLE kv; --", "nul\0inside"s,
        std::string(100000, 'x'), "trailing space ", "line\nbreak",
    };

    // Every value goes under every awkward key, so both the key and the value bindings are exercised.
    auto key = [](const std::string& k, const char* type, size_t i) { return k + "|" + type + std::to_string(i); };
    // Run once on the store that wrote the values and once on a reopened one, so a value that is
    // right only before closing still fails.
    auto checkAll = [&](const KeyValueStore& store) {
        for (const std::string& k : kAwkwardKeys) {
            for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt(key(k, "i", i)), ints[i]) << key(k, "i", i);
            for (size_t i = 0; i < floats.size(); ++i) {
                const std::optional<float> got = store.GetFloat(key(k, "f", i));
                // Fatal, because the next check dereferences the optional. It leaves only this
                // lambda, not the whole test.
                ASSERT_TRUE(got.has_value()) << key(k, "f", i);
                // Bitwise: -0.0 must stay negative, denormals must not flush to zero.
                EXPECT_EQ(std::bit_cast<uint32_t>(*got), std::bit_cast<uint32_t>(floats[i])) << key(k, "f", i) << " " << floats[i];
            }
            for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(store.GetString(key(k, "s", i)), strings[i]) << key(k, "s", i);
        }
    };
    {
        KeyValueStore store(path);
        EXPECT_EQ(store.movedAside(), "");
        // Each key gets 7 ints, 13 floats and 9 strings under suffixed names, such as "|i0" for
        // the empty key. A binding that stopped at the NUL in "a\0b|i0" would fold all 29 of that
        // key's entries into "a".
        for (const std::string& k : kAwkwardKeys) {
            for (size_t i = 0; i < ints.size(); ++i) store.SetInt(key(k, "i", i), ints[i]);
            for (size_t i = 0; i < floats.size(); ++i) store.SetFloat(key(k, "f", i), floats[i]);
            for (size_t i = 0; i < strings.size(); ++i) store.SetString(key(k, "s", i), strings[i]);
        }
        checkAll(store);
    }
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.movedAside(), "");
    checkAll(reopened);
    // Nothing but the rows written: no key was split, merged or lost to a quote.
    const size_t expectedRows = kAwkwardKeys.size() * (ints.size() + floats.size() + strings.size());
    // 13 keys times 29 values make 377 rows. A smaller count would mean that two keys had been
    // merged.
    EXPECT_EQ(RawSql(path, "SELECT count(*) FROM kv"), std::vector<std::string>{std::to_string(expectedRows)});
}

TEST(KeyValueStore, FileFollowsTheDocumentedSchema) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    {
        KeyValueStore store(path);
        store.SetInt("PlayerCoinsAmount", 12);
        // 31.5 is exact in binary, so widening it from float to SQLite's double still prints as
        // 31.5; a value like 0.1f would show extra digits.
        store.SetFloat("Level3BestTime", 31.5f);
        store.SetString("SelectedPogoId", "pogo02");
    }
    // What the README tells a player to type into sqlite3.
    EXPECT_EQ(RawSql(path, "SELECT key || '=' || type || ':' || typeof(value) || ':' || value FROM kv ORDER BY key"),
              (std::vector<std::string>{"Level3BestTime=float:real:31.5", "PlayerCoinsAmount=int:integer:12",
                                        "SelectedPogoId=string:text:pogo02"}));
    EXPECT_EQ(RawSql(path, "PRAGMA user_version"), std::vector<std::string>{std::to_string(KeyValueStore::kSchemaVersion)});
    // WAL mode is recorded in the database file itself, which is why a separate connection reports
    // it too.
    EXPECT_EQ(RawSql(path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    // The type column refuses labels the store cannot read back.
    EXPECT_THROW(RawSql(path, "INSERT INTO kv VALUES('x', 'bool', 1)"), std::runtime_error);
}

TEST(KeyValueStore, AbsentAndMistypedKeysReadAsAbsentAndAreLeftAlone) {
    ScratchFolder dir;
    KeyValueStore store(dir.Path("save.db"));
    store.SetInt("anInt", 5);
    store.SetFloat("aFloat", 5.0f);
    store.SetString("aString", "5");

    // has is true for a key of whatever type, while at most one of the three flags is true: the
    // getter that matches the stored type.
    struct Case {
        const char* key;
        bool has, asInt, asFloat, asString;
    };
    const Case cases[] = {
        {"missing", false, false, false, false},
        {"anInt", true, true, false, false},
        {"aFloat", true, false, true, false},
        {"aString", true, false, false, true},
        {"anint", false, false, false, false},  // keys are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.HasKey(c.key), c.has);
        EXPECT_EQ(store.GetInt(c.key).has_value(), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key).has_value(), c.asFloat);
        EXPECT_EQ(store.GetString(c.key).has_value(), c.asString);
        // The explicit fallback is what a mismatch gives, never a converted value.
        EXPECT_EQ(store.GetInt(c.key, -7), c.asInt ? 5 : -7);
        // The stored 5 and the fallbacks differ, so a converted value could not pass for a
        // fallback: reading "aString" as a float must give -7.5, not 5.
        EXPECT_EQ(store.GetFloat(c.key, -7.5f), c.asFloat ? 5.0f : -7.5f);
        EXPECT_EQ(store.GetString(c.key, "fallback"), c.asString ? "5" : "fallback");
    }
    // Mistyped reads wrote nothing.
    EXPECT_EQ(store.GetInt("anInt"), 5);
    EXPECT_EQ(store.GetFloat("aFloat"), 5.0f);
    EXPECT_EQ(store.GetString("aString"), "5");
    // Reading with a fallback must not store that fallback under the missing key.
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST(KeyValueStore, OverwriteReplacesValueAndTypeAndDeleteRemoves) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    {
        KeyValueStore store(path);
        store.SetInt("k", 3);
        store.SetInt("k", 4);
        EXPECT_EQ(store.GetInt("k"), 4);
        // The type belongs to the row, not to the key's history: after this write the int getter
        // finds nothing, and no older int shows through.
        store.SetString("k", "now text");
        EXPECT_EQ(store.GetInt("k"), std::nullopt);
        EXPECT_EQ(store.GetString("k"), "now text");
        store.SetFloat("k", 2.5f);
        EXPECT_EQ(store.GetString("k"), std::nullopt);
        store.SetInt("gone", 1);
        store.DeleteKey("gone");
        // Deleting a key that does not exist must pass without an exception, or the test ends
        // here.
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("gone"));
    }
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.GetFloat("k"), 2.5f);
    EXPECT_FALSE(reopened.HasKey("gone"));
    // Four writes to "k" leave one row, and "gone" leaves none.
    EXPECT_EQ(RawSql(path, "SELECT count(*) FROM kv"), std::vector<std::string>{"1"});
}

TEST(KeyValueStore, HandEditedValuesOutsideTheTypeReadAsAbsent) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    { KeyValueStore store(path); }
    // A tool (or a player with sqlite3) may write rows the game never would.
    RawSql(path,
           "INSERT INTO kv VALUES('big', 'int', 4294967296), ('textInt', 'int', '12'), ('intFloat', 'float', 3),"
           " ('blobString', 'string', x'6869'), ('hugeFloat', 'float', 7.3e39)");
    // Installed before the reads, since the warnings counted below come from the getters.
    testing::LogCapture log;
    KeyValueStore store(path);
    // 4294967296 is 2^32, which does not fit an int; cutting it to 32 bits would give a plausible
    // 0.
    EXPECT_EQ(store.GetInt("big"), std::nullopt);
    EXPECT_EQ(log.Count(Log::Level::Warning, {"big", "4294967296"}), 1);
    EXPECT_EQ(store.GetInt("textInt"), std::nullopt);
    // The row is labelled float, but its 3 was written as an SQL integer; it is refused although
    // the number would fit.
    EXPECT_EQ(store.GetFloat("intFloat"), std::nullopt);
    // The blob holds the bytes of "hi", yet its storage class is not text, so it does not count as
    // a string.
    EXPECT_EQ(store.GetString("blobString"), std::nullopt);
    // The largest float is about 3.4e38, so 7.3e39 is out of range although SQLite's double holds
    // it.
    EXPECT_EQ(store.GetFloat("hugeFloat"), std::nullopt) << "beyond a float: it would read as infinity";
    EXPECT_EQ(log.Count(Log::Level::Warning, {"hugeFloat", "7.3e+39"}), 1);
    // HasKey asks only whether the row exists, so it can be true while every typed getter reports
    // the key as absent.
    EXPECT_TRUE(store.HasKey("big"));
}

TEST(KeyValueStore, NaNIsRefusedLoudlyAndTheOldValueKept) {
    ScratchFolder dir;
    KeyValueStore store(dir.Path("save.db"));
    store.SetFloat("f", 1.25f);
    testing::LogCapture log;
    // SQLite turns a bound NaN into NULL, so the value could not come back as it was given; the
    // setter has to throw instead.
    EXPECT_THROW(store.SetFloat("f", std::numeric_limits<float>::quiet_NaN()), std::runtime_error);
    EXPECT_EQ(log.Count(Log::Level::Error, {"'f'", "NaN"}), 1);
    EXPECT_EQ(store.GetFloat("f"), 1.25f);
}

TEST(KeyValueStore, CreatesMissingFolders) {
    ScratchFolder dir;
    // None of the three folders exists yet; the constructor has to create the whole chain before
    // SQLite can create the file.
    const std::string path = dir.Path("a/b/c/save.db");
    KeyValueStore store(path);
    store.SetInt("k", 1);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(store.path(), path);
}

TEST(KeyValueStore, APlaceThatCannotHoldAStoreThrowsNamingItAndMovesNothing) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    std::filesystem::create_directory(path);  // a folder where the file should be
    try {
        KeyValueStore store(path);
        // FAIL records the failure and returns without throwing by default, so the catch below
        // does not swallow it.
        FAIL() << "opened a folder as a store";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // The one entry allowed is the folder made above; a journal or a moved copy beside it would
    // raise the count to 2.
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.root()), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1) << "something was moved or created beside the folder";
}

// Restores one environment variable at scope end.
class EnvVar {
public:
    // The old value is copied before the variable changes, because setenv or unsetenv may
    // invalidate the pointer getenv returned. A null value means the variable is to be unset.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    // A copy would restore the variable a second time, possibly after another guard had set it.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    // Empty when the variable was not set, which differs from set to an empty string: the
    // destructor unsets it in the first case and writes "" back in the second.
    std::optional<std::string> old_;
};

TEST(KeyValueStore, DefaultPathFollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/springline/save.db"},
        {nullptr, "/home/rider/.local/share/springline/save.db"},
        {"", "/home/rider/.local/share/springline/save.db"},
        {"relative/dir", "/home/rider/.local/share/springline/save.db"},  // invalid by XDG rules: ignored
    };
    // HOME is pinned for the whole test, so the expected paths do not depend on the machine's
    // user.
    EnvVar home("HOME", "/home/rider");
    for (const Case& c : cases) {
        // Built anew for each case and undone at the end of the pass, so one case's setting cannot
        // leak into the next.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(KeyValueStore::DefaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
}  // namespace engine
