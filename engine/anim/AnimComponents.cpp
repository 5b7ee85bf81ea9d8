#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/JsonReader.h"

namespace engine {

void RegisterAnimComponents(ComponentRegistry& registry) { registry.Register<Animator>("Animator"); }

void AddAnimationAssets(AssetLibrary& assets, const ComponentRegistry& registry, const std::string& dataDir) {
    const std::string folder = dataDir + "/assets/animations/";
    assets.AddProvider<AnimatorController>(
        [&registry, folder](const std::string& name) -> std::shared_ptr<const AnimatorController> {
            // Names are file stems; a path separator would reach outside the folder.
            if (name.empty() || name.find_first_of("/\\") != std::string::npos) return nullptr;
            const std::string path = folder + name + ".json";
            std::string text;
            if (!ReadWholeFile(path, text)) return nullptr;
            return std::make_shared<const AnimatorController>(AnimatorController::Parse(text, name, path, registry));
        });
    // Parsed when a scene that can spawn their users loads, not at a copy's first spawn mid-ride.
    assets.PrepareOnLoad<AnimatorController>();
}

}  // namespace engine
