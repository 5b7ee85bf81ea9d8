#include "engine/data/AssetLibrary.h"

namespace engine {

const void* AssetLibrary::Find(std::type_index type, const std::string& name) {
    auto key = std::make_pair(type, name);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
    auto p = providers_.find(type);
    if (p == providers_.end()) return nullptr;
    std::shared_ptr<const void> asset = p->second(name);
    // Misses are not cached: a provider may learn the name later (assets registered after start-up).
    if (!asset) return nullptr;
    const void* raw = asset.get();
    cache_.emplace(std::move(key), std::move(asset));
    return raw;
}

}  // namespace engine
