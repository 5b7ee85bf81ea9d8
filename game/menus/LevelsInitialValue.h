#pragma once
// Scrolls the level select, when the menu opens, to the chapter page of the furthest finished level:
// page p (1..5) from the levels finished, normalised position p / 5. Sits on the level select's
// horizontal ScrollView.
//
// Data keys: scrollRect (the ScrollView on its own object; found before the first frame).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class ScrollView;
template <class C> class Schema;
}  // namespace engine

namespace game {

class LevelsInitialValue : public engine::Component {
public:
    /// The scroll view on this object.
    engine::Ref<engine::ScrollView> scrollRect;

    static void Describe(engine::Schema<LevelsInitialValue>& s);
    void Start() override;

    /// The chapter page for `finishedLevels`: 1 plus the count of k >= 1 with finishedLevels - 10k > 0.
    static int ChapterPage(int finishedLevels);
    /// ChapterPage / 5, the scroll view's horizontal normalised position.
    static float PagePosition(int finishedLevels);
};

}  // namespace game
