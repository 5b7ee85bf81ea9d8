#pragma once
// A label showing how far along the level the rider is in x, as a whole percentage from 0% to 100%:
// from the pogo's position before the first frame to 1.5 units short of the end marker. Truncated,
// never rounded up; height does not count, and the figure falls again when the rider goes back.
//
// Data keys (defaults): endTransform (none; the level's end marker). Needs a Text on its own object.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class LevelProgressPercentage : public engine::Component {
public:
    /// The placed pogo, from the spawner before the first frame.
    engine::Ref<engine::Object> pogo;
    /// The pogo's position before the first frame.
    engine::Vec3 startPoint{0, 0, 0};
    /// The end marker's position with x reduced by 1.5.
    engine::Vec3 endPoint{0, 0, 0};
    /// The label on its own object.
    engine::Ref<engine::Text> text;
    /// The level's end marker (its position is read).
    engine::Ref<engine::Object> endTransform;

    static void Describe(engine::Schema<LevelProgressPercentage>& s);

    /// The whole percentage for a pogo at `x`, given start and end x, clamped to 0..100.
    static int Percentage(float x, float startX, float endX);

    void Start() override;
    void Update() override;
};

}  // namespace game
