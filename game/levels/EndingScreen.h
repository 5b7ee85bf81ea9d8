#pragma once
// The ending's board: one medal slot for each of the fifty levels, tinted by the level's stored best
// medal (an empty slot for a level never finished) and numbered, laid out in rows of `columns` centred
// on its own object; and the way back to the menu. Built once when created, from the save.
//
// Data keys (defaults): medalSlotPrefab (a template whose root has a RectTransform and an Image; a Text
// among its children, when there is one, shows the level number), columns (10), spacing ([72, 72]),
// gold, silver, bronze, empty (colours). Operation: BackToMenu.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/core/LevelResult.h"

namespace engine {
class Image;
template <class C> class Schema;
}  // namespace engine

namespace game {

class EndingScreen : public engine::Component {
public:
    engine::TemplateRef medalSlotPrefab;
    /// Slots per row: a chapter a row with 10.
    int columns = 10;
    /// Canvas units between slot centres, across and down.
    engine::Vec2 spacing{72, 72};
    engine::Color gold{1.0f, 0.8f, 0.16f, 1};
    engine::Color silver{0.8f, 0.84f, 0.9f, 1};
    engine::Color bronze{0.8f, 0.5f, 0.25f, 1};
    /// A level never finished.
    engine::Color empty{1, 1, 1, 0.15f};

    /// The slots' images, level 1 first; filled when created.
    std::vector<engine::Ref<engine::Image>> slots;
    /// The stored best medal of each level, level 1 first; filled when created.
    std::vector<Medal> medals;

    static void Describe(engine::Schema<EndingScreen>& s);

    /// The tint of a slot for a stored medal (a value outside the enumeration reads as empty).
    engine::Color SlotColor(Medal medal) const;

    /// Unfreezes the game and loads "MainMenu".
    void BackToMenu();

    void Awake() override;
};

}  // namespace game
