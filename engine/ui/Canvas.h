#pragma once
// A screen-space UI root. Its children with RectTransforms are laid out in canvas units, scaled from the
// reference resolution to the screen. With screenMatchMode Expand (the default) the canvas is never
// smaller than the reference in either direction, so a layout made for 1280x720 fits any window whole:
// a 4:3 window gets more room above and below, a tall phone more at the sides. With MatchWidthOrHeight
// and matchWidthOrHeight 1 the canvas is always referenceResolution.y units tall and as wide as the
// screen's aspect allows (narrower screens cut the sides). Canvases draw after the world, in
// sortingOrder; inside one canvas, in hierarchy order (later on top).
//
// Data: referenceResolution ([1280, 720]), screenMatchMode ("Expand"), matchWidthOrHeight (1: match
// height; 0: match width; MatchWidthOrHeight only), sortingOrder (0), readyPopInSizes (true).

#include <vector>

#include "engine/data/Schema.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ScreenOverlay.h"

namespace engine {

class Graphic;
class RectTransform;

class Canvas : public Component, public ScreenOverlay {
public:
    /// How the reference resolution is fitted to the screen (see the top of this file).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    /// Layout size in canvas units the UI is designed for.
    Vec2 referenceResolution{1280, 720};
    /// How the reference is fitted to the screen.
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    /// 0 scales with the screen width, 1 with its height, between blends them.
    float matchWidthOrHeight = 1;
    /// Canvases draw in ascending order (later on top, and touched first).
    int sortingOrder = 0;
    /// Whether its labels hidden at a scene's load ready more than their glyphs at rest: the sizes a
    /// pop-in passes through and the device copies of their pages. A screen of many labels shown once
    /// in a while (a results panel, a pause menu) would hold several megabytes of them: false leaves
    /// those to be made when it shows.
    bool readyPopInSizes = true;

    /// Describes the data fields above (scene JSON).
    static void Describe(Schema<Canvas>& s);
    void OnEnable() override;
    void OnDisable() override;
    /// Room in the layout lists for what the copy will show, so a canvas spawned in play (a fade)
    /// lays out in kept blocks.
    void WarmStorage() override;

    /// Screen pixels per canvas unit for a screen of w x h pixels: the width and height ratios to the
    /// reference blended by `match` in log space (0 width, 1 height).
    static float ScaleFor(const Vec2& reference, float match, int width, int height);
    /// The scale of a whole canvas: Expand takes the smaller of the two ratios, so both sides fit.
    static float ScaleFor(const Vec2& reference, ScreenMatchMode mode, float match, int width, int height);
    /// Scale and size (canvas units) of the last layout.
    float scaleFactor() const { return scale_; }
    /// See scaleFactor().
    Vec2 size() const { return size_; }

    /// Lays out every active element for a screen of w x h pixels; does nothing when neither the
    /// hierarchy, an element's rectangle or transform, nor the screen changed since the last layout.
    void Layout(int width, int height);
    /// Number of times the layout was really computed (for tests and benchmarks).
    uint64_t layoutCount() const { return layoutCount_; }
    /// Topmost graphic accepting touches under a screen point, or nullptr (after Layout).
    Graphic* Raycast(const Vec2& screen);

    /// The canvas's sortingOrder.
    int overlayOrder() const override { return sortingOrder; }
    /// Lays the canvas out for the frame and draws its graphics in hierarchy order.
    void DrawOverlay(RenderContext& context) override;

private:
    struct Node {
        Affine2 toScreen;
        Vec2 lo, hi;
        bool clipped = false;
        Vec2 clipMin, clipMax;  // screen pixels
    };
    /// One laid-out object under the canvas, in drawing order (parents before their children).
    struct Entry {
        Object* object;
        RectTransform* rect;  // nullptr: the object takes its parent's rectangle
        int parent;           // index of the parent's entry, -1 under the canvas itself
        bool scrolls;         // an active scroll view: what is under it is clipped to it
        uint32_t firstGraphic, graphicCount;
        // What the last layout was made from, to tell when it must be made again.
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        uint32_t transformVersion;
        Node node;
    };
    Node Root(int width, int height);
    /// Gathers the entries from the hierarchy (when its shape changed).
    void Collect(Object& o, int parent);
    /// True when an element's rectangle, transform or the screen changed since the last layout.
    bool Changed(int width, int height) const;
    /// Clips drawing to the node's scroll view (none when it is in none); `clip` holds the rectangle.
    static void SetClip(RenderContext& context, const Node& node, ClipRect& clip);
    static void DrawFocusRing(RenderContext& context, const Node& node, const Color& color);
    float scale_ = 1;
    Vec2 size_{1280, 720};
    int width_ = 0, height_ = 0;
    // The layout cache: valid while the world's structure version and every input above are unchanged.
    // Canvases come and go with screens and fades: the lists reuse kept blocks.
    std::vector<Entry, Recycled<Entry>> entries_;
    std::vector<Graphic*, Recycled<Graphic*>> graphics_;
    uint64_t structureVersion_ = ~uint64_t(0);
    Vec2 laidReference_{0, 0};
    ScreenMatchMode laidMode_ = ScreenMatchMode::Expand;
    float laidMatch_ = -1;
    bool laidOut_ = false;
    uint64_t layoutCount_ = 0;
};

}  // namespace engine

template <> struct engine::EnumNames<engine::Canvas::ScreenMatchMode> {
    static constexpr const char* names[] = {"MatchWidthOrHeight", "Expand"};
};
