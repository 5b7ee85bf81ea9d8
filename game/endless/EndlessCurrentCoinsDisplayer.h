#pragma once
// The in-run coin label: the coins this run would bank now, "0" included. Needs a Text on its own
// object.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class EndlessCurrentCoinsDisplayer : public engine::Component {
public:
    /// The label on its own object.
    engine::Ref<engine::Text> textMesh;

    static void Describe(engine::Schema<EndlessCurrentCoinsDisplayer>& s);

    void Awake() override;
    void Update() override;
};

}  // namespace game
