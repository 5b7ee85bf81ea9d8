#include "engine/EngineComponents.h"

#include "engine/data/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace engine
