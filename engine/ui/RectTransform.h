#pragma once
// Layout of a UI element inside its parent's rectangle, in canvas units (reference pixels; x right,
// y up). Anchors are shares of the parent's size (0,0 bottom-left .. 1,1 top-right); the element's
// size is the anchors' span plus sizeDelta; its pivot (share of its own size) sits at the anchors'
// pivot-weighted point plus anchoredPosition. The object's Transform adds on top: local position
// (x, y) shifts, local scale and z rotation act around the pivot, so animations can move, pop and spin
// elements.
//
// Data: anchorMin ([0.5, 0.5]), anchorMax ([0.5, 0.5]), pivot ([0.5, 0.5]), sizeDelta ([100, 100]),
// anchoredPosition ([0, 0]).

#include "engine/data/Schema.h"
#include "engine/render/RenderContext.h"

namespace engine {

class RectTransform : public Component {
public:
    /// Lower-left anchor as a share of the parent rectangle.
    Vec2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor as a share of the parent rectangle.
    Vec2 anchorMax{0.5f, 0.5f};
    /// Point of the element placed at the anchors, as a share of its own size.
    Vec2 pivot{0.5f, 0.5f};
    /// Size added to the anchors' span, canvas units.
    Vec2 sizeDelta{100, 100};
    /// Offset of the pivot from the anchors' pivot-weighted point, canvas units.
    Vec2 anchoredPosition{0, 0};

    /// Describes the data fields above (scene JSON).
    static void Describe(Schema<RectTransform>& s);

    /// Where an element lands inside a parent rectangle (both in the parent's space): its rectangle and
    /// its pivot point. Pure layout arithmetic, without the Transform's extras.
    struct Placement {
        /// Rectangle corners and pivot point in the parent's space.
        Vec2 min, max, pivotPoint;
    };
    static Placement Place(const Vec2& parentMin, const Vec2& parentMax, const Vec2& anchorMin, const Vec2& anchorMax,
                           const Vec2& pivot, const Vec2& sizeDelta, const Vec2& anchoredPosition);

    // --- Results of the canvas's last layout ------------------------------------------------------
    /// Size in canvas units.
    Vec2 size() const { return localMax_ - localMin_; }
    /// The rectangle in the element's own space (its pivot at the origin).
    Vec2 localMin() const { return localMin_; }
    Vec2 localMax() const { return localMax_; }
    /// Map from the element's own space to screen pixels.
    const Affine2& toScreen() const { return toScreen_; }
    /// The element's rectangle on screen (bounding box in pixels, y down).
    void ScreenRect(Vec2& min, Vec2& max) const;
    /// True when the screen point lies inside the element's rectangle.
    bool Contains(const Vec2& screenPoint) const;
    /// True once a canvas has laid this element out.
    bool laidOut() const { return laidOut_; }

    /// Written by Canvas during layout.
    void SetLayout(const Vec2& localMin, const Vec2& localMax, const Affine2& toScreen);

private:
    Vec2 localMin_{0, 0}, localMax_{0, 0};
    Affine2 toScreen_;
    bool laidOut_ = false;
};

}  // namespace engine
