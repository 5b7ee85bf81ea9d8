// The game's folders form a stack: a folder includes its own headers and those of the folders below
// it, never one above or beside it, so no include cycle can come back. A new folder needs its place in
// kLayers before anything in it is accepted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Height in the stack: core <- scenery <- player <- replay <- {levels, objects} <- {endless, menus, ads}
// <- editor. Scenery sits just above core (it may use core and nothing else of the game); replay (the
// run tracker: recording, replays, the ghost) knows the rider but no level, whose finish line uses it;
// the level editor may use every other folder.
const std::map<std::string, int> kLayers = {
    {"core", 0},    {"scenery", 1}, {"player", 2}, {"replay", 3}, {"levels", 4},
    {"objects", 4}, {"endless", 5}, {"menus", 5},  {"ads", 5},    {"editor", 6},
};
// The files directly in game/ (the registration list) see every folder and are seen by none.
constexpr int kTop = 7;
constexpr int kUnknown = -1;

// The first part of a path below game/ ("player/Pogo.h" -> "player"); "" for a file in game/ itself.
std::string FolderOf(const std::string& pathInGame) {
    const size_t slash = pathInGame.find('/');
    return slash == std::string::npos ? "" : pathInGame.substr(0, slash);
}

int HeightOf(const std::string& folder) {
    if (folder.empty()) return kTop;
    const auto it = kLayers.find(folder);
    return it == kLayers.end() ? kUnknown : it->second;
}

// Each wrong-way game include of one file of `folder`, as "file:line: what is wrong".
std::vector<std::string> Violations(const std::string& file, const std::string& folder, std::istream& text) {
    static const std::regex include(R"(^\s*#\s*include\s*[<"]game/([^">]+)[">])");
    std::vector<std::string> out;
    const int height = HeightOf(folder);
    std::string line;
    for (int number = 1; std::getline(text, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string target = m[1];
        const std::string to = FolderOf(target);
        if (to == folder) continue;
        const int toHeight = HeightOf(to);
        const std::string where = file + ":" + std::to_string(number) + ": " + folder + " includes game/" + target;
        if (height == kUnknown || toHeight == kUnknown)
            out.push_back(where + " (give every game folder a place in the layer stack)");
        else if (toHeight > height)
            out.push_back(where + " (" + (to.empty() ? "game/" : to) + " is above " + folder + ")");
        else if (toHeight == height)
            out.push_back(where + " (" + to + " is beside " + folder + "; siblings do not include each other)");
    }
    return out;
}

std::vector<std::string> Violations(const std::string& folder, const std::string& text) {
    std::istringstream in(text);
    return Violations("f.cpp", folder, in);
}

TEST(GameLayers, NoGameFolderIncludesOneAboveOrBesideIt) {
    const fs::path game = fs::path(SPRINGLINE_SOURCE_DIR) / "game";
    std::vector<std::string> found;
    size_t scanned = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(game)) {
        const fs::path ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string inGame = fs::relative(e.path(), game).generic_string();
        std::ifstream in(e.path());
        ASSERT_TRUE(in) << inGame;
        for (std::string& v : Violations("game/" + inGame, FolderOf(inGame), in)) found.push_back(std::move(v));
        ++scanned;
    }
    EXPECT_GT(scanned, 100u) << "the scan found the game's sources";
    std::string list;
    for (const std::string& v : found) list += "\n  " + v;
    EXPECT_TRUE(found.empty()) << found.size() << " wrong-way include(s):" << list;
}

TEST(GameLayers, TheScanFlagsIncludesThatPointUpOrAcross) {
    struct Case {
        const char* folder;
        const char* line;
        bool wrong;
    };
    const Case cases[] = {
        {"player", R"(#include "game/core/GameDataTarvo.h")", false},
        {"player", R"(#include "game/scenery/Rotate.h")", false},
        {"endless", R"(#include "game/levels/FinishCanvas.h")", false},
        {"ads", R"(#include "game/objects/Portal.h")", false},
        {"levels", R"(#include "game/levels/LevelManager.h")", false},
        {"", R"(#include "game/ads/AdComponents.h")", false},
        {"player", R"(// #include "game/menus/MenuActions.h")", false},
        {"player", R"(#include "engine/core/Object.h")", false},
        {"player", R"(#include "game/endless/EndlessModeManager.h")", true},
        {"player", R"(  #  include <game/levels/LevelManager.h>)", true},
        {"levels", R"(#include "game/objects/Portal.h")", true},
        {"levels", R"(#include "game/replay/RunTracker.h")", false},
        {"replay", R"(#include "game/levels/LevelManager.h")", true},
        {"menus", R"(#include "game/endless/EndlessModeManager.h")", true},
        {"scenery", R"(#include "game/player/PogoController.h")", true},
        {"core", R"(#include "game/scenery/Rotate.h")", true},
        {"objects", R"(#include "game/GameComponents.h")", true},
        {"levels", R"(#include "game/track/Track.h")", true},
        {"track", R"(#include "game/core/CurrentRun.h")", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Violations(c.folder, c.line).size(), c.wrong ? 1u : 0u) << c.folder << ": " << c.line;

    const std::vector<std::string> two =
        Violations("player", "#include \"game/core/CurrentRun.h\"\n\n#include \"game/menus/MenuActions.h\"\n"
                             "#include \"game/ads/AdCanvas.h\"\n");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].rfind("f.cpp:3: player includes game/menus/MenuActions.h", 0), 0u) << two[0];
    EXPECT_EQ(two[1].rfind("f.cpp:4: ", 0), 0u) << two[1];
}

}  // namespace
