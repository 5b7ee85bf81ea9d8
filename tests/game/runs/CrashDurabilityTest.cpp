// The executable killed (SIGKILL) at random moments while a player's run saves its progress (the
// finishes, which store replays and statistics, among them): each time the save opens as it is (its
// integrity check passes, nothing is moved aside) and holds every write the game acknowledged before
// the kill (--trace-saves prints a line per committed write and one per commit, a commit's lines in
// one piece). A headless run is deterministic, so a whole run gives the order of all writes; the kill
// may fall between a commit and its lines, so the save holds the acknowledged writes, or those and all
// of the next commit's - never part of a commit.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "game/levels/FinishCanvas.h"
#include "tests/support/LevelRun.h"
#include "tests/support/TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Write {
    std::string type, key, value;
    bool operator==(const Write&) const = default;
};

struct Ride {
    std::vector<Write> writes;   // acknowledged, in order
    std::vector<size_t> commits;  // writes.size() after each commit
    std::vector<double> commitAt; // seconds from the start when each commit's lines arrived
    bool killed = false;
    double seconds = 0;
};

// Runs the game on `args`, killing it `killAfter` seconds in (never when negative), and collects the
// acknowledged writes, those still in the pipe after the kill included.
Ride Play(const std::vector<std::string>& args, double killAfter) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(out[0]);
        std::vector<char*> argv{const_cast<char*>(SPRINGLINE_EXE)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(SPRINGLINE_EXE, argv.data());
        _exit(127);
    }
    close(out[1]);
    Ride ride;
    std::string buffer;
    for (;;) {
        int wait = -1;
        if (killAfter >= 0 && !ride.killed) {
            const double left = killAfter - std::chrono::duration<double>(Clock::now() - start).count();
            if (left <= 0) {
                kill(child, SIGKILL);
                ride.killed = true;
                continue;
            }
            wait = static_cast<int>(left * 1000) + 1;
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, wait) == 0) continue;
        char chunk[4096];
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n <= 0) break;
        const double at = std::chrono::duration<double>(Clock::now() - start).count();
        for (ssize_t i = 0; i < n; ++i)
            if (chunk[i] == '\n') ride.commitAt.push_back(at);  // trimmed to the commits below
        buffer.append(chunk, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ride.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ride.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::istringstream lines(buffer);
    std::vector<double> lineAt = std::move(ride.commitAt);
    ride.commitAt.clear();
    size_t lineNumber = 0;
    for (std::string line; std::getline(lines, line); ++lineNumber) {
        if (line == "committed") {
            ride.commits.push_back(ride.writes.size());
            ride.commitAt.push_back(lineNumber < lineAt.size() ? lineAt[lineNumber] : ride.seconds);
            continue;
        }
        std::istringstream words(line);
        std::string saved, type, key, value;
        if (!(words >> saved >> type >> key) || saved != "saved") continue;
        std::getline(words >> std::ws, value);
        ride.writes.push_back({type, key, value});
    }
    return ride;
}

// What the save holds under `key` as the trace writes it, or a note of what is wrong.
std::string Stored(const engine::KeyValueStore& save, const std::string& key, const std::string& type) {
    if (type == "int") return save.GetInt(key) ? fmt::format("{}", *save.GetInt(key)) : "(absent)";
    if (type == "float") return save.GetFloat(key) ? fmt::format("{}", *save.GetFloat(key)) : "(absent)";
    if (type == "stats") {
        const auto s = save.GetLevelStats(key);
        return s == engine::KeyValueStore::LevelStats{} ? "(absent)" : fmt::format("{} {} {} {}", s.attempts, s.deaths, s.finishes, s.secondsRidden);
    }
    if (type == "replay") {
        const auto r = save.GetReplay(key);
        return r ? fmt::format("{} {}", r->time, r->frames.size() + r->ghost.size()) : "(absent)";
    }
    if (type == "endless") {
        const auto e = save.GetEndlessStats();
        return e.runs == 0 ? "(absent)" : fmt::format("{} {}", e.runs, e.totalDistance);
    }
    return save.GetString(key).value_or("(absent)");
}

