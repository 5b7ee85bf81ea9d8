// pilot: rides a level headless by its flight plan and writes the ride as the level's proof.
//
//     pilot LEVEL [PLAN] [--out FILE] [--search] [--data DIR] [--limit SECONDS] [--trace]
//
//   PLAN      the flight plan (format in FlightPlan.h); default <data>/proofs/LEVEL.plan
//   --out     write the touches as an input script (the proof), e.g. data/proofs/LEVEL.txt
//   --search  look for a better plan near PLAN (see Search.h) and fly that; the plan is printed, to be
//             saved over PLAN
//   --trace   print the rider's state every half second
//
// It prints how the ride went and the medal times the README's rule gives for it. Exit status: 0 when
// a ride finished, 1 when none did, 2 for bad arguments or data.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <fmt/format.h>

#include "tools/pilot/FlightPlan.h"
#include "tools/pilot/Pilot.h"
#include "tools/pilot/Search.h"

namespace {

namespace fs = std::filesystem;

int Usage(const std::string& why) {
    if (!why.empty()) std::cerr << "pilot: " << why << "\n";
    std::cerr << "usage: pilot LEVEL [PLAN] [--out FILE] [--search] [--data DIR] [--limit SECONDS] [--trace]\n";
    return 2;
}

/// Gold a little above the proof (8 %, up to the next half second), silver about 40 % above gold.
std::string MedalTimes(float proof) {
    const float gold = std::ceil(proof * 1.08f * 2) / 2;
    const float silver = std::round(gold * 1.4f * 2) / 2;
    return fmt::format("goldTime {:g}, silverTime {:g}", gold, silver);
}

}  // namespace

int main(int argc, char** argv) {
    std::string level, planPath, out, dataDir = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
    bool search = false, trace = false;
    float limit = 120;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string v;
        auto value = [&] {
            if (i + 1 >= argc || argv[i + 1][0] == '-') return false;
            v = argv[++i];
            return true;
        };
        if (a == "--out") {
            if (!value()) return Usage("--out needs a file");
            out = v;
        } else if (a == "--data") {
            if (!value()) return Usage("--data needs a folder");
            dataDir = v;
        } else if (a == "--limit") {
            char* end = nullptr;
            if (value()) limit = std::strtof(v.c_str(), &end);
            if (v.empty() || *end || !(limit > 0)) return Usage("--limit needs a number of seconds above 0");
        } else if (a == "--search") {
            search = true;
        } else if (a == "--trace") {
            trace = true;
        } else if (a == "--help" || a == "-h") {
            return Usage("");
        } else if (a[0] == '-') {
            return Usage("unknown flag " + a);
        } else if (level.empty()) {
            level = a;
        } else if (planPath.empty()) {
            planPath = a;
        } else {
            return Usage("one level and one plan at most");
        }
    }
    if (level.empty()) return Usage("no level named");
    if (planPath.empty()) planPath = dataDir + "/proofs/" + level + ".plan";

    try {
        const tools::FlightPlan plan = tools::FlightPlan::Load(planPath);
        tools::PilotOptions options;
        options.dataDir = dataDir;
        options.limit = limit;
        if (trace) options.trace = [](const std::string& line) { std::cerr << "  " << line << "\n"; };

        tools::SearchResult best;
        if (search) {
            best = tools::Search(level, plan, options, [](const std::string& line) { std::cout << "  " << line << "\n"; });
        } else {
            best.plan = plan;
            best.flight = tools::Fly(level, plan, options);
            best.flights = 1;
        }
        const tools::Flight& f = best.flight;
        std::cout << fmt::format("{} by {}{}: {} in {:.2f} s, {} deaths, furthest x {:.1f}\n", level, planPath,
                                 search ? fmt::format(" and {} variations", best.flights - 1) : "",
                                 f.finished ? "finished" : "did not finish", f.time, f.deaths, f.furthestX);
        if (!tools::Proves(f)) {
            std::cout << "no ride finished with at most two deaths\n";
            return 1;
        }
        std::cout << "medal times for it: " << MedalTimes(f.time) << "\n";
        if (search) std::cout << "its plan:\n" << best.plan.Text();
        if (!out.empty()) {
            std::ofstream file(out, std::ios::binary);
            file << "# " << level << " from its load to the finish line, flown by tools/pilot"
                 << (search ? " (a plan its search found)" : " from " + fs::path(planPath).filename().string()) << "; "
                 << fmt::format("{:.2f} s, {} deaths,", f.time, f.deaths) << "\n"
                 << "# played headless at 60 frames per second.\n"
                 << f.script;
            if (!file) throw std::runtime_error("cannot write " + out);
            std::cout << "wrote " << out << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "pilot: " << e.what() << "\n";
        return 2;
    }
}
