#pragma once
// Shows that the level select pages: a dot per page with the current one lit, and arrows that turn the
// page, each greyed out at its end. The page is the scroll view's target stop, so the dots move as soon
// as a turn starts.
//
// Data keys: scrollView (the paged view), previous, next (arrow buttons), dots (one image per page),
// lit, unlit (dot colours). Operations: Previous, Next.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class ScrollView;
template <class C> class Schema;
}  // namespace engine

namespace game {

class PageIndicator : public engine::Component {
public:
    engine::Ref<engine::ScrollView> scrollView;
    engine::Ref<engine::Button> previous;
    engine::Ref<engine::Button> next;
    std::vector<engine::Ref<engine::Image>> dots;
    engine::Color lit{1, 1, 1, 1};
    engine::Color unlit{1, 1, 1, 0.35f};

    static void Describe(engine::Schema<PageIndicator>& s);

    void Previous();
    void Next();
    void LateUpdate() override;
    /// The page shown (or being turned to), 0 to dots.size() - 1.
    int Page() const;
};

}  // namespace game
