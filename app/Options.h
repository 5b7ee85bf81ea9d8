#pragma once
// The command line of the springline executable.

#include <optional>
#include <string>
#include <vector>

namespace app {

/// The longest run --seconds (and --at) may ask for: one day of game time. Longer runs are a typo
/// (1e9 s would play for days) or overflow the frame count.
inline constexpr float kMaxSeconds = 86400;

struct Options {
    bool headless = false;
    std::string scene;              // empty: the start scene (build index 0); else a build scene or a player level
    std::string edit;               // open the level editor on this level (a player level or a copy of the build's)
    std::optional<float> seconds;   // headless: how long to run (default 10 s); window: quit after
    int fps = 60;                   // headless frame rate (fixed frame time 1/fps)
    std::string input;              // headless: input script to replay
    std::string record;             // window: record touches to this script
    unsigned long long seed = 1;
    std::string save;               // save file; empty: the default location
    std::string data;               // data folder; empty: found beside the binary or in the source tree
    std::vector<std::string> inspect;
    std::string screenshot;
    float at = 0;                   // game time of the screenshot, seconds
    bool physicsDebug = false;
    std::string ads = "online";     // "offline": the rewarded video has no content
    int width = 1280, height = 720; // headless picture size / first window size
    bool traceSaves = false;        // print "saved TYPE KEY VALUE" per write and "committed" per commit, once on disk
    std::string exportReplay;       // print this level's stored best run as an input script, then exit
    bool sizeGiven = false;         // --size was given (it then wins over the remembered window size)
    bool fullscreen = false;        // window: start in full screen
    std::string renderer = "auto";  // window: "software", "accelerated", or "auto" (the faster one here)
    bool uncapped = false;          // window: draw frames as fast as they come, not at the target frame rate
    bool reportFrames = false;      // print the first frame's time since start and the frame rate after it
    bool help = false;
};

/// Parses argv; on a bad flag returns nothing and fills `error` with a one-line reason.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
/// The usage text printed by --help and after a bad flag.
std::string Usage();

}  // namespace app
