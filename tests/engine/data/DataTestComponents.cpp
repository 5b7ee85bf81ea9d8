/*
 * Fills a registry and an asset library with what the tests' JSON may name.
 */
#include "DataTestComponents.h"

#include <memory>

#include "engine/data/DataError.h"

namespace datatest {

void RegisterTestComponents(ComponentRegistry& registry) {
    registry.Register<Spring>("Spring");
    registry.Register<Probe>("Probe");
    registry.Register<Watcher>("Watcher");
    registry.Register<Tally>("Tally");
}

void AddSpriteProvider(AssetLibrary& assets) {
    assets.AddProvider<Sprite>([](const std::string& name) -> std::shared_ptr<const Sprite> {
        // Three outcomes: known names give a sprite, "broken" throws its own message, and other
        // names return null, reported as a missing asset.
        if (name == "hero" || name == "coin") return std::make_shared<Sprite>(Sprite{name});
        if (name == "broken") throw DataError("sprites.json: broken: no pixels");
        return nullptr;
    });
}

}  // namespace datatest
