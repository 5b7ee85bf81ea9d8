/*
 * Turns a frame's touches and key presses into calls on UI controls. OnFrameStart runs the steps
 * in a fixed order: canvases are sorted and laid out, touches are hit-tested against that layout,
 * the scope for keys is chosen, and only then are keys applied. A touch that lands on a graphic
 * stays in presses_ until it ends, which ties its later phases to the control first hit. Keys work
 * from controls_ and focus_, which FindScope brings up to date from lists gathered per canvas.
 * Both halves rely on canvases_ being sorted, with equal orders side by side.
 */
#include "engine/ui/UiModule.h"

#include <algorithm>

#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace engine {

void UiModule::AddCanvas(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiModule::RemoveCanvas(Canvas& c) { std::erase(canvases_, &c); }

PointerTarget* UiModule::AsTarget(const Ref<Component>& c) { return c ? ComponentCast<PointerTarget>(c.Get()) : nullptr; }

// Also true for a touch that landed on a plain graphic, since Touches records a press without a
// target for it.
bool UiModule::IsTouchOverUi(int fingerId) const {
    return std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == fingerId; });
}

void UiModule::SortCanvases() {
    // Highest sorting order first; equal orders keep their registration order. Insertion sort: stable,
    // allocation-free, and there are only a few canvases.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder < canvases_[j]->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
}

Graphic* UiModule::Raycast(const Vec2& screen) {
    for (size_t i = 0; i < canvases_.size(); ++i) {
        // Among equal orders the one added later is drawn later, so look at it first.
        size_t j = i;
        while (j + 1 < canvases_.size() && canvases_[j + 1]->sortingOrder == canvases_[i]->sortingOrder) ++j;
        // Walks the run of equal orders from j back to i. The unsigned index is tested before it
        // is lowered, so the loop also ends correctly at i = 0. With orders 5, 5, 0 the canvases
        // are tried as 1, 0, 2.
        for (size_t k = j + 1; k-- > i;)
            if (Graphic* g = canvases_[k]->Raycast(screen)) return g;
        i = j;
    }
    return nullptr;
}

void UiModule::OnFrameStart(Engine& engine) {
    auto* input = engine.GetModule<InputModule>();
    if (!input) return;
    int w = input->screenWidth(), h = input->screenHeight();
    if (auto* render = engine.GetModule<RenderModule>(); render && render->display()) {
        w = render->screenWidth();
        h = render->screenHeight();
    }
    SortCanvases();
    for (Canvas* c : canvases_) c->Layout(w, h);
    Touches(*input);
    // The version is read after the touches ran, so hierarchy changes made by their handlers count
    // before keys act in this frame.
    FindScope(engine.structureVersion(), engine.time.unscaledTime);
    Keys(*input, engine.time.unscaledTime);
}

