/*
 * Turns flight plan text into lists of instructions and answers what applies at a given x. Parse
 * reads line by line, picks the instruction by its keyword and word count, and sorts the lists at
 * the end; Load hands it a file's contents. At depends on that sorting, and LeanAt builds on At.
 * The pilot asks LeanAt and BoostAt while steering and walks the taps and waits in order by index.
 * Varied derives a shifted copy, and Text writes a plan back as lines.
 */
#include "tools/pilot/FlightPlan.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/data/DataError.h"

namespace tools {

namespace {

// Sorts before every x a file can give, as Number refuses infinities, and Text knows the start
// lean by it.
constexpr float kFromStart = -std::numeric_limits<float>::infinity();
// Riding at a set speed: the lean that holds a speed on the flat (about 0.58 m/s per degree forward),
// plus degrees back for each m/s too fast, within what the rider can hold.
constexpr float kDegreesPerSpeed = 1.7f, kDegreesPerError = 3.0f;
// Negative is forward, so a speed instruction leans at most 20 degrees forward and 15 back.
constexpr float kSpeedLeanMin = -20, kSpeedLeanMax = 15;

// The words are views into `line` and last only as long as the text behind it. Treating '\r' as a
// blank lets files with Windows line endings parse.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Blanks at the end of a line leave nothing after them, and this check keeps that from
        // becoming an empty word.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole word must be used up, so "12m" fails. from_chars also accepts "inf" and "nan", which
// the isfinite test turns away. `out` may have changed even when the result is false.
bool Number(std::string_view word, float& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

// Both halves must be complete whole numbers: "640,640" passes, while "640," and "640,12.5" fail.
bool Pixel(std::string_view word, int& x, int& y) {
    const size_t comma = word.find(',');
    if (comma == std::string_view::npos) return false;
    const auto a = std::from_chars(word.data(), word.data() + comma, x);
    const auto b = std::from_chars(word.data() + comma + 1, word.data() + word.size(), y);
    return a.ec == std::errc() && a.ptr == word.data() + comma && b.ec == std::errc() &&
           b.ptr == word.data() + word.size() && x >= 0 && y >= 0;
}

}  // namespace

FlightPlan FlightPlan::Parse(std::string_view text, const std::string& source) {
    FlightPlan plan;
    bool hasStart = false;
    int number = 0;
    size_t pos = 0;
    // The last line sets `pos` to one past the size, which ends the loop. Empty text still makes
    // one pass and then fails for want of a start lean.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines are skipped, so the number in a message matches the line in
        // the file.
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;
        // Throws every time, so the code after each check can rely on the values being good.
        auto fail = [&](const std::string& what) {
            throw engine::DataError(fmt::format("{}:{}: {} (expected \"lean [x] <degrees>\", \"speed <x> <m/s>\", "
                                                "\"boost <x0> <x1>\", \"tap <seconds> <x>,<y>\" or \"wait <x> <seconds>\")",
                                                source, number, what));
        };
        float a = 0, b = 0;
        if (w[0] == "lean" && w.size() == 2) {
            if (!Number(w[1], a)) fail(fmt::format("\"{}\" is not a number of degrees", w[1]));
            if (hasStart) fail("a second start lean");
            plan.leans.push_back({kFromStart, a});
            hasStart = true;
        } else if (w[0] == "lean" && w.size() == 3) {
            if (!Number(w[1], a) || !Number(w[2], b)) fail("lean needs an x and degrees, both numbers");
            plan.leans.push_back({a, b});
        } else if (w[0] == "speed" && w.size() == 3) {
            if (!Number(w[1], a) || !Number(w[2], b)) fail("speed needs an x and metres per second, both numbers");
            if (b < 0) fail(fmt::format("speed {} is below 0", b));
            // The 0 degrees go unused, as the third value marks a speed instruction. A plain lean
            // leaves it at -1, which is why a speed of 0 is still valid.
            plan.leans.push_back({a, 0, b});
        } else if (w[0] == "boost" && w.size() == 3) {
            if (!Number(w[1], a) || !Number(w[2], b)) fail("boost needs two x values");
            if (!(a < b)) fail(fmt::format("boost range {} to {} is empty", a, b));
            plan.boosts.push_back({a, b});
        } else if (w[0] == "tap" && w.size() == 3) {
            Tap t{};
            if (!Number(w[1], t.time) || t.time < 0) fail(fmt::format("\"{}\" is not a time in seconds", w[1]));
            if (!Pixel(w[2], t.x, t.y)) fail(fmt::format("\"{}\" is not a pixel x,y", w[2]));
            plan.taps.push_back(t);
        } else if (w[0] == "wait" && w.size() == 3) {
            if (!Number(w[1], a)) fail(fmt::format("\"{}\" is not an x", w[1]));
            if (!Number(w[2], b) || !(b > 0)) fail(fmt::format("\"{}\" is not a number of seconds above 0", w[2]));
            plan.waits.push_back({a, b});
        } else {
            fail(fmt::format("cannot read \"{}\"", line));
        }
    }
    if (!hasStart) throw engine::DataError(source + ": no start lean (a \"lean <degrees>\" line)");
    // Stable, so of two instructions at the same x the one written later stays later, and At lets
    // it win. Boosts need no order because BoostAt looks through them all.
    std::stable_sort(plan.leans.begin(), plan.leans.end(), [](const Lean& l, const Lean& r) { return l.fromX < r.fromX; });
    std::stable_sort(plan.taps.begin(), plan.taps.end(), [](const Tap& l, const Tap& r) { return l.time < r.time; });
    std::stable_sort(plan.waits.begin(), plan.waits.end(), [](const Wait& l, const Wait& r) { return l.atX < r.atX; });
    return plan;
}

FlightPlan FlightPlan::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw engine::DataError("cannot read flight plan " + path);
    std::stringstream s;
    s << in.rdbuf();
    return Parse(s.str(), path);
}

