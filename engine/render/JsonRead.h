#pragma once
// Small readers for hand-parsed asset files (textures.json, track-styles.json): each names the place in
// the file when a value has the wrong shape.

#include <string>

#include "engine/core/Math.h"
#include "engine/data/JsonReader.h"

namespace engine::jsonread {

/// Throws DataError "where: what".
[[noreturn]] void Fail(const std::string& where, const std::string& what);
/// [r, g, b] or [r, g, b, a], each a number.
Color ReadColor(const JsonValue& v, const std::string& where);
/// [x, y].
Vec2 ReadVec2(const JsonValue& v, const std::string& where);
float ReadFloat(const JsonValue& v, const std::string& where);
int ReadInt(const JsonValue& v, const std::string& where);
bool ReadBool(const JsonValue& v, const std::string& where);
/// Reads the whole file as JSON; a missing or malformed file is a DataError naming it.
JsonDocument ReadFile(const std::string& path);

}  // namespace engine::jsonread
