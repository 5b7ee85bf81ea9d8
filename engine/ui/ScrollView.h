#pragma once
// A horizontal scroll view: its own rectangle is the viewport (content outside it is clipped) and
// `content` (a child RectTransform) slides sideways under a dragging touch, coasts on with inertia after
// release and, with snapping, settles on one of `snapCount` evenly spaced positions.
// normalizedPosition: 0 shows the content's left end, 1 its right end.
//
// Data: content (path to the child that moves), inertia (true), decelerationRate (0.135: share of the
// speed left after one second), snap (false), snapCount (0: one stop per page the viewport width fits;
// otherwise this many stops), snapSpeed (10 per second), normalizedPosition (0: where it starts).

#include "engine/data/Schema.h"
#include "engine/ui/PointerTarget.h"

namespace engine {

class RectTransform;

class ScrollView : public Component, public PointerTarget {
public:
    /// The child that moves (a direct child of the scroll view).
    Ref<RectTransform> content;
    /// Keeps moving after a throw.
    bool inertia = true;
    /// Share of the coasting speed left after one second.
    float decelerationRate = 0.135f;
    /// Settles on evenly spaced stops after a drag.
    bool snap = false;
    /// Number of stops (0: one per viewport width).
    int snapCount = 0;
    /// How fast it settles, per second.
    float snapSpeed = 10;
    /// Start position from data; afterwards the current position.
    float normalizedPosition = 0;

    /// Describes the data fields above (scene JSON).
    static void Describe(Schema<ScrollView>& s);
    void Start() override;
    void Update() override;

    /// 0 = left end of the content in view, 1 = right end; clamped to 0..1. Takes effect at once when the
    /// view has been laid out, otherwise at its first layout.
    float horizontalNormalizedPosition() const;
    /// See horizontalNormalizedPosition(); stops any coasting or snapping.
    void SetHorizontalNormalizedPosition(float value);
    /// Current coasting speed of the content in canvas units per second (negative: moving left).
    float velocity() const { return velocity_; }
    /// True while a touch drags the content.
    bool isDragging() const { return dragging_; }
    /// Glides one stop (with snapping) or one viewport width to the right (+1) or left (-1): what the
    /// mouse wheel, Page Up/Down and the gamepad's shoulders do.
    void Page(int direction);
    /// Glides just far enough (to a stop, with snapping) that `element`, somewhere in the content, is in
    /// view; nothing when it already is. Uses the last layout.
    void ScrollToShow(const RectTransform& element);
    /// Where a glide started by Page or ScrollToShow ends (the position when none is under way).
    float targetPosition() const { return snapping_ ? snapGoal_ : horizontalNormalizedPosition(); }

    /// Scroll views take drags (from their own graphics and from buttons on them).
    bool WantsDrag() const override { return true; }
    /// Drag handling: the content follows the finger, a release throws it.
    void OnBeginDrag(const PointerEvent& e) override;
    /// See OnBeginDrag.
    void OnDrag(const PointerEvent& e) override;
    /// See OnBeginDrag.
    void OnEndDrag(const PointerEvent& e) override;

private:
    /// Content x offset (anchoredPosition.x) for a normalized position, and back; false before layout.
    bool Range(float& offsetAtZero, float& travel) const;
    void SetOffset(float x);
    float SnapTarget(float from, float towards) const;
    int Stops(float travel) const;
    void GlideTo(float normalized);

    float velocity_ = 0;
    bool dragging_ = false;
    bool snapping_ = false;
    float snapGoal_ = 0;
    bool pending_ = true;
    float pendingValue_ = 0;
    float dragSpeed_ = 0;
};

}  // namespace engine
