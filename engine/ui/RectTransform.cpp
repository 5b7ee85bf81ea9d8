/*
 * Turns anchors, pivot and size into a rectangle, and answers screen questions from the last
 * stored layout. Place is pure arithmetic and stores nothing. ScreenRect and Contains read what
 * SetLayout recorded, so changed fields do not show in them until it runs again.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

void RectTransform::Describe(Schema<RectTransform>& s) {
    s.Field("anchorMin", &RectTransform::anchorMin);
    s.Field("anchorMax", &RectTransform::anchorMax);
    s.Field("pivot", &RectTransform::pivot);
    s.Field("sizeDelta", &RectTransform::sizeDelta);
    s.Field("anchoredPosition", &RectTransform::anchoredPosition);
}

RectTransform::Placement RectTransform::Place(const Vec2& pMin, const Vec2& pMax, const Vec2& aMin, const Vec2& aMax,
                                              const Vec2& pivot, const Vec2& sizeDelta, const Vec2& anchoredPosition) {
    const Vec2 psize = pMax - pMin;
    const Vec2 a0 = pMin + aMin * psize, a1 = pMin + aMax * psize;
    // In a parent spanning 0 to 400, anchors 0 and 1 with sizeDelta -20 give a width of 380; pivot
    // 0.5 then sits at 200 and the rectangle runs from 10 to 390.
    const Vec2 size = (a1 - a0) + sizeDelta;
    const Vec2 pivotPoint = a0 + (a1 - a0) * pivot + anchoredPosition;
    return {pivotPoint - pivot * size, pivotPoint + (Vec2(1) - pivot) * size, pivotPoint};
}

void RectTransform::SetLayout(const Vec2& localMin, const Vec2& localMax, const Affine2& toScreen) {
    localMin_ = localMin;
    localMax_ = localMax;
    toScreen_ = toScreen;
    laidOut_ = true;
}

void RectTransform::ScreenRect(Vec2& min, Vec2& max) const {
    min = Vec2(1e30f);
    max = Vec2(-1e30f);
    for (float x : {localMin_.x, localMax_.x})
        for (float y : {localMin_.y, localMax_.y}) {
            // All four corners are mapped, because under rotation any of them can be outermost.
            Vec2 p = toScreen_({x, y});
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
}

bool RectTransform::Contains(const Vec2& screen) const {
    if (!laidOut_) return false;
    // Invert the affine map: solve origin + ax * x + ay * y = screen.
    const Vec2 d = screen - toScreen_.origin;
    const float det = toScreen_.ax.x * toScreen_.ay.y - toScreen_.ay.x * toScreen_.ax.y;
    // A map flattened by a zero scale has no inverse, so nothing is hit.
    if (std::abs(det) < 1e-12f) return false;
    const float x = (d.x * toScreen_.ay.y - toScreen_.ay.x * d.y) / det;
    const float y = (toScreen_.ax.x * d.y - d.x * toScreen_.ax.y) / det;
    return x >= localMin_.x && x <= localMax_.x && y >= localMin_.y && y <= localMax_.y;
}

}  // namespace engine