void UiModule::Touches(InputModule& input) {
    for (const Touch& t : input.allTouches()) {
        if (!t.pointer) continue;
        auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            if (press != presses_.end()) continue;
            Graphic* hit = Raycast(t.position);
            // A touch that misses the UI leaves no press, so its later phases are skipped below
            // even if it slides onto a control.
            if (!hit) continue;
            Press p{t.fingerId, {}, {}, t.position, t.position, hit->canvas() ? hit->canvas()->scaleFactor() : 1.0f, false};
            // The nearest control at or above the hit graphic takes the press; the nearest one that
            // wants drags takes a drag.
            for (Object* o = &hit->object(); o; o = o->parent()) {
                // For a button inside a scroll view this gives target = button and dragTarget =
                // scroll view. A control that wants drags itself takes both roles when it is the
                // first one met.
                for (auto& c : o->components()) {
                    auto* target = ComponentCast<PointerTarget>(c.get());
                    if (!target || !c->isActiveAndEnabled()) continue;
                    if (!p.target) p.target = c.get();
                    if (!p.dragTarget && target->WantsDrag()) p.dragTarget = c.get();
                }
                if (p.target && p.dragTarget) break;
            }
            // No target means no drag target either, because a component that wants drags would
            // have become the target first.
            if (!p.target) {
                // A plain graphic still swallows the touch for UI purposes.
                presses_.push_back(p);
                continue;
            }
            // Stored before the handler runs, so IsTouchOverUi already answers true inside
            // OnPointerDown.
            presses_.push_back(p);
            PointerEvent e{t.fingerId, t.position, Vec2(0), t.position, true, p.scale};
            AsTarget(p.target)->OnPointerDown(e);
            continue;
        }
        if (press == presses_.end()) continue;
        PointerEvent e{t.fingerId, t.position, t.position - press->last, press->start, false, press->scale};
        press->last = t.position;
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
            // With the default threshold of 12, a touch from (100, 100) to (100, 110) is still a
            // press and one to (100, 113) starts a drag. dragging is not reset, so moving back to
            // the start does not make it a press again.
            if (!press->dragging && press->dragTarget && glm::length(t.position - press->start) > dragThreshold) {
                press->dragging = true;
                // The pressed control has to let go here, as no OnPointerUp will follow for it. A
                // component in both roles is not cancelled and simply gets the drag.
                if (press->target != press->dragTarget)
                    if (PointerTarget* pt = AsTarget(press->target)) pt->OnPointerCancel();
                if (PointerTarget* d = AsTarget(press->dragTarget)) {
                    PointerEvent begin = e;
                    // The first delta covers the whole way from the start, not just this frame's
                    // step, so the travel spent reaching the threshold is not lost to the drag.
                    begin.delta = t.position - press->start;
                    d->OnBeginDrag(begin);
                    d->OnDrag(begin);
                }
            } else if (press->dragging) {
                if (PointerTarget* d = AsTarget(press->dragTarget)) d->OnDrag(e);
            }
            continue;
        }
        // Ended or cancelled.
        if (press->dragging) {
            if (PointerTarget* d = AsTarget(press->dragTarget)) d->OnEndDrag(e);
        } else if (PointerTarget* pt = AsTarget(press->target)) {
            if (t.phase == TouchPhase::Canceled) {
                pt->OnPointerCancel();
            } else {
                // Still over the control when its graphic (or one of its children's) is under the touch.
                Graphic* over = Raycast(t.position);
                Object* targetObject = &press->target->object();
                bool inside = false;
                // Climbs from the graphic now under the touch, so a child image of a button counts
                // as the button. With nothing under the touch, inside stays false.
                for (Object* o = over ? &over->object() : nullptr; o && !inside; o = o->parent()) inside = o == targetObject;
                e.inside = inside;
                pt->OnPointerUp(e);
            }
        }
        presses_.erase(press);
    }
}

// --- Keys and gamepads ---------------------------------------------------------------------------

void UiModule::Select(Component* control) {
    focus_ = control;
}

// Walks depth-first below o. scope counts from the canvas's own first scope, not from the start of
// allScopes_, and controls get the index of the nearest enabled FocusScope at or above them. With
// firstScope 4 and seven scopes after the push, at = 7 - 4 - 1 = 2.
void UiModule::CollectScopes(Object& o, int scope) {
    for (Object* child : o.children()) {
        if (!child->activeInHierarchy() || child->Get<Canvas>()) continue;  // a nested canvas is its own
        int at = scope;
        if (FocusScope* fs = child->Get<FocusScope>(); fs && fs->isActiveAndEnabled()) {
            allScopes_.push_back({child, fs, nullptr, false});
            at = static_cast<int>(allScopes_.size() - gathered_.back().firstScope) - 1;
        }
        // This reference holds only until the recursive call below, whose push_back may move
        // allScopes_.
        Scope& into = allScopes_[gathered_.back().firstScope + static_cast<size_t>(at)];
        for (auto& c : child->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* sv = ComponentCast<ScrollView>(c.get()); sv && !into.scrollView) into.scrollView = sv;
            // Every control is kept: whether it takes the focus (a button's interactable) may change
            // from frame to frame without the hierarchy changing.
            if (auto* target = ComponentCast<PointerTarget>(c.get())) allControls_.push_back({c.get(), target, at});
        }
        CollectScopes(*child, at);
    }
}

