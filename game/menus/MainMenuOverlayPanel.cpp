/*
 * Registers the two panel references that MenuActions reads to choose what the overlay shows.
 */
#include "game/menus/MainMenuOverlayPanel.h"

#include "engine/data/Schema.h"

namespace game {

void MainMenuOverlayPanel::Describe(engine::Schema<MainMenuOverlayPanel>& s) {
    s.Field("AddCoinsPanel", &MainMenuOverlayPanel::AddCoinsPanel);
    s.Field("GamblePanel", &MainMenuOverlayPanel::GamblePanel);
}

}  // namespace game
