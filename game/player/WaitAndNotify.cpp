#include "game/player/WaitAndNotify.h"

#include "engine/core/Engine.h"
#include "engine/data/Schema.h"
#include "game/player/FollowerUI.h"

namespace game {

void WaitAndNotify::Describe(engine::Schema<WaitAndNotify>& s) {
    s.Field("waitTime", &WaitAndNotify::waitTime);
    s.Field("notifyTexts", &WaitAndNotify::notifyTexts);
}

void WaitAndNotify::Start() { StartSequence(NotifyLater()); }

engine::Sequence WaitAndNotify::NotifyLater() {
    co_await engine::Wait(waitTime);
    if (notifyTexts.empty()) co_return;
    const int i = engine().random.Range(0, static_cast<int>(notifyTexts.size()));
    if (FollowerUI* bubble = FollowerUI::Instance.Get()) bubble->Notify(notifyTexts[static_cast<size_t>(i)]);
}

}  // namespace game
