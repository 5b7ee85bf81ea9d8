#pragma once
// One row of the stored top three ("1. 512", "2. ---"), as the manager read it when the scene was
// created; set once, before the first frame. Needs a Text on its own object.
//
// Data key (default): highscoreType ("None": shows "---").

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/LevelResult.h"

namespace engine {
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class EndlessHighscoreDisplayer : public engine::Component {
public:
    /// Which row of the top three to show.
    Medal highscoreType = Medal::None;
    /// The label on its own object.
    engine::Ref<engine::Text> textMesh;

    static void Describe(engine::Schema<EndlessHighscoreDisplayer>& s);

    void Start() override;
};

}  // namespace game

