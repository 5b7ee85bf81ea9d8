/*
 * Registers the advert manager, its result screen and the placeholder video under the names that
 * scene data uses for them.
 */
#include "game/ads/AdComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/ads/AdCanvas.h"
#include "game/ads/PogoAdManager.h"
#include "game/ads/RewardedVideoScreen.h"

namespace game {

void RegisterAdComponents(engine::ComponentRegistry& r) {
    r.Register<PogoAdManager>("PogoAdManager");
    r.Register<AdCanvas>("AdCanvas");
    r.Register<RewardedVideoScreen>("RewardedVideoScreen");
}

}  // namespace game
