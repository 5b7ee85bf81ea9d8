/*
 * Prints a JSON document as text in a fixed layout, so equal values give equal bytes.
 * WriteDocument starts Writer at depth 0, and Write recurses, choosing for each list or object
 * between one line and one entry per line. Both forms order keys through Rank and print floats
 * through FormatNumber, so a value reads the same in either.
 */
#include "engine/data/DocumentWriter.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::json;

// Keys a reader looks for first, in this order; the containers of nested things go last so an object's
// own values stay on top.
constexpr std::array<std::string_view, 10> kFirst = {"format", "name",     "template", "tag",  "active",
                                                     "position", "rotation", "scale",    "type", "enabled"};
constexpr std::array<std::string_view, 3> kLast = {"components", "overrides", "children"};

// Lower ranks come first: the keys of kFirst get 0 to 9, the keys of kLast 1000 to 1002, and the
// rest 100. So "type" (8) goes before "speed" (100), and "speed" before "children" (1002). The
// rest tie, and OrderedKeys sorts ties alphabetically.
int Rank(std::string_view key) {
    for (size_t i = 0; i < kFirst.size(); ++i)
        if (kFirst[i] == key) return static_cast<int>(i);
    for (size_t i = 0; i < kLast.size(); ++i)
        if (kLast[i] == key) return 1000 + static_cast<int>(i);
    return 100;
}

std::vector<std::string> OrderedKeys(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        const int ra = Rank(a), rb = Rank(b);
        return ra != rb ? ra < rb : a < b;
    });
    return keys;
}

class Writer {
public:
    explicit Writer(const DocumentStyle& style) : style_(style) {}

    std::string Scalar(const Json& v) const {
        // Only floats are rounded. Integers, strings, booleans and null print as the JSON library
        // writes them, with strings quoted and escaped.
        if (v.is_number_float()) return FormatNumber(v.get<double>(), style_.decimals);
        return v.dump();
    }

    // The value on one line.
    std::string Inline(const Json& v) const {
        if (v.is_array()) {
            std::string out = "[";
            for (size_t i = 0; i < v.size(); ++i) {
                out += (i ? ", " : "") + Inline(v[i]);
            }
            return out + "]";
        }
        if (v.is_object()) {
            std::string out = "{";
            bool first = true;
            for (const std::string& k : OrderedKeys(v)) {
                out += (first ? "" : ", ") + Json(k).dump() + ": " + Inline(v[k]);
                first = false;
            }
            return out + "}";
        }
        return Scalar(v);
    }

    // Appends `v` to `out` without a leading indent or a trailing newline; the caller has already
    // written the indent and key, and adds the comma. `depth` is 0 for the root, 1 for its direct
    // values and 2 for the entries of those.
    void Write(const Json& v, int depth, std::string& out) const {
        if (!v.is_array() && !v.is_object()) {
            out += Scalar(v);
            return;
        }
        // The root and its lists (a scene's objects) take a line per entry; below them anything that
        // fits stays on one line: one line per object is what diffs best.
        if (depth >= 2) {
            const std::string line = Inline(v);
            // The width is that of the value alone, without the indent and key in front of it.
            if (line.size() <= style_.inlineWidth) {
                out += line;
                return;
            }
        }
        // Entries sit one level deeper than their brackets: at depth 1 they get 4 spaces and the
        // closing bracket gets 2.
        const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
        if (v.is_array()) {
            if (v.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            for (size_t i = 0; i < v.size(); ++i) {
                out += indent;
                Write(v[i], depth + 1, out);
                out += i + 1 < v.size() ? ",\n" : "\n";
            }
            out += std::string(static_cast<size_t>(depth) * 2, ' ') + "]";
            return;
        }
        if (v.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        const std::vector<std::string> keys = OrderedKeys(v);
        for (size_t i = 0; i < keys.size(); ++i) {
            out += indent + Json(keys[i]).dump() + ": ";
            Write(v[keys[i]], depth + 1, out);
            out += i + 1 < keys.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + "}";
    }

private:
    const DocumentStyle& style_;
};

}  // namespace

std::string FormatNumber(double value, int decimals) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(value)) return "null";
    const double scale = std::pow(10.0, decimals);
    if (std::fabs(value) * scale >= 9007199254740992.0) {  // 2^53: no fraction left to round
        return fmt::format("{:.0f}", value);
    }
    // With 3 decimals 1.23456 becomes 1234.56, then 1235, then 1.235.
    double r = std::round(value * scale) / scale;
    // -0.0004 rounds to -0, which equals 0 in this test and is replaced by plain 0, so no "-0" is
    // printed.
    if (r == 0) r = 0;  // -0 prints as 0
    // Tested after rounding, so 2.9996 with 3 decimals is 3 by now and prints as "3".
    if (r == std::trunc(r) && std::fabs(r) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", r);
        return buf;
    }
    char buf[64];
    // With 3 decimals 0.25 prints as "0.250" first, and cutting the zero at the end leaves "0.25".
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string WriteDocument(const nlohmann::json& document, const DocumentStyle& style) {
    std::string out;
    Writer(style).Write(document, 0, out);
    return out + "\n";
}

}  // namespace engine
