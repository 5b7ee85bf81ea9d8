/*
 * Slides the content sideways by writing its anchoredPosition.x, the actual scroll state, which
 * SetOffset mirrors into normalizedPosition. Range supplies the two numbers the rest is built on:
 * the offset that shows the left end, and how far the content can travel left from there. Each
 * Update runs at most one motion: nothing during a drag, otherwise a glide to snapGoal_, otherwise
 * coasting at velocity_. A position set before the first layout waits in pendingValue_ until Range
 * succeeds.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollView::Describe(Schema<ScrollView>& s) {
    s.Field("content", &ScrollView::content);
    s.Field("inertia", &ScrollView::inertia);
    s.Field("decelerationRate", &ScrollView::decelerationRate);
    s.Field("snap", &ScrollView::snap);
    s.Field("snapCount", &ScrollView::snapCount);
    s.Field("snapSpeed", &ScrollView::snapSpeed);
    s.Field("normalizedPosition", &ScrollView::normalizedPosition);
}

void ScrollView::Start() {
    // SetHorizontalNormalizedPosition also writes normalizedPosition while waiting, so a position
    // set before Start survives this copy.
    if (pending_) pendingValue_ = normalizedPosition;
}

bool ScrollView::Range(float& offsetAtZero, float& travel) const {
    RectTransform* view = object().Get<RectTransform>();
    RectTransform* c = content.Get();
    if (!view || !c || !view->laidOut()) return false;
    // Content placement in the viewport's own space with its x offset at 0.
    auto place = RectTransform::Place(view->localMin(), view->localMax(), c->anchorMin, c->anchorMax, c->pivot, c->sizeDelta,
                                      Vec2(0, c->anchoredPosition.y));
    // The object's own x shift moves the content too, so both ends must allow for it.
    const float shift = c->transform().localPosition().x;
    const float contentMin = place.min.x + shift;
    const float contentWidth = place.max.x - place.min.x;
    const float viewWidth = view->localMax().x - view->localMin().x;
    // Offset that puts the content's left edge on the viewport's left edge.
    offsetAtZero = view->localMin().x - contentMin;
    // Content 1000 wide in a view 300 wide travels 700; narrower content travels 0 and stays at
    // its left end.
    travel = std::max(0.0f, contentWidth - viewWidth);
    return true;
}

float ScrollView::horizontalNormalizedPosition() const {
    float zero, travel;
    if (pending_ || !Range(zero, travel)) return pending_ ? pendingValue_ : normalizedPosition;
    if (travel <= 0) return 0;
    return std::clamp((zero - content->anchoredPosition.x) / travel, 0.0f, 1.0f);
}

void ScrollView::SetHorizontalNormalizedPosition(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    velocity_ = 0;
    snapping_ = false;
    float zero, travel;
    if (!Range(zero, travel)) {
        pending_ = true;
        pendingValue_ = value;
        normalizedPosition = value;
        return;
    }
    pending_ = false;
    // Going right through the content lowers the offset: with zero at 0 and travel 700, a value of
    // 0.5 gives -350.
    SetOffset(zero - value * travel);
}

void ScrollView::SetOffset(float x) {
    RectTransform* c = content.Get();
    if (!c) return;
    float zero, travel;
    if (Range(zero, travel)) x = std::clamp(x, zero - travel, zero);
    c->anchoredPosition.x = x;
    normalizedPosition = travel > 0 ? std::clamp((zero - x) / travel, 0.0f, 1.0f) : 0.0f;
}

// Needs a prior successful Range, which proves the view exists. With snapCount 0, travel 700 over
// a view 300 wide is 2.33 pages, rounded to 2, so 3 stops.
int ScrollView::Stops(float travel) const {
    if (snapCount > 0) return snapCount;
    RectTransform* view = object().Get<RectTransform>();
    const float viewWidth = view->localMax().x - view->localMin().x;
    return 1 + static_cast<int>(std::lround(travel / std::max(1.0f, viewWidth)));
}

void ScrollView::GlideTo(float normalized) {
    // Any speed left here would start coasting again once the glide ends.
    velocity_ = 0;
    snapGoal_ = std::clamp(normalized, 0.0f, 1.0f);
    snapping_ = true;
}

void ScrollView::Page(int direction) {
    float zero, travel;
    if (dragging_ || direction == 0 || !Range(zero, travel) || travel <= 0) return;
    // Counts from the goal of a glide under way, so quick repeated calls add up.
    const float from = targetPosition();
    const int stops = Stops(travel);
    if (snap && stops >= 2) {
        // With 5 stops and from at 0.3, 1.2 rounds to stop 1 and direction 1 leads to stop 2, or
        // 0.5; GlideTo clamps steps past the ends.
        const float at = std::round(from * static_cast<float>(stops - 1)) + static_cast<float>(direction);
        GlideTo(at / static_cast<float>(stops - 1));
        return;
    }
    RectTransform* view = object().Get<RectTransform>();
    GlideTo(from + static_cast<float>(direction) * (view->localMax().x - view->localMin().x) / travel);
}

void ScrollView::ScrollToShow(const RectTransform& element) {
    float zero, travel;
    RectTransform* view = object().Get<RectTransform>();
    RectTransform* c = content.Get();
    if (dragging_ || !c || !element.laidOut() || !Range(zero, travel) || travel <= 0) return;
    Vec2 viewLo, viewHi, lo, hi;
    view->ScreenRect(viewLo, viewHi);
    element.ScreenRect(lo, hi);
    // Pixels the content must move (right is positive), then in canvas units.
    float shift = 0;
    if (lo.x < viewLo.x) shift = viewLo.x - lo.x;
    else if (hi.x > viewHi.x) shift = viewHi.x - hi.x;
    if (shift == 0) return;
    const Vec2 ax = view->toScreen().ax;
    const float scale = std::max(1e-4f, std::sqrt(ax.x * ax.x + ax.y * ax.y));
    const float goal = (zero - (c->anchoredPosition.x + shift / scale)) / travel;
    const int stops = Stops(travel);
    if (snap && stops >= 2) {
        // The stop on the far side, so the element ends up whole in view.
        const float n = goal * static_cast<float>(stops - 1);
        // A negative shift moves the content left, towards later stops, so it rounds up. The 1e-3
        // keeps a goal of 2.0004 at stop 2 instead of 3.
        GlideTo((shift < 0 ? std::ceil(n - 1e-3f) : std::floor(n + 1e-3f)) / static_cast<float>(stops - 1));
        return;
    }
    GlideTo(goal);
}

float ScrollView::SnapTarget(float from, float towards) const {
    float zero, travel;
    if (!Range(zero, travel) || travel <= 0) return from;
    const int stops = Stops(travel);
    if (stops < 2) return from;
    // Nearest stop to where the throw would carry it.
    const float n = std::clamp(towards, 0.0f, 1.0f) * static_cast<float>(stops - 1);
    return std::round(n) / static_cast<float>(stops - 1);
}

void ScrollView::Update() {
    float zero, travel;
    if (!Range(zero, travel)) return;
    if (pending_) {
        pending_ = false;
        SetOffset(zero - std::clamp(pendingValue_, 0.0f, 1.0f) * travel);
    }
    if (dragging_) return;
    // UI keeps moving while the game is paused, so it runs on unscaled time.
    const float dt = engine().time.unscaledDeltaTime;
    if (dt <= 0) return;
    RectTransform* c = content.Get();
    if (snapping_) {
        const float goal = zero - snapGoal_ * travel;
        // Closes the same share of the gap per unit of time at any frame rate: snapSpeed 10 and dt
        // 0.016 give about 0.15.
        const float k = 1 - std::exp(-snapSpeed * dt);
        float x = c->anchoredPosition.x + (goal - c->anchoredPosition.x) * k;
        // The easing alone would only creep closer, so the last half unit is jumped.
        if (std::abs(goal - x) < 0.5f) {
            x = goal;
            snapping_ = false;
        }
        SetOffset(x);
        return;
    }
    if (inertia && std::abs(velocity_) > 1) {
        SetOffset(c->anchoredPosition.x + velocity_ * dt);
        // Raising to dt makes the loss independent of frame rate: 0.135 over half a second leaves
        // about 0.37.
        velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        // Hitting an end stops the throw.
        if (c->anchoredPosition.x <= zero - travel || c->anchoredPosition.x >= zero) velocity_ = 0;
        if (snap && std::abs(velocity_) < 400) {
            // Slow enough: settle on the stop ahead.
            float n = travel > 0 ? (zero - c->anchoredPosition.x) / travel : 0;
            // Looks 0.2 seconds ahead. Moving left is negative velocity but a rising normalized
            // position, hence the minus.
            snapGoal_ = SnapTarget(n, n - velocity_ * 0.2f / std::max(1.0f, travel));
            snapping_ = true;
            velocity_ = 0;
        }
    } else {
        velocity_ = 0;
    }
}

void ScrollView::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
    snapping_ = false;
    velocity_ = 0;
    dragSpeed_ = 0;
}

void ScrollView::OnDrag(const PointerEvent& e) {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dx = e.delta.x / std::max(1e-4f, e.canvasScale);
    SetOffset(c->anchoredPosition.x + dx);
    const float dt = engine().time.unscaledDeltaTime;
    if (dt > 0) {
        // Smoothed speed of the finger, what the throw starts with.
        const float speed = dx / dt;
        // From rest, two events at speed 600 give 300, then 450.
        dragSpeed_ = dragSpeed_ * 0.5f + speed * 0.5f;
    }
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    velocity_ = inertia ? dragSpeed_ : 0;
    float zero, travel;
    // A faster release coasts first, and Update picks its stop once it has slowed below the same
    // 400.
    if (snap && Range(zero, travel) && travel > 0 && std::abs(velocity_) < 400) {
        float n = (zero - content->anchoredPosition.x) / travel;
        snapGoal_ = SnapTarget(n, n - velocity_ * 0.2f / travel);
        snapping_ = true;
        velocity_ = 0;
    }
}

}  // namespace engine
