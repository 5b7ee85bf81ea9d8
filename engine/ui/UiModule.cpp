#include "engine/ui/UiModule.h"

#include <algorithm>

#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerTarget.h"

namespace engine {

void UiModule::AddCanvas(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiModule::RemoveCanvas(Canvas& c) { std::erase(canvases_, &c); }

PointerTarget* UiModule::AsTarget(const Ref<Component>& c) { return c ? dynamic_cast<PointerTarget*>(c.Get()) : nullptr; }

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

    for (const Touch& t : input->allTouches()) {
        auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            if (press != presses_.end()) continue;
            Graphic* hit = Raycast(t.position);
            if (!hit) continue;
            Press p{t.fingerId, {}, {}, t.position, t.position, hit->canvas() ? hit->canvas()->scaleFactor() : 1.0f, false};
            // The nearest control at or above the hit graphic takes the press; the nearest one that
            // wants drags takes a drag.
            for (Object* o = &hit->object(); o; o = o->parent()) {
                for (auto& c : o->components()) {
                    auto* target = dynamic_cast<PointerTarget*>(c.get());
                    if (!target || !c->isActiveAndEnabled()) continue;
                    if (!p.target) p.target = c.get();
                    if (!p.dragTarget && target->WantsDrag()) p.dragTarget = c.get();
                }
                if (p.target && p.dragTarget) break;
            }
            if (!p.target) {
                // A plain graphic still swallows the touch for UI purposes.
                presses_.push_back(p);
                continue;
            }
            presses_.push_back(p);
            PointerEvent e{t.fingerId, t.position, Vec2(0), t.position, true, p.scale};
            AsTarget(p.target)->OnPointerDown(e);
            continue;
        }
        if (press == presses_.end()) continue;
        PointerEvent e{t.fingerId, t.position, t.position - press->last, press->start, false, press->scale};
        press->last = t.position;
        if (t.phase == TouchPhase::Moved || t.phase == TouchPhase::Stationary) {
            if (!press->dragging && press->dragTarget && glm::length(t.position - press->start) > dragThreshold) {
                press->dragging = true;
                if (press->target != press->dragTarget)
                    if (PointerTarget* pt = AsTarget(press->target)) pt->OnPointerCancel();
                if (PointerTarget* d = AsTarget(press->dragTarget)) {
                    PointerEvent begin = e;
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
                for (Object* o = over ? &over->object() : nullptr; o && !inside; o = o->parent()) inside = o == targetObject;
                e.inside = inside;
                pt->OnPointerUp(e);
            }
        }
        presses_.erase(press);
    }
}

}  // namespace engine
