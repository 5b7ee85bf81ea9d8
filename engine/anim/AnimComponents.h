#pragma once
// Registration of the animation module: its component types and its asset provider.
//
// App-side setup, once the registry holds every component type (tracks name them):
//     RegisterAnimComponents(registry);
//     ...
//     AddAnimationAssets(assets, registry, dataDir);   // before scenes load

#include <string>

#include "engine/data/AssetLibrary.h"
#include "engine/data/ComponentRegistry.h"

namespace engine {

/// Registers Animator.
void RegisterAnimComponents(ComponentRegistry& registry);

/// Makes `Asset<AnimatorController>` fields resolve by name: "Bounce" reads
/// `dataDir`/assets/animations/Bounce.json on first use. A file with bad content throws DataError
/// naming the file, state and track. `registry` must outlive `assets`.
void AddAnimationAssets(AssetLibrary& assets, const ComponentRegistry& registry, const std::string& dataDir);

}  // namespace engine
