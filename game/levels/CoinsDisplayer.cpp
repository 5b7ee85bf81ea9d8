/*
 * Writes the stored coin total into a label on wake, on enable and on request; a total that
 * changes while the label stays enabled shows only after another Refresh.
 */
#include "game/levels/CoinsDisplayer.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/data/Schema.h"
#include "engine/ui/Text.h"
#include "game/core/GameDataTarvo.h"

namespace game {

void CoinsDisplayer::Describe(engine::Schema<CoinsDisplayer>& s) {
    s.Field("textMesh", &CoinsDisplayer::textMesh);
    s.Operation("Refresh", &CoinsDisplayer::Refresh);
}

void CoinsDisplayer::Awake() {
    textMesh = Get<engine::Text>();
    Refresh();
}

void CoinsDisplayer::OnEnable() { Refresh(); }

void CoinsDisplayer::Refresh() {
    if (textMesh) textMesh->text = std::to_string(GameDataTarvo::PlayerCoins());
}

}  // namespace game
