/*
 * Keeps a row of page dots and two arrows in step with a scroll view. The arrows only ask the view
 * to turn; no page number is stored here. LateUpdate derives the page again each frame from the
 * view's target position, then colours the dots and enables the arrows from it.
 */
#include "game/menus/PageIndicator.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"

namespace game {

void PageIndicator::Describe(engine::Schema<PageIndicator>& s) {
    s.Field("scrollView", &PageIndicator::scrollView);
    s.Field("previous", &PageIndicator::previous);
    s.Field("next", &PageIndicator::next);
    s.Field("dots", &PageIndicator::dots);
    s.Field("lit", &PageIndicator::lit);
    s.Field("unlit", &PageIndicator::unlit);
    s.Operation("Previous", &PageIndicator::Previous);
    s.Operation("Next", &PageIndicator::Next);
}

void PageIndicator::Previous() {
    if (scrollView) scrollView->Page(-1);
}

void PageIndicator::Next() {
    if (scrollView) scrollView->Page(1);
}

int PageIndicator::Page() const {
    const int last = static_cast<int>(dots.size()) - 1;
    if (!scrollView || last <= 0) return 0;
    // The position is scaled to the last index and rounded: with 5 dots, 0.5 gives 2 and 0.6 gives
    // 2.4, so also 2. The clamp keeps positions outside 0 to 1 on a valid dot.
    return std::clamp(static_cast<int>(std::lround(scrollView->targetPosition() * static_cast<float>(last))), 0, last);
}

void PageIndicator::LateUpdate() {
    const int page = Page();
    for (size_t i = 0; i < dots.size(); ++i)
        if (dots[i]) dots[i]->color = static_cast<int>(i) == page ? lit : unlit;
    if (previous) previous->interactable = page > 0;
    // With no dots the page is 0 and 1 < 0 fails, so both arrows are off.
    if (next) next->interactable = page + 1 < static_cast<int>(dots.size());
}

}  // namespace game
