#include "game/player/WaitAndNotify.h"

#include <algorithm>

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

void WaitAndNotify::Awake() {
    // Awake comes before the scene's load readies its glyphs; Start would be too late.
    for (const auto* texts : {&notifyTexts, &keyTexts})
        for (const std::string& t : *texts) FollowerUI::WillShow(t);
}

void WaitAndNotify::Start() {
    // The notice comes mid-ride: the bubble makes room for the longest text now, at the scene's start.
    size_t longest = 0;
    for (const auto* texts : {&notifyTexts, &keyTexts})
        for (const std::string& t : *texts) longest = std::max(longest, t.size());
    if (FollowerUI* bubble = FollowerUI::Instance.Get(); bubble && longest > 0) bubble->ReserveText(longest);
    StartSequence(NotifyLater());
}

engine::Sequence WaitAndNotify::NotifyLater() {
    co_await engine::Wait(waitTime);
    if (notifyTexts.empty()) co_return;
    const auto i = static_cast<size_t>(engine().random.Range(0, static_cast<int>(notifyTexts.size())));
    const auto* input = engine().GetModule<engine::InputModule>();
    const bool keys = input && input->usingKeys() && i < keyTexts.size();
    if (FollowerUI* bubble = FollowerUI::Instance.Get()) bubble->Notify(keys ? keyTexts[i] : notifyTexts[i]);
}

}  // namespace game