TEST(CrashDurability, KillsDuringARunOfSavesLoseNoAcknowledgedWrite) {
    // A first launch through the intro and the first levels, NEXT on each finish screen: the run's
    // touches, for the executable to replay.
    test::LevelRun run;
    run.world.Load("Start");
    ASSERT_TRUE(run.RunUntil([&] { return run.scene() != "Start" && run.scene() != "Chapter1Intro"; }, 25));
    for (int n = 1; n <= 4; ++n) {
        ASSERT_EQ(run.scene(), "Level" + std::to_string(n));
        run.PlayProof(run.scene());
        ASSERT_TRUE(run.RunUntil([&] { return run.world.engine().FindComponent<game::FinishCanvas>() != nullptr; }, 120));
        run.Play(engine::InputScript::Parse("0 -\n", "lift"));
        run.Run(2.5f);
        run.Tap(run.world.engine().FindComponent<game::FinishCanvas>()->object().FindChild("Panel/NextButton"));
    }
    engine::testing::ScratchFolder dir;
    std::ofstream(dir.Path("run.txt")) << run.Transcript();
    const std::string seconds = std::to_string(run.world.engine().time.unscaledTime + 0.5f);
    auto args = [&](const std::string& save) {
        return std::vector<std::string>{"--headless", "--seconds", seconds, "--input", dir.Path("run.txt"), "--save", save,
                                        "--trace-saves"};
    };

    const Ride whole = Play(args(dir.Path("whole.db")), -1);
    ASSERT_FALSE(whole.killed);
    ASSERT_GE(whole.writes.size(), 12u) << "the run saves too little to test";
    ASSERT_FALSE(whole.commits.empty());
    ASSERT_EQ(whole.commits.back(), whole.writes.size()) << "every acknowledged write belongs to a commit";
    // The finishes: the commits that store a replay (with the best time, coins and statistics).
    std::vector<double> finishes;
    for (size_t c = 0, from = 0; c < whole.commits.size(); from = whole.commits[c++]) {
        bool replay = false;
        for (size_t w = from; w < whole.commits[c]; ++w) replay = replay || whole.writes[w].type == "replay";
        if (replay) finishes.push_back(whole.commitAt[c]);
    }
    ASSERT_EQ(finishes.size(), 4u) << "each of the four first finishes stores its run";
    // The commit that follows the first n acknowledged writes ends at this many writes.
    auto nextCommit = [&](size_t n) {
        const auto it = std::upper_bound(whole.commits.begin(), whole.commits.end(), n);
        return it == whole.commits.end() ? n : *it;
    };
    // Each key's value after the first n writes of the whole run ("(absent)" before its first).
    auto after = [&](size_t n) {
        std::map<std::string, std::pair<std::string, std::string>> state;
        for (const Write& w : whole.writes) state.try_emplace(w.key, w.type, "(absent)");
        for (size_t i = 0; i < n && i < whole.writes.size(); ++i) state[whole.writes[i].key].second = whole.writes[i].value;
        return state;
    };

    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> moment(0.05 * whole.seconds, 0.95 * whole.seconds);
    // Half the kills land within a few milliseconds of a finish's commit (as the whole run timed it).
    std::uniform_real_distribution<double> nearFinish(-0.004, 0.002);
    int killed = 0;
    constexpr int kKills = 12;
    for (int i = 0; i < kKills; ++i) {
        const std::string save = dir.Path("kill" + std::to_string(i) + ".db");
        const double at = i % 2 ? moment(rng) : std::max(0.001, finishes[size_t(i / 2) % finishes.size()] + nearFinish(rng));
        SCOPED_TRACE(fmt::format("kill {} at {:.3f} s of {:.3f} (seed {})", i, at, whole.seconds, seed));
        const Ride ride = Play(args(save), at);
        killed += ride.killed;
        const size_t n = ride.writes.size();
        ASSERT_LE(n, whole.writes.size());
        ASSERT_TRUE(std::equal(ride.writes.begin(), ride.writes.end(), whole.writes.begin())) << "the run is not deterministic";
        engine::KeyValueStore opened(save);
        EXPECT_EQ(opened.movedAside(), "") << "the save did not pass its integrity check";
        std::map<std::string, std::pair<std::string, std::string>> found = after(0);
        for (auto& [key, typeValue] : found) typeValue.second = Stored(opened, key, typeValue.first);
        ASSERT_TRUE(ride.commits.empty() || ride.commits.back() == n) << "a commit's lines arrived in pieces";
        EXPECT_TRUE(found == after(n) || found == after(nextCommit(n)))
            << n << " writes acknowledged, and the save holds neither those nor those and the whole next commit";
    }
    EXPECT_GE(killed, kKills / 2) << "most runs should still be saving when killed";
}

}  // namespace
