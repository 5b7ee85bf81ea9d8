// Runs the springline executable as a player or a tool would, and checks what it prints and returns.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when the command did not exit normally, which cannot be confused with a real
// exit code (0 to 255).
struct Outcome {
    int status = -1;
    std::string out, err;
};

// The process id keeps test processes that run side by side apart. Calls within one process share
// the directory, so tests that must not share a file need different names.
fs::path TempDir() {
    fs::path d = fs::temp_directory_path() / ("springline-app-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

// A file that cannot be opened gives an empty string, not an error, so a missing output shows up
// in the caller's checks.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Arguments are passed through the shell quoted; the test controls all of them. `env` goes before
// the program (an env(1) command line).
Outcome Springline(const std::string& args, const std::string& env = "") {
    const fs::path dir = TempDir();
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    // Both `args` and `env` go in unquoted so that the shell splits them into words; callers put
    // their own single quotes around paths. Each run overwrites the same two output files, which
    // is why they are read back before returning.
    const std::string cmd = env + " '" + SPRINGLINE_EXE + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

std::string TestData() { return std::string(SPRINGLINE_SOURCE_DIR) + "/tests/app/data"; }
std::string SavePath(const char* name) { return (TempDir() / name).string(); }

TEST(CommandLine, BadFlagsPrintUsageAndExitTwo) {
    // Besides unknown flags and bad values, the list holds options refused for their company, such
    // as --record with --headless. In "--save --headless" the second flag must not be swallowed as
    // the first one's value.
    for (const char* args : {"--bogus", "--fps", "--fps 0", "--seconds -1", "--seed x", "--size 12", "--ads maybe", "--renderer gpu",
                             "--input run.txt", "--headless --record r.txt", "--headless --seconds 1e9",
                             "--headless --seconds 1.5e17", "--headless --at 1e20", "--save --headless", "--scene --seconds 1"}) {
        const Outcome r = Springline(args);
        EXPECT_EQ(r.status, 2) << args;
        // Status 2 alone would not be enough, since an unknown scene ends with it too; the usage
        // text tells the two apart.
        EXPECT_NE(r.err.find("usage: springline"), std::string::npos) << args << "\n" << r.err;
    }
}

TEST(CommandLine, AWindowWithoutADisplaySaysSoInsteadOfRunningUnseen) {
    // With neither X11 nor Wayland, SDL would take a driver that draws where nobody sees.
    if (fs::exists("/dev/dri")) GTEST_SKIP() << "SDL could open a window on the console here";
    // Clearing the variables for this one run makes the test behave the same when started from a
    // desktop session. The 5 seconds bound the run should a window open after all.
    const Outcome r = Springline("--seconds 5 --save '" + SavePath("nodisplay.db") + "'", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("no display to open a window on"), std::string::npos) << r.err;
    // The message must also name the flag that works without a display.
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(CommandLine, InputScriptsAreReadOnlyFromRegularFilesOfBoundedSize) {
    const fs::path big = TempDir() / "big.txt";
    std::ofstream(big) << "0 -\n";
    // 33 << 20 is 34603008 bytes, just over the limit of 33554432 (32 << 20).
    fs::resize_file(big, 33u << 20);  // sparse: no 33 MB written
    // Each case pairs a path with the words its error must contain. /dev/zero never ends, so a
    // program that read it without checking the file type first would not finish.
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {"/dev/zero", "is not a regular file"},
        {TempDir().string(), "is not a regular file"},
        {(TempDir() / "none.txt").string(), "cannot read input script"},
        {big.string(), "more than the 33554432 an input script may have"},
    };
    for (const auto& c : cases) {
        const Outcome r = Springline("--headless --seconds 0.1 --data '" + TestData() + "' --save '" + SavePath("in.db") +
                                     "' --input '" + c.path + "'");
        // An unusable script ends with 1, unlike a malformed command line, which ends with 2.
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Reached even when a check above fails, because EXPECT, unlike ASSERT, does not leave the
    // test.
    fs::remove(big);
}

TEST(CommandLine, SceneOutsideTheBuildListIsRefusedByName) {
    const Outcome r = Springline("--headless --seconds 0.1 --data '" + TestData() + "' --scene Nowhere --save '" + SavePath("a.db") + "'");
    EXPECT_EQ(r.status, 2);
    // The quotes are part of the search, so the message has to quote the refused name.
    EXPECT_NE(r.err.find("\"Nowhere\""), std::string::npos) << r.err;
}

TEST(Headless, InspectReportsSceneTimeAndAbsentPaths) {
    const Outcome r = Springline("--headless --seconds 0.5 --data '" + TestData() + "' --scene Drop --save '" + SavePath("b.db") +
                             "' --inspect Crate --inspect No/Such/Thing");
    // The output is worth reading only after a successful run, so a failure stops here. Success
    // also shows that an absent path is no error: it is reported as null.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"scene\": \"Drop\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"buildIndex\": 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"No/Such/Thing\": null"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Rigidbody2D\""), std::string::npos) << r.out;
}

TEST(Headless, ReportFramesCountsTheFramesAfterTheFirst) {
    // 0.5 s at 20 frames a second: the first frame, then 9 more.
    const Outcome r = Springline("--headless --seconds 0.5 --fps 20 --report-frames --data '" + TestData() +
                                 "' --scene Drop --save '" + SavePath("f.db") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // Other text may come before this line in the error output, and sscanf matches only from where
    // it starts, so the line is located first.
    const size_t at = r.err.find("springline: first frame ");
    ASSERT_NE(at, std::string::npos) << r.err;
    double firstMs = -1;
    int more = -1;
    // The result 2 means both numbers were read.
    ASSERT_EQ(std::sscanf(r.err.c_str() + at, "springline: first frame %lf ms after start; %d more frames", &firstMs, &more), 2) << r.err;
    EXPECT_GT(firstMs, 0);
    EXPECT_EQ(more, 9);
    // The same kind of run without --report-frames must not print the line.
    EXPECT_EQ(Springline("--headless --seconds 0.5 --data '" + TestData() + "' --scene Drop --save '" + SavePath("g.db") + "'")
                  .err.find("first frame"),
              std::string::npos)
        << "only asked for";
}

TEST(Headless, SameRunTwiceGivesIdenticalInspectOutput) {
    const fs::path script = TempDir() / "touches.txt";
    std::ofstream(script) << "0.2 L\n0.7 LR\n1.1 -\n1.5 R\n";
    // The string ends inside an open quote; each call below adds its save path and closes it.
    // Separate save files keep the second run from starting with what the first one stored.
    const std::string args = "--headless --seconds 3 --seed 9 --data '" + TestData() + "' --scene Drop --input '" + script.string() +
                             "' --inspect Crate --inspect Ball --save '";
    const Outcome a = Springline(args + SavePath("c1.db") + "'");
    const Outcome b = Springline(args + SavePath("c2.db") + "'");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    // Two empty outputs would also compare equal, so this makes sure something was inspected.
    EXPECT_NE(a.out.find("\"Crate\""), std::string::npos);
}

TEST(Headless, QuittingMidLevelKeepsTheSecondsRidden) {
    // The run ends in the middle of the level, with no death since it began: the seconds ridden are
    // written as the game closes, like at any other way out of the level.
    const std::string save = SavePath("quit.db");
    // Attempts left in an older save would add to the single one expected below.
    fs::remove(save);
    const Outcome r = Springline("--headless --seconds 4 --scene Level1 --input '" + std::string(SPRINGLINE_SOURCE_DIR) +
                                 "/data/proofs/Level1.txt' --save '" + save + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    // Opened only after the program has ended, so it shows what really reached the file.
    const engine::KeyValueStore store(save);
    const engine::KeyValueStore::LevelStats stats = store.GetLevelStats("Level1");
    EXPECT_EQ(stats.attempts, 1);
    EXPECT_EQ(stats.finishes, 0);
    // The level clock starts with the ride, a little after the scene does.
    EXPECT_GT(stats.secondsRidden, 2.0);
    // The whole run lasts 4 seconds, so a larger figure would mean time counted twice.
    EXPECT_LE(stats.secondsRidden, 4.0);
}

}  // namespace
