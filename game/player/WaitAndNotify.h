#pragma once
// A timed notice: once per scene start, waitTime seconds of game time after its first frame, shows one
// of notifyTexts picked at random in the notification bubble. An empty list shows nothing. A hint that
// names the controls can say it for keys and gamepads too: when the player's last input came from them,
// the text at the same place in keyTexts is shown instead (the pick is the same either way).
//
// Data keys: waitTime (0), notifyTexts (empty), keyTexts (empty: notifyTexts for every device).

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
    std::vector<std::string> keyTexts;

    static void Describe(engine::Schema<WaitAndNotify>& s);

    void Awake() override;
    void Start() override;

private:
    engine::Sequence NotifyLater();
};

}  // namespace game