// Keeps the last entry that starts at or before `x`: with entries at 120 and 150, x = 130 gets the
// one from 120. The reference points into `leans`, so changing that list can invalidate it.
const FlightPlan::Lean& FlightPlan::At(float x) const {
    static const Lean upright{kFromStart, 0};
    const Lean* in = &upright;
    for (const Lean& l : leans)
        if (x >= l.fromX) in = &l;
    return *in;
}

float FlightPlan::LeanAt(float x, float vx) const {
    const Lean& l = At(x);
    if (!l.bySpeed()) return l.degrees;
    return std::clamp(kDegreesPerError * (vx - l.speed) - kDegreesPerSpeed * l.speed, kSpeedLeanMin, kSpeedLeanMax);
}

bool FlightPlan::BoostAt(float x) const {
    return std::any_of(boosts.begin(), boosts.end(), [x](const Range& r) { return x >= r.fromX && x < r.toX; });
}

// Moving both ends keeps a boost's length: 40 to 52 moved by -1.5 becomes 38.5 to 50.5. Taps,
// waits and the x where each lean begins stay put.
FlightPlan FlightPlan::Varied(float degrees, float metres) const {
    FlightPlan out = *this;
    for (Lean& l : out.leans)
        if (!l.bySpeed()) l.degrees += degrees;
    for (Range& r : out.boosts) {
        r.fromX += metres;
        r.toX += metres;
    }
    return out;
}

// Leans come out in sorted order and comments are lost. {:g} keeps six significant digits, so
// 123.4567 is written as 123.457.
std::string FlightPlan::Text() const {
    std::string out;
    for (const Lean& l : leans)
        out += std::isinf(l.fromX) ? fmt::format("lean {:g}\n", l.degrees)
               : l.bySpeed()       ? fmt::format("speed {:g} {:g}\n", l.fromX, l.speed)
                                   : fmt::format("lean {:g} {:g}\n", l.fromX, l.degrees);
    for (const Range& r : boosts) out += fmt::format("boost {:g} {:g}\n", r.fromX, r.toX);
    for (const Tap& t : taps) out += fmt::format("tap {:g} {},{}\n", t.time, t.x, t.y);
    for (const Wait& w : waits) out += fmt::format("wait {:g} {:g}\n", w.atX, w.seconds);
    return out;
}

}  // namespace tools