void UiModule::GatherScopes(uint64_t version) {
    gathered_.clear();
    allScopes_.clear();
    allControls_.clear();
    for (Canvas* c : canvases_) {
        gathered_.push_back({c, allScopes_.size(), 0, allControls_.size(), 0});
        FocusScope* own = c->Get<FocusScope>();
        // Index 0 stands for the canvas itself, even without a FocusScope, so controls outside any
        // inner scope have one to belong to.
        allScopes_.push_back({&c->object(), own && own->isActiveAndEnabled() ? own : nullptr, nullptr, false});
        CollectScopes(c->object(), 0);
        gathered_.back().scopeCount = allScopes_.size() - gathered_.back().firstScope;
        gathered_.back().controlCount = allControls_.size() - gathered_.back().firstControl;
    }
    gatheredVersion_ = version;
}

// Picks the scope keys act in, then settles the focus inside it. The count test also catches a
// canvas added or removed while the version stayed the same.
void UiModule::FindScope(uint64_t version, float now) {
    // The scopes and controls under each canvas are gathered again only when the hierarchy changed.
    if (version != gatheredVersion_ || gathered_.size() != canvases_.size()) GatherScopes(version);
    Object* found = nullptr;
    FocusScope* foundScope = nullptr;
    ScrollView* foundView = nullptr;
    const Gathered* foundIn = nullptr;
    int foundIndex = -1;
    // Canvases are sorted topmost first; among equal orders the one added later is on top.
    for (size_t i = 0; i < canvases_.size() && !found; ++i) {
        size_t j = i;
        while (j + 1 < canvases_.size() && canvases_[j + 1]->sortingOrder == canvases_[i]->sortingOrder) ++j;
        for (size_t k = j + 1; k-- > i && !found;) {
            auto g = std::find_if(gathered_.begin(), gathered_.end(), [&](const Gathered& x) { return x.canvas == canvases_[k]; });
            if (g == gathered_.end()) continue;
            Scope* scopes = allScopes_.data() + g->firstScope;
            for (size_t s = 0; s < g->scopeCount; ++s) scopes[s].hasControls = false;
            for (size_t n = 0; n < g->controlCount; ++n) {
                const Control& c = allControls_[g->firstControl + n];
                if (c.target->Focusable()) scopes[c.scope].hasControls = true;
            }
            // The last scope in hierarchy order is drawn on top.
            for (size_t s = g->scopeCount; s-- > 0;) {
                // A FocusScope holds the keys even with no focusable control, which keeps them
                // from the screens beneath. A canvas without one is passed over unless it has such
                // a control.
                if (!scopes[s].scope && !scopes[s].hasControls) continue;
                found = scopes[s].object;
                foundScope = scopes[s].scope;
                foundView = scopes[s].scrollView;
                foundIndex = static_cast<int>(s);
                foundIn = &*g;
                break;
            }
        }
        i = j;
    }
    // The chosen scope's controls that take the focus now.
    controls_.clear();
    if (foundIn)
        for (size_t n = 0; n < foundIn->controlCount; ++n) {
            const Control& c = allControls_[foundIn->firstControl + n];
            if (c.scope == foundIndex && c.target->Focusable()) controls_.push_back(c);
        }

    const bool changed = scopeObject_.Get() != found;
    if (changed) scopeOpenedAt_ = now;
    scopeObject_ = found;
    scope_ = foundScope;
    scopeScrollView_ = foundView;
    const bool navigates = found && (!foundScope || foundScope->navigation);
    // Only the focus goes: scope_ stays set, so Cancel, Pause and Restart can still run its
    // bindings.
    if (!navigates) {
        focus_ = nullptr;
        return;
    }
    const bool stillThere = focus_ && std::any_of(controls_.begin(), controls_.end(), [&](const Control& c) { return c.component == focus_.Get(); });
    if (!changed && stillThere) return;
    // A scope that opens (or loses its focused control) starts at its first choice.
    focus_ = nullptr;
    if (foundScope && foundScope->firstSelected)
        for (const Control& c : controls_)
            if (&c.component->object() == foundScope->firstSelected.Get()) focus_ = c.component;
    if (!focus_ && !controls_.empty()) focus_ = controls_.front().component;
}

