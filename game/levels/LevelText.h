#pragma once
// A label with the level number in two digits at least (07, 12, 50), set once before the first frame.
// Needs a Text on its own object and a LevelManager in the scene.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class LevelText : public engine::Component {
public:
    /// The label on its own object.
    engine::Ref<engine::Text> textMesh;

    static void Describe(engine::Schema<LevelText>& s);

    /// 0..9 get a leading zero; other numbers are shown as they are.
    static std::string Format(int levelIndex);

    void Start() override;
};

}  // namespace game
