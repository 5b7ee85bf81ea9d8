#include "game/replay/ReplayBanner.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CurrentRun.h"
#include "game/replay/RunTracker.h"

namespace game {
namespace {

// Half a second of frames after the last recorded one: the finish line reports in the frame it is
// crossed, so a replay that still finishes has done so by then.
constexpr int kGraceFrames = 30;

engine::Text& Label(engine::Object& parent, const char* name, float y, float height, float size) {
    engine::Object& o = parent.engine().CreateObject(name, &parent);
    auto& rect = o.Add<engine::RectTransform>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {0, height};
    rect.anchoredPosition = {0, y};
    auto& text = o.Add<engine::Text>();
    text.fontSize = size;
    return text;
}

}  // namespace

void ReplayBanner::Build(bool otherVersion) {
    auto& canvas = object().Add<engine::Canvas>();
    canvas.sortingOrder = 90;  // over the level's own screens
    object().Add<engine::RectTransform>();
    title = &Label(object(), "Title", -16, 56, 48);
    title->text = kTitle;
    note = &Label(object(), "Note", -72, 36, 24);
    note->text = otherVersion ? std::string(kOtherVersion) + " - " + kHowToLeave : kHowToLeave;
}

const std::string& ReplayBanner::noteText() const {
    static const std::string empty;
    return note ? note->text : empty;
}

void ReplayBanner::LateUpdate() {
    const RunTracker* tracker = engine().GetModule<RunTracker>();
    if (!tracker || saidNoFinish_ || !tracker->playedOut()) return;
    const CurrentRun* run = CurrentRun::Instance.Get();
    if (run && run->Finished()) return;
    if (++framesAfterEnd_ < kGraceFrames) return;
    saidNoFinish_ = true;
    if (note) note->text = std::string(kNoLongerFinishes) + " - " + kHowToLeave;
}

}  // namespace game