namespace {
Vec2 CentreOf(const Component& c) {
    const RectTransform* rt = c.object().Get<RectTransform>();
    if (!rt) return Vec2(0);
    Vec2 lo, hi;
    rt->ScreenRect(lo, hi);
    return (lo + hi) * 0.5f;
}
}  // namespace

void UiModule::Move(Vec2 direction) {
    Component* from = focus_.Get();
    if (!from) return;
    const Vec2 p = CentreOf(*from);
    Component* best = nullptr;
    float bestScore = 0;
    for (const Control& c : controls_) {
        if (c.component == from) continue;
        const Vec2 d = CentreOf(*c.component) - p;
        // along is the distance ahead and across the distance to the side. For a move right, d =
        // (30, 10) gives along 30, across 10 and score 50, so a control at (45, 0) with score 45
        // wins although it is farther away. d = (10, 25) falls outside the cone, as 25 > 20.
        const float along = d.x * direction.x + d.y * direction.y;
        const float across = std::abs(d.x * direction.y - d.y * direction.x);
        // Within a cone of about 63 degrees either side, the nearest, straight ahead counting most.
        if (along <= 0.5f || across > 2 * along) continue;
        const float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = c.component;
            bestScore = score;
        }
    }
    ScrollView* view = from->object().GetInParent<ScrollView>();
    if (!best) {
        // Nothing that way: a scroll view around the focus turns a page instead.
        if (view && direction.y == 0) view->Page(direction.x > 0 ? 1 : -1);
        return;
    }
    focus_ = best;
    if (ScrollView* to = best->object().GetInParent<ScrollView>())
        if (const RectTransform* rt = best->object().Get<RectTransform>()) to->ScrollToShow(*rt);
}

void UiModule::Keys(const InputModule& input, float now) {
    focusVisible_ = input.usingKeys();
    FocusScope* scope = scope_.Get();
    auto pressed = [&](InputAction a) { return input.WasPressed(a) > 0; };
    if (focus_) {
        for (int i = 0; i < input.WasPressed(InputAction::Up); ++i) Move(Vec2(0, -1));
        for (int i = 0; i < input.WasPressed(InputAction::Down); ++i) Move(Vec2(0, 1));
        for (int i = 0; i < input.WasPressed(InputAction::Left); ++i) Move(Vec2(-1, 0));
        for (int i = 0; i < input.WasPressed(InputAction::Right); ++i) Move(Vec2(1, 0));
    }
    // Looked up after the moves, as they may have carried the focus into another scroll view. The
    // scope's own view serves when the focus has none around it.
    ScrollView* view = focus_ ? focus_->object().GetInParent<ScrollView>() : nullptr;
    if (!view) view = scopeScrollView_.Get();
    if (view) {
        for (int i = 0; i < input.WasPressed(InputAction::PagePrevious); ++i) view->Page(-1);
        for (int i = 0; i < input.WasPressed(InputAction::PageNext); ++i) view->Page(1);
    }
    // One of these at most: each may close the scope or leave the scene.
    if (pressed(InputAction::Submit) && focus_ && now >= scopeOpenedAt_ + submitDelay) {
        if (auto* target = ComponentCast<PointerTarget>(focus_.Get())) target->OnSubmit();
    } else if (pressed(InputAction::Cancel) && scope) {
        scope->Run(scope->onCancel);
    } else if (pressed(InputAction::Pause) && scope) {
        scope->Run(scope->onPause);
    } else if (pressed(InputAction::Restart) && scope) {
        scope->Run(scope->onRestart);
    }
}

}  // namespace engine
