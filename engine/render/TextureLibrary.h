#pragma once
// The textures and materials described in data/assets/textures.json, made on request:
//   { "textures":  [ { "name": "Sky", "type": "gradient", ... }, ... ],      (see TextureGenerator.h)
//     "materials": [ { "name": "FarHills", "texture": "HillNoise", "color": [1, 1, 1, 1],
//                      "textureScale": [1, 1], "textureOffset": [0, 0], "blend": "alpha",
//                      "fog": true, "fogStart": 5, "fogEnd": 40, "fogDensity": 0.8 }, ... ] }
// Built-in textures "White", "Disc" and "Glow" exist without being listed.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/JsonReader.h"

namespace engine {

class AssetLibrary;
class Font;
class Material;
class Texture;

/// Reads textures.json and makes its entries on request.
class TextureLibrary {
public:
    /// Reads `<dataDir>/assets/textures.json` when it exists. Throws DataError for malformed files and
    /// duplicate names.
    explicit TextureLibrary(const std::string& dataDir);

    /// A new texture of that name, or nullptr when none is described. Throws DataError for a bad entry.
    std::shared_ptr<const Texture> MakeTexture(const std::string& name) const;
    /// A new material of that name (its texture taken from `assets`), or nullptr when none is described.
    std::shared_ptr<const Material> MakeMaterial(const std::string& name, AssetLibrary& assets) const;
    /// The font file of that name, from the data folder's assets/fonts or the system's DejaVu folder.
    std::shared_ptr<const Font> MakeFont(const std::string& name) const;

    /// Names listed in textures.json.
    std::vector<std::string> TextureNames() const;
    /// Names listed in textures.json.
    std::vector<std::string> MaterialNames() const;

private:
    std::string file_;
    std::string dataDir_;
    std::optional<JsonDocument> doc_;  // the entries below point into it
    std::map<std::string, const JsonValue*, std::less<>> textures_;
    std::map<std::string, const JsonValue*, std::less<>> materials_;
};

}  // namespace engine
