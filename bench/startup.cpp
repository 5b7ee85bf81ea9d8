// The whole executable, headless, as a tool or test meets it: start to the first frame of Level1 (the
// process runs one frame and exits), and Level1's proof ridden to the finish as one process, against
// the game time it covers. Each run starts on a fresh save, kept in memory (/dev/shm) where there is
// one, so the figures are the game's and not the disk's: a fresh save syncs to disk about ten times
// before the first frame, 0.1-1 ms each on a quiet disk and far more on a busy one (SPRINGLINE_BENCH_DIR
// puts the saves elsewhere). Medians of several runs (argument: how
// many, default 15; a second argument runs another build of the game instead, to compare). Targets: start to first frame at most 15 ms; the proof at 1,000x real time or more.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kStartBudgetMs = 15.0;
constexpr double kProofTarget = 1000.0;

struct Sample {
    double wallMs;
    double cpuMs;
};

// Runs the game with `args` (stdout and stderr to /dev/null); wall and CPU time of the child.
std::string exe = SPRINGLINE_APP;

Sample RunGame(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(exe.data());
    std::vector<std::string> own = args;
    for (std::string& a : own) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr)) _exit(127);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_startup: %s did not run cleanly\n", exe.c_str());
        std::exit(1);
    }
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return {wall, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

// The time of the proof's last line: how long the ride lasts.
double ProofSeconds(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    double last = 0.0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        double t = 0.0;
        if (s >> t) last = t;
    }
    return last;
}

struct Figures {
    double wall, cpu;
};

Figures Measure(int runs, const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const fs::path save = dir / ("save" + std::to_string(i) + ".db");
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--save", save.string()});
        const Sample s = RunGame(a);
        wall.push_back(s.wallMs);
        cpu.push_back(s.cpuMs);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    return {Median(wall), Median(cpu)};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (argc > 2) exe = argv[2];
    const std::string data = SPRINGLINE_SOURCE_DIR "/data";
    const std::string proof = data + "/proofs/Level1.txt";
    const double rideSeconds = ProofSeconds(proof) + 0.05;
    const char* base = std::getenv("SPRINGLINE_BENCH_DIR");
    std::error_code ec;
    std::string pattern = std::string(base ? base : fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp") + "/springline-startup-XXXXXX";
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path dir = pattern;

    const std::vector<std::string> common{"--headless", "--data", data, "--scene", "Level1"};
    std::vector<std::string> first = common;
    first.insert(first.end(), {"--seconds", "0.0167"});  // one frame at 60 frames a second
    std::vector<std::string> ride = common;
    ride.insert(ride.end(), {"--input", proof, "--seconds", std::to_string(rideSeconds)});

    RunGame({"--help"});  // the files into the page cache before anything is timed
    const Figures start = Measure(runs, first, dir);
    const Figures whole = Measure(runs, ride, dir);
    fs::remove_all(dir);

    const double times = rideSeconds * 1000.0 / whole.wall;
    std::printf("medians of %d runs, headless, a fresh save each in %s\n", runs, dir.parent_path().c_str());
    std::printf("start to first frame (Level1): %6.2f ms wall, %6.2f ms CPU   (target at most %.0f ms): %s\n", start.wall,
                start.cpu, kStartBudgetMs, start.wall <= kStartBudgetMs ? "within" : "OVER");
    std::printf("Level1 proof, whole process:   %6.2f ms wall, %6.2f ms CPU for %.2f s of game: %.0fx real time (target %.0fx): %s\n",
                whole.wall, whole.cpu, rideSeconds, times, kProofTarget, times >= kProofTarget ? "within" : "UNDER");
    return 0;
}
