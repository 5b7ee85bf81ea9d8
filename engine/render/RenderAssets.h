#pragma once
// Asset providers of the render module: Texture and Material from data/assets/textures.json, Font from
// the DejaVu folder. The app calls RegisterRenderAssets once, before loading scenes:
//
//     AssetLibrary assets;
//     RegisterRenderAssets(assets, dataDir);

#include <string>

namespace engine {

class AssetLibrary;

/// Where the DejaVu fonts are installed (Debian's fonts-dejavu-core).
inline constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/dejavu";

/// Adds providers for Texture, Material and Font to `assets`. Throws DataError when textures.json under
/// `dataDir`/assets is malformed.
void RegisterRenderAssets(AssetLibrary& assets, const std::string& dataDir);

}  // namespace engine
