#pragma once
// A label with the banked coin total, refreshed when created and every time it is enabled (so a
// screen shown again after a reward shows the new total). Needs a Text on its own object.
// Operation: Refresh.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class CoinsDisplayer : public engine::Component {
public:
    /// The label on its own object.
    engine::Ref<engine::Text> textMesh;

    static void Describe(engine::Schema<CoinsDisplayer>& s);

    /// Shows the stored coin total in decimal.
    void Refresh();

    void Awake() override;
    void OnEnable() override;
};

}  // namespace game
