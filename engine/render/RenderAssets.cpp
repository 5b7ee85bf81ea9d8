/*
 * Registers the loaders for Texture, Material and Font, which share ownership of one
 * TextureLibrary through their captured pointers. The Material loader also captures the
 * AssetLibrary by reference, so it may only run while that library exists.
 */
#include "engine/render/RenderAssets.h"

#include <memory>

#include "engine/data/AssetLibrary.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureLibrary.h"

namespace engine {

void RegisterRenderAssets(AssetLibrary& assets, const std::string& dataDir) {
    auto library = std::make_shared<TextureLibrary>(dataDir);
    assets.AddProvider<Texture>([library](const std::string& name) { return library->MakeTexture(name); });
    assets.AddProvider<Material>([library, &assets](const std::string& name) { return library->MakeMaterial(name, assets); });
    assets.AddProvider<Font>([library](const std::string& name) { return library->MakeFont(name); });
}

}  // namespace engine
