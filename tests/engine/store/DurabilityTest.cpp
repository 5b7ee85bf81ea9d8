// Every Set is committed when it returns: a process killed mid-burst loses no write that returned, and a
// write the disk refuses is reported, never dropped.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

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
