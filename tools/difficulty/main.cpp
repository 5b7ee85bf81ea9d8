// difficulty: rides every shipped level's proof headless and prints the difficulty table (medal
// times, proof time, deaths, hazards by kind, checkpoints, the longest stretch between checkpoints).
//
//     difficulty [LEVEL...] [--data DIR]
//
//   LEVEL   only these levels (default: the whole row the build lists, Level1 on)
//
// Exit status: 0 when every proof reached its finish, 1 when one did not, 2 for bad arguments or data.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/difficulty/Difficulty.h"

int main(int argc, char** argv) {
    std::string dataDir = std::string(SPRINGLINE_SOURCE_DIR) + "/data";
    std::vector<std::string> levels;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc) {
            dataDir = argv[++i];
        } else if (a == "--help" || a == "-h" || a[0] == '-') {
            std::cerr << "usage: difficulty [LEVEL...] [--data DIR]\n";
            return 2;
        } else {
            levels.push_back(a);
        }
    }
    try {
        if (levels.empty()) levels = tools::LevelRow(dataDir);
        std::vector<tools::LevelDifficulty> rows;
        bool all = true;
        for (const std::string& level : levels) {
            rows.push_back(tools::Measure(level, dataDir));
            all = all && rows.back().proven;
        }
        std::cout << tools::FormatTable(rows);
        return all ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "difficulty: " << e.what() << "\n";
        return 2;
    }
}
