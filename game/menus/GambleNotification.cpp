/*
 * Switches the badge's circle off in Awake, then turns it on and writes the "1" when the stored
 * coins reach the gamble price.
 */
#include "game/menus/GambleNotification.h"

#include "engine/data/Schema.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"
#include "game/menus/MenuActions.h"

namespace game {

void GambleNotification::Describe(engine::Schema<GambleNotification>& s) {
    s.Field("textMesh", &GambleNotification::textMesh);
    s.Field("notificationCircle", &GambleNotification::notificationCircle);
}

void GambleNotification::Awake() {
    // Off first, so a player short of coins sees no circle whatever its earlier state. Exactly
    // gamblePrice coins is enough.
    if (notificationCircle) notificationCircle->SetEnabled(false);
    if (GameDataTarvo::PlayerCoins() >= MenuActions::gamblePrice) {
        if (textMesh) textMesh->text = "1";
        if (notificationCircle) notificationCircle->SetEnabled(true);
    }
}

}  // namespace game
