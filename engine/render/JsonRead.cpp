/*
 * Turns parsed JSON values into engine types, checking the shape before reading and throwing
 * DataError through Fail on a mismatch. The where text a caller passes opens the message.
 */
#include "engine/render/JsonRead.h"

#include <cstdint>
#include <limits>

#include "engine/data/DataError.h"

namespace engine::jsonread {

void Fail(const std::string& where, const std::string& what) { throw DataError(where + ": " + what); }

Color ReadColor(const JsonValue& v, const std::string& where) {
    if (!v.IsArray() || v.size() < 3 || v.size() > 4) Fail(where, "expected a colour [r, g, b] or [r, g, b, a]");
    // Alpha stays 1 when the array holds only three numbers.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].IsNumber()) Fail(where, "colour components must be numbers");
        c[i] = static_cast<float>(v[i].Double());
    }
    return {c[0], c[1], c[2], c[3]};
}

Vec2 ReadVec2(const JsonValue& v, const std::string& where) {
    // The size is tested before v[0] and v[1] are touched, and since Fail does not return, the
    // conversion below sees exactly two numbers.
    if (!v.IsArray() || v.size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) Fail(where, "expected [x, y]");
    return {static_cast<float>(v[0].Double()), static_cast<float>(v[1].Double())};
}

float ReadFloat(const JsonValue& v, const std::string& where) {
    if (!v.IsNumber()) Fail(where, "expected a number");
    return static_cast<float>(v.Double());
}

int ReadInt(const JsonValue& v, const std::string& where) {
    if (!v.IsWhole()) Fail(where, "expected a whole number");
    // Unsigned values are compared as uint64_t, so even one too big for int64_t is measured
    // correctly: 3000000000 exceeds 2147483647 and fails.
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Cut down to an int, a number past its range would read as some other number.
    if (v.IsUnsigned() ? v.Unsigned() > static_cast<uint64_t>(hi) : v.Integer() < lo)
        Fail(where, v.Dump() + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return v.IsUnsigned() ? static_cast<int>(v.Unsigned()) : static_cast<int>(v.Integer());
}

bool ReadBool(const JsonValue& v, const std::string& where) {
    if (!v.IsBool()) Fail(where, "expected true or false");
    return v.Bool();
}

JsonDocument ReadFile(const std::string& path) {
    std::string text;
    // Throwing before the parse reports a missing file as unreadable rather than as malformed
    // JSON.
    if (!ReadWholeFile(path, text)) throw DataError(path + ": cannot be read");
    return ParseAssetJson(text, path);
}

}  // namespace engine::jsonread
