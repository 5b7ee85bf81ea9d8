// Every Set is committed when it returns: a process killed mid-burst loses no write that returned, and a
// write the disk refuses is reported, never dropped.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "tests/engine/store/StoreTestSupport.h"

namespace engine {
namespace {

using testing::ScratchFolder;

// The burst cycles through the three types so each kind of write is covered.
std::string KeyOf(uint32_t i) { return "burst" + std::to_string(i); }
int IntOf(uint32_t i) { return int(i) * 7 - 1000; }
float FloatOf(uint32_t i) { return float(i) * 0.37f + 0.001f; }
std::string StringOf(uint32_t i) { return "wert-" + std::to_string(i) + "-üñí"; }

void WriteBurstValue(KeyValueStore& store, uint32_t i) {
    switch (i % 3) {
        case 0: store.SetInt(KeyOf(i), IntOf(i)); break;
        case 1: store.SetFloat(KeyOf(i), FloatOf(i)); break;
        default: store.SetString(KeyOf(i), StringOf(i)); break;
    }
}

bool HoldsBurstValue(const KeyValueStore& store, uint32_t i) {
    switch (i % 3) {
        case 0: return store.GetInt(KeyOf(i)) == IntOf(i);
        case 1: return store.GetFloat(KeyOf(i)) == FloatOf(i);
        default: return store.GetString(KeyOf(i)) == StringOf(i);
    }
}

TEST(KeyValueStore, EveryWriteThatReturnedSurvivesASigkillMidBurst) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    {
        KeyValueStore store(path);
        store.SetInt("PlayerCoinsAmount", 41);
    }
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(reports[0]);
        try {
            KeyValueStore store(path);
            for (uint32_t i = 0;; ++i) {
                WriteBurstValue(store, i);
                // Reported only once Set has returned: these are the writes the caller was promised.
                if (write(reports[1], &i, sizeof i) != sizeof i) _exit(4);
            }
        } catch (...) {
            _exit(3);
        }
    }
    close(reports[1]);
    constexpr uint32_t kKillAfter = 300;
    uint32_t reported = 0, last = 0;
    auto readReport = [&] {
        const ssize_t n = read(reports[0], &last, sizeof last);
        if (n != sizeof last) return false;
        EXPECT_EQ(last, reported) << "reports out of order";
        ++reported;
        return true;
    };
    while (reported < kKillAfter && readReport()) {
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    while (readReport()) {  // reports still in the pipe were returned writes too
    }
    close(reports[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped on its own before the kill (exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
    ASSERT_GE(reported, kKillAfter);

    KeyValueStore store(path);
    EXPECT_EQ(store.movedAside(), "") << "a killed writer left a store that does not open";
    EXPECT_EQ(store.GetInt("PlayerCoinsAmount"), 41);
    uint32_t missing = 0;
    for (uint32_t i = 0; i < reported; ++i) missing += !HoldsBurstValue(store, i);
    EXPECT_EQ(missing, 0u) << "of " << reported << " reported writes";
}

TEST(KeyValueStore, AFreshSaveKilledRightAfterItsStartIsAWholeStore) {
    // The process dies without closing (no checkpoint): what the start wrote must already be a store
    // of the current format, in WAL mode, holding the writes that returned.
    struct Case {
        const char* name;
        bool write;
    } cases[] = {{"killed before any write", false}, {"killed after the first write", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        const std::string path = dir.Path("save.db");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                KeyValueStore store(path);
                if (c.write) store.SetString("SelectedPogoId", "pogo01");
            } catch (...) {
                _exit(3);
            }
            kill(getpid(), SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child did not get to its kill";
        {
            KeyValueStore store(path);
            EXPECT_EQ(store.movedAside(), "") << "the start left a file that is not a store";
            EXPECT_EQ(store.upgradedFrom(), 0);
            EXPECT_EQ(store.GetString("SelectedPogoId"), c.write ? std::optional<std::string>("pogo01") : std::nullopt);
        }
        EXPECT_EQ(testing::RawSql(path, "PRAGMA user_version"), std::vector<std::string>{std::to_string(KeyValueStore::kSchemaVersion)});
        EXPECT_EQ(testing::RawSql(path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
        EXPECT_EQ(testing::RawSql(path, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"),
                  (std::vector<std::string>{"endless_stats", "kv", "level_stats", "replay"}));
    }
}

// A start or an exit that saves what is saved already (a switch re-saving its setting, the window's
// size) must cost no sync: the write leaves every page as it was.
TEST(KeyValueStore, ASetOfTheValueAlreadyStoredWritesNothingButIsAcknowledged) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    KeyValueStore store(path);
    int acknowledged = 0;
    store.SetWriteObserver([&](auto, auto, auto) { ++acknowledged; });
    store.SetInt("i", 3);
    store.SetFloat("f", 0.0f);
    store.SetString("s", "pogo01");
    // Each commit appends to the WAL; a write skipped leaves it as it was.
    auto walBytes = [&] { return std::filesystem::file_size(path + "-wal"); };
    struct Step {
        const char* what;
        std::function<void()> set;
        bool writes;
    } steps[] = {
        {"the same int", [&] { store.SetInt("i", 3); }, false},
        {"another int", [&] { store.SetInt("i", 4); }, true},
        {"the same float", [&] { store.SetFloat("f", 0.0f); }, false},
        {"-0 after 0 (equal, yet another value)", [&] { store.SetFloat("f", -0.0f); }, true},
        {"the same string", [&] { store.SetString("s", "pogo01"); }, false},
        {"a string that only adds a byte", [&] { store.SetString("s", "pogo01 "); }, true},
        {"the int's number as a float", [&] { store.SetFloat("i", 4.0f); }, true},
        {"the float's number as an int", [&] { store.SetInt("f", 0); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto before = walBytes();
        const int acknowledgedBefore = acknowledged;
        step.set();
        EXPECT_EQ(walBytes() > before, step.writes);
        EXPECT_EQ(acknowledged, acknowledgedBefore + 1);
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(*store.GetFloat("i")), std::bit_cast<uint32_t>(4.0f));
    EXPECT_EQ(store.GetInt("f"), 0);
    EXPECT_EQ(store.GetString("s"), "pogo01 ");
}

TEST(KeyValueStore, AWriteTheDiskRefusesIsLoggedAndThrownAndTheStoreCarriesOn) {
    ScratchFolder dir;
    const std::string path = dir.Path("save.db");
    {
        KeyValueStore store(path);
        store.SetInt("PlayerCoinsAmount", 7);
    }
    // In a child, so the file size limit (our stand-in for a full disk) stays out of this process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead of killing us
        try {
            KeyValueStore store(path);
            testing::LogCapture log;
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit full = limit;
            limit.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                store.SetString("bigValue", std::string(1 << 20, 'x'));
                _exit(10);  // the failed write passed as done
            } catch (const std::runtime_error& e) {
                const std::string what = e.what();
                if (what.find("bigValue") == std::string::npos || what.find(path) == std::string::npos) _exit(11);
            }
            if (log.Count(Log::Level::Error, {"bigValue", path}) != 1) _exit(12);
            setrlimit(RLIMIT_FSIZE, &full);
            store.SetInt("afterFailure", 1);
            if (store.GetInt("afterFailure") != 1 || store.HasKey("bigValue")) _exit(13);
        } catch (...) {
            _exit(14);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 10: no throw; 11: message does not name key and file; 12: no error line; 13: store unusable after.
    EXPECT_EQ(WEXITSTATUS(status), 0);

    KeyValueStore store(path);
    EXPECT_EQ(store.GetInt("PlayerCoinsAmount"), 7);
    EXPECT_EQ(store.GetInt("afterFailure"), 1);
    EXPECT_FALSE(store.HasKey("bigValue"));
}

}  // namespace
}  // namespace engine
