/*
 * Turns lines of timed touch states into a list of entries, answers which contacts are held at a
 * given moment, and writes touches back out in the same form. Load checks and reads a file and
 * hands its text to Parse, which throws DataError at the first malformed line. Parse lets no time
 * go backwards, and the binary search in ContactsAt depends on that order. Default positions are
 * worked out per query from the screen size passed in, not stored in the entries.
 */
#include "engine/input/InputScript.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/data/DataError.h"

namespace engine {

namespace fs = std::filesystem;

InputScript InputScript::Parse(std::string_view text, const std::string& source) {
    InputScript script;
    // Editors on some systems start a file with a UTF-8 byte order mark; the JSON data may have one too.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Cut before splitting into words, so a line holding only a comment yields no word and is
        // skipped, though it still counts in the reported line number.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string timeWord, state;
        if (!(words >> timeWord)) continue;
        // Throws, so the code after each check can rely on what was checked.
        auto fail = [&](const std::string& what) -> void {
            throw DataError(fmt::format("{}:{}: {} (expected \"<seconds> <-|L|R|LR> [x,y ...]\")", source, number, what));
        };
        Entry e;
        char* end = nullptr;
        e.time = std::strtof(timeWord.c_str(), &end);
        // A stop before the end of the word rejects "1.5s". strtof also accepts "inf" and "nan",
        // and a NaN would compare false with every time and slip past the order check below.
        if (end == timeWord.c_str() || *end != '\0' || !std::isfinite(e.time) || e.time < 0)
            fail("\"" + timeWord + "\" is not a time in seconds");
        if (!(words >> state)) fail("missing the touch state");
        if (state == "-") {
        } else if (state == "L") {
            e.left = true;
        } else if (state == "R") {
            e.right = true;
        } else if (state == "LR" || state == "RL") {
            e.left = e.right = true;
        } else {
            fail("unknown state \"" + state + "\"");
        }
        const int touches = (e.left ? 1 : 0) + (e.right ? 1 : 0);
        std::string pos;
        while (words >> pos) {
            // Also keeps the index within position[2], as a state has at most two touches.
            if (e.positions >= touches) fail(fmt::format("more positions than touches in state \"{}\"", state));
            float x = 0, y = 0;
            char comma = 0;
            std::istringstream p(pos);
            // Reading y must use up the word: "200,500" reaches its end, while "200,500px" leaves
            // letters behind and fails.
            if (!(p >> x >> comma >> y) || comma != ',' || !p.eof()) fail("\"" + pos + "\" is not a pixel position x,y");
            e.position[e.positions++] = Vec2(x, y);
        }
        // Equal times pass; ContactsAt then uses the later of the two lines.
        if (!script.entries_.empty() && e.time < script.entries_.back().time)
            fail(fmt::format("time {} comes before the previous line's {}", e.time, script.entries_.back().time));
        script.entries_.push_back(e);
    }
    return script;
}

InputScript InputScript::Load(const std::string& path) {
    // Only a plain file: a directory would read as empty, and /dev/zero or a pipe would never end.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) throw DataError("cannot read input script " + path + ": " + ec.message());
    if (!fs::is_regular_file(status)) throw DataError("input script " + path + " is not a regular file");
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) throw DataError("cannot read input script " + path + ": " + ec.message());
    if (size > kMaxFileBytes)
        throw DataError(fmt::format("input script {} is {} bytes, more than the {} an input script may have", path, size,
                                    kMaxFileBytes));
    std::ifstream f(path, std::ios::binary);
    if (!f) throw DataError("cannot read input script " + path);
    std::string text(static_cast<size_t>(size), '\0');
    f.read(text.data(), static_cast<std::streamsize>(size));
    // Drops the unread zero bytes if the file became shorter after its size was taken.
    text.resize(static_cast<size_t>(f.gcount()));
    return Parse(text, path);
}

// One offset for every entry keeps them in order, as ContactsAt needs.
InputScript InputScript::Shifted(float seconds) const {
    InputScript copy = *this;
    for (Entry& e : copy.entries_) e.time += seconds;
    return copy;
}

void InputScript::ContactsAt(float t, int w, int h, std::vector<Contact>& out) const {
    out.clear();
    // Last line whose time has been reached (small tolerance for the float clock).
    auto it = std::upper_bound(entries_.begin(), entries_.end(), t + 1e-4f, [](float v, const Entry& e) { return v < e.time; });
    // The search finds the first line still to come, so the one before it applies. With lines at
    // 0, 1.5 and 3, t = 2 finds 3 and uses 1.5. Before the first line there is no touch.
    if (it != entries_.begin()) ContactsOf(*(it - 1), w, h, out);
}

// `k` counts the touches placed so far, so "R 900,360" gives its only position to the right touch.
// On a 1280x720 screen "LR 200,500" puts the left touch at 200,500 and the right at the default
// 960,360. The fixed ids let a left touch keep its id when the state goes from L to LR.
void InputScript::ContactsOf(const Entry& e, int w, int h, std::vector<Contact>& out) {
    out.clear();
    int k = 0;
    if (e.left) {
        Vec2 p = k < e.positions ? e.position[k] : Vec2(static_cast<float>(w / 4), static_cast<float>(h / 2));
        out.push_back({1, p});
        ++k;
    }
    if (e.right) {
        Vec2 p = k < e.positions ? e.position[k] : Vec2(static_cast<float>(w * 3 / 4), static_cast<float>(h / 2));
        out.push_back({2, p});
    }
}

// Two touches are "LR" wherever they lie. A single touch exactly on the middle counts as "R".
std::string InputScript::StateOf(std::span<const Touch> touches, int w) {
    if (touches.empty()) return "-";
    if (touches.size() >= 2) return "LR";
    return touches[0].position.x < static_cast<float>(w / 2) ? "L" : "R";
}

std::string InputScript::FormatLine(float t, std::span<const Touch> touches, int w) {
    Entry e;
    e.positions = static_cast<int>(std::min<size_t>(2, touches.size()));
    if (e.positions == 1) {
        e.left = StateOf(touches, w) == "L";
        e.right = !e.left;
        e.position[0] = touches[0].position;
    } else if (e.positions == 2) {
        // Positions in letter order: the left-most counts as "L".
        const bool swap = touches[1].position.x < touches[0].position.x;
        e.left = e.right = true;
        e.position[0] = touches[swap ? 1 : 0].position;
        e.position[1] = touches[swap ? 0 : 1].position;
    }
    return FormatLine(t, e);
}

// Writes the time `t`, not the entry's own, to the millisecond, and rounds positions to whole
// pixels, so a line read back can differ slightly from the touches it came from.
std::string InputScript::FormatLine(float t, const Entry& e) {
    std::string line = fmt::format("{:.3f} {}{}", t, e.left ? "L" : "", e.right ? "R" : "");
    if (!e.left && !e.right) line += '-';
    for (int i = 0; i < e.positions; ++i)
        line += fmt::format(" {},{}", static_cast<int>(std::lround(e.position[i].x)), static_cast<int>(std::lround(e.position[i].y)));
    return line;
}

}  // namespace engine
