#include "engine/render/JsonRead.h"

#include <fstream>

#include "engine/data/DataError.h"

namespace engine::jsonread {

using nlohmann::json;

void Fail(const std::string& where, const std::string& what) { throw DataError(where + ": " + what); }

Color ReadColor(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() < 3 || v.size() > 4) Fail(where, "expected a colour [r, g, b] or [r, g, b, a]");
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) Fail(where, "colour components must be numbers");
        c[i] = v[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
}

Vec2 ReadVec2(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) Fail(where, "expected [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

float ReadFloat(const json& v, const std::string& where) {
    if (!v.is_number()) Fail(where, "expected a number");
    return v.get<float>();
}

int ReadInt(const json& v, const std::string& where) {
    if (!v.is_number_integer()) Fail(where, "expected a whole number");
    return v.get<int>();
}

bool ReadBool(const json& v, const std::string& where) {
    if (!v.is_boolean()) Fail(where, "expected true or false");
    return v.get<bool>();
}

json ReadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw DataError(path + ": cannot be read");
    try {
        return json::parse(in);
    } catch (const json::parse_error& e) {
        throw DataError(path + ": not valid JSON: " + e.what());
    }
}

}  // namespace engine::jsonread
