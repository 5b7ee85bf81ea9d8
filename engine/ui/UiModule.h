#pragma once
// Routes touches to UI controls. Add it after the InputModule (modules run in the order added):
//
//     engine.AddModule<InputModule>(...);
//     engine.AddModule<UiModule>();
//     engine.AddModule<RenderModule>(display.get());
//
// Each frame it lays out the canvases, then for every touch: a new touch goes to the control under it
// (topmost canvas first); moving farther than dragThreshold pixels turns it into a drag of the
// enclosing scroll view; a release on the control presses it. The game still sees every touch through
// InputModule; IsTouchOverUi tells which ones started on UI.

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class Canvas;
class Graphic;
class PointerTarget;

class UiModule : public Module {
public:
    /// Pixels a touch may move before a press becomes a drag.
    float dragThreshold = 12;

    /// Step 1, after the input module: lays out the canvases and delivers touch events.
    void OnFrameStart(Engine& engine) override;

    /// A canvas that takes touches (Canvas calls this while enabled).
    void AddCanvas(Canvas& c);
    /// Forgets a canvas.
    void RemoveCanvas(Canvas& c);
    /// Topmost graphic that accepts touches under a screen point, over all canvases.
    Graphic* Raycast(const Vec2& screen);
    /// True while the touch with this finger id is held on a UI element.
    bool IsTouchOverUi(int fingerId) const;

private:
    struct Press {
        int fingerId;
        Ref<Component> target;      // the control pressed (a PointerTarget)
        Ref<Component> dragTarget;  // the scroll view that would take a drag
        Vec2 start, last;
        float scale;
        bool dragging;
    };
    static PointerTarget* AsTarget(const Ref<Component>& c);
    void SortCanvases();
    std::vector<Canvas*> canvases_;
    std::vector<Press> presses_;
};

}  // namespace engine
