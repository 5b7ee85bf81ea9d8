/*
 * Turns the command line into an Options value, or into a one-line reason why it can't.
 * ParseOptions walks the arguments once, left to right, with one index that its helper lambdas
 * share: value steps it onto a flag's value, and number adds conversion and a range check on top
 * of that. Nothing here touches the disk, so whether a scene, script or folder exists is left to
 * the caller. Every refusal sets error and returns nullopt, so a half-filled Options never gets
 * out.
 */
#include "app/Options.h"

#include <cmath>
#include <functional>
#include <map>

#include "engine/core/CharConv.h"

namespace app {
namespace {

// Succeeds only if the number takes up the whole text: "60" passes, while "60fps" stops at the f,
// which leaves p short of end. out may have been written even when the result is false, so callers
// must go by the result.
template <class T> bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = engine::FromChars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

// The raw string is printed as it stands. Its defaults and limits are typed by hand, so a change
// to Options, kMaxSeconds or the checks in ParseOptions has to be repeated here.
std::string Usage() {
    return R"(usage: springline [options]
  --scene NAME         start in this scene (a name from data/build.json, or one of your own levels
                       by name or path in the levels folder beside the save) instead of the start scene
  --edit NAME          open the level editor on your level NAME (new, or a copy of the game's level NAME)
  --headless           run without a window, audio device or real time (for tests and tools)
  --seconds S          headless: game seconds to run (default 10, at most 86400); window: quit after S seconds
  --fps N              headless frames per second, a fixed frame time of 1/N (default 60)
  --input FILE         headless: replay the touches of an input script
  --record FILE        window: record your touches as an input script
  --seed N             seed of the game's random numbers (default 1)
  --save PATH          save file (default $XDG_DATA_HOME/springline/save.db)
  --data DIR           data folder (default: beside the binary, else the source tree's data/)
  --inspect PATH       print this object's components as JSON at the end (repeatable)
  --screenshot FILE    write a PNG of the frame at the time given by --at
  --at SECONDS         time of the screenshot in game seconds since start (default 0)
  --size WxH           headless picture size and first window size (default 1280x720)
  --fullscreen         start the window in full screen (F11 switches; the last state is remembered)
  --renderer software|accelerated
                       window: draw with the game's own software path or through the GPU (default: the
                       software path when the only OpenGL is a software rasteriser, else the GPU)
  --uncapped           window: draw frames as fast as they come instead of at 60 a second (to measure)
  --report-frames      at the end, print on stderr when the first frame was shown (ms since start) and
                       the frames after it: how many a second, median, 95th percentile and slowest
  --physics-debug      draw collider outlines, contacts and trigger areas
  --ads online|offline whether the rewarded video has content (default online)
  --trace-saves        print "saved TYPE KEY VALUE" on stdout for each save write, then "committed"
                       once its commit is on disk
  --export-replay LEVEL
                       print the stored best run of LEVEL as an input script (for --input) and exit
  --help               show this text
)";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // Declared outside the loop because value captures it by reference and advances it.
    size_t i = 0;
    // Gives a pointer into args, or null once error is set. Only a leading "--" marks the next
    // argument as an option, so "-5" is handed on and left to the flag's own check.
    auto value = [&](const std::string& flag) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return nullptr;
        }
        // "--save --headless" forgot the value; taking the next option as one would hide that.
        if (args[i + 1].rfind("--", 0) == 0) {
            error = flag + " needs a value, not the option \"" + args[i + 1] + "\"";
            return nullptr;
        }
        // Leaves i on the value, so that the loop's own ++i lands on the next flag. With "--fps 30
        // --headless", i goes from 0 to 1 here and to 2 in the loop.
        return &args[++i];
    };
    // The auto parameters let one lambda serve float, int and unsigned long long fields. range is
    // only text for the message; the limit itself is enforced by valid.
    auto number = [&](const std::string& flag, auto& out, auto valid, const char* range = "") -> bool {
        const std::string* v = value(flag);
        if (!v) return false;
        // valid runs only after a successful parse, so it never judges a leftover value.
        if (!ParseNumber(*v, out) || !valid(out)) {
            error = flag + ": \"" + *v + "\" is not a valid value" + range;
            return false;
        }
        return true;
    };
    // Both float checks are also false for NaN, which compares false with everything.
    auto seconds = [](float x) { return x > 0 && x <= kMaxSeconds; };
    auto nonNegative = [](float x) { return x >= 0 && x <= kMaxSeconds; };
    auto any = [](auto) { return true; };
    // The pointers lead into o, so o must stay in place while the map is used. A new flag that
    // takes plain text needs only a row here.
    std::map<std::string, std::string*> texts = {{"--scene", &o.scene},  {"--input", &o.input},
                                                 {"--record", &o.record}, {"--save", &o.save},
                                                 {"--data", &o.data},     {"--screenshot", &o.screenshot},
                                                 {"--edit", &o.edit},     {"--export-replay", &o.exportReplay}};
    for (; i < args.size(); ++i) {
        // Refers to the element and not to the position, so it still names the flag after value
        // has moved i.
        const std::string& a = args[i];
        if (auto t = texts.find(a); t != texts.end()) {
            const std::string* v = value(a);
            if (!v) return std::nullopt;
            // An empty string in Options means "not given"; letting one through would silently
            // select the default.
            if (v->empty()) {
                error = a + " needs a non-empty value";
                return std::nullopt;
            }
            *t->second = *v;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--physics-debug") {
            o.physicsDebug = true;
        } else if (a == "--trace-saves") {
            o.traceSaves = true;
        } else if (a == "--uncapped") {
            o.uncapped = true;
        } else if (a == "--report-frames") {
            o.reportFrames = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad flag after --help is still an error.
            o.help = true;
        } else if (a == "--seconds") {
            // o.seconds is an optional, so the number is parsed into a plain float first.
            float s = 0;
            if (!number(a, s, seconds, " (more than 0, at most 86400: one day)")) return std::nullopt;
            o.seconds = s;
        } else if (a == "--fps") {
            if (!number(a, o.fps, [](int f) { return f >= 1 && f <= 1000; }, " (1 to 1000)")) return std::nullopt;
        } else if (a == "--seed") {
            if (!number(a, o.seed, any)) return std::nullopt;
        } else if (a == "--at") {
            if (!number(a, o.at, nonNegative, " (0 to 86400)")) return std::nullopt;
        } else if (a == "--inspect") {
            const std::string* v = value(a);
            if (!v) return std::nullopt;
            // Appends, whereas a repeat of another flag with a value replaces the earlier one.
            o.inspect.push_back(*v);
        } else if (a == "--ads") {
            const std::string* v = value(a);
            if (!v) return std::nullopt;
            // main compares only with "offline", so an unchecked typo would quietly count as
            // online.
            if (*v != "online" && *v != "offline") {
                error = "--ads takes online or offline, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.ads = *v;
        } else if (a == "--renderer") {
            const std::string* v = value(a);
            if (!v) return std::nullopt;
            if (*v != "software" && *v != "accelerated" && *v != "auto") {
                error = "--renderer takes software or accelerated, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.renderer = *v;
        } else if (a == "--size") {
            const std::string* v = value(a);
            if (!v) return std::nullopt;
            o.sizeGiven = true;
            const size_t x = v->find('x');
            // "1280x720" splits at index 4 into "1280" and "720". "1280x720x2" splits at the first
            // x too, and "720x2" then fails as a number.
            if (x == std::string::npos || !ParseNumber(v->substr(0, x), o.width) || !ParseNumber(v->substr(x + 1), o.height) ||
                o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192) {
                error = "--size takes WIDTHxHEIGHT, e.g. 1280x720, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Checked after the loop so that the order of the flags doesn't matter: --headless may follow
    // --input.
    if (!o.input.empty() && !o.headless) {
        error = "--input replays a script headless; add --headless (use --record in a window)";
        return std::nullopt;
    }
    if (!o.record.empty() && o.headless) {
        error = "--record works in a window only";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
