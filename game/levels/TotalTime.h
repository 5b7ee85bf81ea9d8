#pragma once
// A label with the sum of the stored best times of all levels (a level never finished adds 0),
// computed once when created. Needs a Text on its own object.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class TotalTime : public engine::Component {
public:
    /// The label on its own object.
    engine::Ref<engine::Text> text;
    /// Seconds, the running sum.
    float totalTime = 0;

    static void Describe(engine::Schema<TotalTime>& s);

    void Awake() override;
};

}  // namespace game
