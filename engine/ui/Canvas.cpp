/*
 * Lays a tree of UI objects out in canvas units, then draws, clips and hit-tests it in screen
 * pixels. Collect flattens the active hierarchy into entries_, parents ahead of children, and
 * Layout walks that list once to give each entry a node: a local rectangle, a map to the screen
 * and a clip. DrawOverlay and Raycast both call Layout before reading the nodes, so drawing and
 * touch share one result. The inputs of the last layout are kept beside it, and Changed compares
 * them to skip the work.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/render/ShapeDrawer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiModule.h"

namespace engine {

void Canvas::Describe(Schema<Canvas>& s) {
    s.Field("referenceResolution", &Canvas::referenceResolution);
    s.Field("screenMatchMode", &Canvas::screenMatchMode);
    s.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    s.Field("sortingOrder", &Canvas::sortingOrder);
    s.Field("readyPopInSizes", &Canvas::readyPopInSizes);
}

// Either module may be absent; the canvas then skips that registration, and OnDisable mirrors the
// same checks.
void Canvas::OnEnable() {
    if (auto* r = engine().GetModule<RenderModule>()) r->AddOverlay(*this);
    if (auto* u = engine().GetModule<UiModule>()) u->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (auto* r = engine().GetModule<RenderModule>()) r->RemoveOverlay(*this);
    if (auto* u = engine().GetModule<UiModule>()) u->RemoveCanvas(*this);
}

float Canvas::ScaleFor(const Vec2& reference, float match, int width, int height) {
    const float rw = std::max(1.0f, reference.x), rh = std::max(1.0f, reference.y);
    // Blending logarithms makes opposite ratios cancel: twice the reference width and half its
    // height give 1 and -1, so a match of 0.5 yields 0 and a scale of 1, where a plain average
    // would give 1.25. The floors of 1 keep zero sizes out of the division and the log.
    const float lw = std::log2(std::max(1, width) / rw), lh = std::log2(std::max(1, height) / rh);
    const float m = std::clamp(match, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

float Canvas::ScaleFor(const Vec2& reference, ScreenMatchMode mode, float match, int width, int height) {
    if (mode == ScreenMatchMode::MatchWidthOrHeight) return ScaleFor(reference, match, width, height);
    // Match 0 and 1 give the pure width and height ratios. For a 1280x720 reference on a 1024x768
    // screen they are 0.8 and about 1.07; taking 0.8 makes the canvas 1280x960 units.
    return std::min(ScaleFor(reference, 0.0f, width, height), ScaleFor(reference, 1.0f, width, height));
}

Canvas::Node Canvas::Root(int width, int height) {
    width_ = width;
    height_ = height;
    scale_ = ScaleFor(referenceResolution, screenMatchMode, matchWidthOrHeight, width, height);
    size_ = Vec2(static_cast<float>(width), static_cast<float>(height)) / scale_;
    Node n;
    // Canvas y runs up from the bottom left while screen y runs down, hence the origin at the
    // screen's height and the negative y axis. At scale 0.8 on 1024x768, canvas point (640, 480)
    // lands on pixel (512, 384).
    n.toScreen = {Vec2(0, static_cast<float>(height)), Vec2(scale_, 0), Vec2(0, -scale_)};
    n.lo = Vec2(0);
    n.hi = size_;
    return n;
}

void Canvas::Collect(Object& o, int parent) {
    for (Object* child : o.children()) {
        if (!child->activeInHierarchy()) continue;
        if (child->Get<Canvas>()) continue;  // a nested canvas draws itself
        Entry e{};
        e.object = child;
        e.rect = child->Get<RectTransform>();
        e.parent = parent;
        ScrollView* sv = child->Get<ScrollView>();
        e.scrolls = sv && sv->isActiveAndEnabled();
        // An object's graphics form one unbroken run in graphics_, because they are all added
        // before the recursion adds those of its children. Disabled ones are gathered too and
        // skipped when drawing or hit-testing.
        e.firstGraphic = static_cast<uint32_t>(graphics_.size());
        for (auto& c : child->components())
            if (auto* g = ComponentCast<Graphic>(c.get()); g && c->IsAlive()) graphics_.push_back(g);
        e.graphicCount = static_cast<uint32_t>(graphics_.size()) - e.firstGraphic;
        entries_.push_back(e);
        // Children get the parent's index, not its address, since entries_ may reallocate as it
        // grows.
        Collect(*child, static_cast<int>(entries_.size()) - 1);
    }
}

void Canvas::WarmStorage() {
    // What Collect gathers once the copy is live: its active objects (a copy never live is not
    // active in the hierarchy yet, so each object's own flag stands for it) and their graphics.
    size_t entries = 0, graphics = 0;
    // The lambda takes itself as an argument so that it can recurse.
    auto count = [&](auto& self, const Object& o) -> void {
        for (const Object* child : o.children()) {
            if (!child->activeSelf() || child->Get<Canvas>()) continue;
            ++entries;
            for (const auto& c : child->components()) graphics += ComponentCast<Graphic>(c.get()) != nullptr;
            self(self, *child);
        }
    };
    count(count, object());
    entries_.reserve(entries);
    graphics_.reserve(graphics);
}

bool Canvas::Changed(int width, int height) const {
    if (!laidOut_ || width != width_ || height != height_ || referenceResolution != laidReference_ || screenMatchMode != laidMode_ ||
        matchWidthOrHeight != laidMatch_)
        return true;
    for (const Entry& e : entries_) {
        const RectTransform* rt = e.rect;
        // Without a rectangle the entry just repeats its parent's node, so it has no inputs of its
        // own to compare.
        if (!rt) continue;
        if (rt->anchorMin != e.anchorMin || rt->anchorMax != e.anchorMax || rt->pivot != e.pivot || rt->sizeDelta != e.sizeDelta ||
            rt->anchoredPosition != e.anchoredPosition || e.object->transform().version() != e.transformVersion)
            return true;
    }
    return false;
}

void Canvas::Layout(int width, int height) {
    if (structureVersion_ != engine().structureVersion()) {
        entries_.clear();
        graphics_.clear();
        Collect(object(), -1);
        structureVersion_ = engine().structureVersion();
        // Fresh entries hold no recorded inputs yet, so the layout must run whatever Changed would
        // find in them.
        laidOut_ = false;
    }
    if (!Changed(width, height)) return;
    ++layoutCount_;
    const Node root = Root(width, height);
    laidReference_ = referenceResolution;
    laidMode_ = screenMatchMode;
    laidMatch_ = matchWidthOrHeight;
    laidOut_ = true;
    for (Entry& e : entries_) {
        const Node& parent = e.parent < 0 ? root : entries_[static_cast<size_t>(e.parent)].node;
        // Starting from the parent's node passes its clip down, and its rectangle and map too when
        // the object has no RectTransform. The parent's node is already final because parents come
        // first in the list.
        Node n = parent;
        if (RectTransform* rt = e.rect) {
            e.anchorMin = rt->anchorMin;
            e.anchorMax = rt->anchorMax;
            e.pivot = rt->pivot;
            e.sizeDelta = rt->sizeDelta;
            e.anchoredPosition = rt->anchoredPosition;
            const Transform& t = e.object->transform();
            e.transformVersion = t.version();
            const auto place = RectTransform::Place(parent.lo, parent.hi, rt->anchorMin, rt->anchorMax, rt->pivot, rt->sizeDelta,
                                                    rt->anchoredPosition);
            const Vec2 pivotPoint = place.pivotPoint + Vec2(t.localPosition());
            const Vec2 size = place.max - place.min;
            // The rectangle is stored relative to its pivot, which is the local origin. A 200x100
            // element with pivot (0.5, 0.5) runs from (-100, -50) to (100, 50).
            n.lo = -rt->pivot * size;
            n.hi = n.lo + size;
            // Local scale and z rotation act around the pivot.
            const Vec3 ex = t.localRotation() * Vec3(t.localScale().x, 0, 0);
            const Vec3 ey = t.localRotation() * Vec3(0, t.localScale().y, 0);
            const Affine2& p = parent.toScreen;
            n.toScreen.origin = p(pivotPoint);
            // Each local axis, already scaled and rotated, is carried through the parent's axes,
            // so scale and rotation accumulate down the tree.
            n.toScreen.ax = p.ax * ex.x + p.ay * ex.y;
            n.toScreen.ay = p.ax * ey.x + p.ay * ey.y;
            rt->SetLayout(n.lo, n.hi, n.toScreen);
        }
        if (e.scrolls) {
            // A scroll view shows its content only inside its own rectangle.
            Vec2 a(1e30f), b(-1e30f);
            for (float x : {n.lo.x, n.hi.x})
                for (float y : {n.lo.y, n.hi.y}) {
                    // All four corners are mapped because y flips and a rotation can turn the
                    // rectangle; the clip is the upright box around them.
                    Vec2 s = n.toScreen({x, y});
                    a = glm::min(a, s);
                    b = glm::max(b, s);
                }
            // A scroll view inside another one shows only where both clips overlap.
            if (n.clipped) {
                a = glm::max(a, n.clipMin);
                b = glm::min(b, n.clipMax);
            }
            n.clipped = true;
            n.clipMin = a;
            // When the two clips do not overlap, this gives an empty rectangle instead of one with
            // a negative size.
            n.clipMax = glm::max(a, b);
        }
        e.node = n;
    }
}

Graphic* Canvas::Raycast(const Vec2& screen) {
    Graphic* hit = nullptr;
    // Uses the screen size of the last layout, or 1280x720 when there has been none.
    Layout(width_ > 0 ? width_ : 1280, height_ > 0 ? height_ : 720);
    for (const Entry& e : entries_) {
        const Node& n = e.node;
        if (n.clipped && (screen.x < n.clipMin.x || screen.y < n.clipMin.y || screen.x > n.clipMax.x || screen.y > n.clipMax.y)) continue;
        for (uint32_t i = 0; i < e.graphicCount; ++i) {
            Graphic* g = graphics_[e.firstGraphic + i];
            if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
            // Inverse of the node's map.
            const Affine2& f = n.toScreen;
            const Vec2 d = screen - f.origin;
            const float det = f.ax.x * f.ay.y - f.ay.x * f.ax.y;
            // A graphic scaled to nothing has no inverse map and cannot be hit.
            if (std::abs(det) < 1e-12f) continue;
            const float x = (d.x * f.ay.y - f.ay.x * d.y) / det, y = (f.ax.x * d.y - d.x * f.ax.y) / det;
            // The search goes on after a hit: later graphics draw on top, so the last match is the
            // topmost.
            if (x >= n.lo.x && x <= n.hi.x && y >= n.lo.y && y <= n.hi.y) hit = g;
        }
    }
    return hit;
}

void Canvas::DrawOverlay(RenderContext& ctx) {
    Layout(ctx.list.width(), ctx.list.height());
    ClipRect clip;
    // The focus ring goes over everything else of the canvas, around the focused control.
    UiModule* ui = engine().GetModule<UiModule>();
    const Object* focused = ui && ui->focusVisible() ? &ui->focused()->object() : nullptr;
    const Node* ring = nullptr;
    for (const Entry& e : entries_) {
        // The ring's node is only remembered here, since drawing it now would let later entries
        // cover it.
        if (e.object == focused) ring = &e.node;
        SetClip(ctx, e.node, clip);
        for (uint32_t i = 0; i < e.graphicCount; ++i) {
            Graphic* g = graphics_[e.firstGraphic + i];
            if (g->isActiveAndEnabled()) g->DrawUi(ctx, e.node.toScreen, e.node.lo, e.node.hi, scale_);
        }
    }
    // Clears the last entry's clip so that it does not cut whatever is drawn next.
    ctx.list.SetClip(nullptr);
    if (ring) DrawFocusRing(ctx, *ring, ui->focusColor);
}

void Canvas::SetClip(RenderContext& ctx, const Node& n, ClipRect& clip) {
    if (!n.clipped) {
        ctx.list.SetClip(nullptr);
        return;
    }
    // Rounds outwards so that partly covered edge pixels stay visible: 10.4 to 20.2 becomes x 10
    // with width 11.
    clip.x = static_cast<int>(std::floor(n.clipMin.x));
    clip.y = static_cast<int>(std::floor(n.clipMin.y));
    clip.w = static_cast<int>(std::ceil(n.clipMax.x)) - clip.x;
    clip.h = static_cast<int>(std::ceil(n.clipMax.y)) - clip.y;
    ctx.list.SetClip(&clip);
}

void Canvas::DrawFocusRing(RenderContext& ctx, const Node& n, const Color& color) {
    ClipRect clip;
    SetClip(ctx, n, clip);
    // Four bars across the control's edge (mostly outside it), in canvas units, so a scroll view's edge
    // right below a row of controls does not cut the ring off.
    constexpr float outside = 4, width = 7;
    // Growing the rectangle by 4 with bars 7 thick puts 4 units outside the control and 3 inside.
    // The side bars stop short of the top and bottom ones, so no corner is blended twice with a
    // translucent colour.
    const Vec2 lo = n.lo - Vec2(outside), hi = n.hi + Vec2(outside);
    const Rgba8 c = Rgba8::From(color);
    const Vec2 bars[4][2] = {{lo, {hi.x, lo.y + width}},
                             {{lo.x, hi.y - width}, hi},
                             {{lo.x, lo.y + width}, {lo.x + width, hi.y - width}},
                             {{hi.x - width, lo.y + width}, {hi.x, hi.y - width}}};
    for (const auto& b : bars) ShapeDrawer::Rect(ctx.list, n.toScreen, b[0], b[1], nullptr, Vec2(0, 0), Vec2(1, 1), c, BlendMode::Alpha);
    ctx.list.SetClip(nullptr);
}

}  // namespace engine
