#include "game/player/WaitAndNotify.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "engine/input/InputModule.h"
#include "game/player/FollowerUI.h"

namespace game {

void WaitAndNotify::Describe(engine::Schema<WaitAndNotify>& s) {
    s.Field("waitTime", &WaitAndNotify::waitTime);
    s.Field("notifyTexts", &WaitAndNotify::notifyTexts);
    s.Field("keyTexts", &WaitAndNotify::keyTexts);
}

void WaitAndNotify::Start() { StartSequence(NotifyLater()); }

engine::Sequence WaitAndNotify::NotifyLater() {
    co_await engine::Wait(waitTime);
    if (notifyTexts.empty()) co_return;
    const auto i = static_cast<size_t>(engine().random.Range(0, static_cast<int>(notifyTexts.size())));
    const auto* input = engine().GetModule<engine::InputModule>();
    const bool keys = input && input->usingKeys() && i < keyTexts.size();
    if (FollowerUI* bubble = FollowerUI::Instance.Get()) bubble->Notify(keys ? keyTexts[i] : notifyTexts[i]);
}

}  // namespace game
