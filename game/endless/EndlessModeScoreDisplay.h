#pragma once
// The in-run score label: the manager's score in decimal, or nothing while it is 0. Needs a Text on its
// own object.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
template <class C> class Schema;
}  // namespace engine

namespace game {

class EndlessModeScoreDisplay : public engine::Component {
public:
    /// The label on its own object.
    engine::Ref<engine::Text> text;
    /// The score last shown.
    int currentScore = 0;
    /// The text last shown.
    std::string displayScore;

    static void Describe(engine::Schema<EndlessModeScoreDisplay>& s);

    void Awake() override;
    void Update() override;
};

}  // namespace game
