#pragma once
// A timed notice: once per scene start, waitTime seconds of game time after its first frame, shows one
// of notifyTexts picked at random in the notification bubble. An empty list shows nothing.
//
// Data keys: waitTime (0), notifyTexts (empty).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace engine {
template <class C> class Schema;
}

namespace game {

class WaitAndNotify : public engine::Component {
public:
    float waitTime = 0;
    std::vector<std::string> notifyTexts;

    static void Describe(engine::Schema<WaitAndNotify>& s);

    void Start() override;

private:
    engine::Sequence NotifyLater();
};

}  // namespace game
