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
// InputModule; IsTouchOverUi tells which ones started on UI. Stand-in touches of keys and gamepads
// (Touch::pointer false) point at nothing and never reach a control.
//
// Keys and gamepads (InputModule actions) act in the topmost focus scope (FocusScope.h): the four
// directions move the focus to the nearest control that way (a control in a scroll view is scrolled
// into sight; with none that way a scroll view around the focus turns a page), Submit presses the
// focused control, Cancel / Pause / Restart run the scope's bindings, and PagePrevious / PageNext turn
// the scope's scroll view. The focus ring is drawn by the focused control's canvas while the last input
// came from keys or a gamepad.

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderContext.h"

namespace engine {

class Canvas;
class FocusScope;
class Graphic;
class InputModule;
class PointerTarget;
class ScrollView;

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

    /// The control keys act on (a Button or Switch), or nullptr.
    Component* focused() const { return focus_.Get(); }
    /// The object of the focus scope keys act in (a FocusScope's, or a canvas's), or nullptr.
    Object* focusScope() const { return scopeObject_.Get(); }
    /// Moves the focus to `control` (a focusable control of the open scope; otherwise the next frame
    /// picks the scope's first one), without scrolling.
    void Select(Component* control);
    /// True while the focus ring shows.
    bool focusVisible() const { return focusVisible_ && focus_; }
    /// Colour of the focus ring.
    Color focusColor{1, 0.95f, 0.35f, 1};
    /// Unscaled seconds after a scope opens before Submit presses anything: Space and gamepad A also
    /// boost, and a boost tapped as the finish screen opens must not restart the level.
    float submitDelay = 0.25f;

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
    void Touches(InputModule& input);
    void FindScope(uint64_t structureVersion, float now);
    void GatherScopes(uint64_t structureVersion);
    void CollectScopes(Object& o, int scope);
    void Keys(const InputModule& input, float now);
    void Move(Vec2 direction);
    std::vector<Canvas*> canvases_;
    std::vector<Press> presses_;

    // Focus: the scopes of every canvas and their controls, gathered when the hierarchy changes.
    struct Scope {
        Object* object;
        FocusScope* scope;  // nullptr for a canvas without one
        ScrollView* scrollView;
        bool hasControls;  // one of its controls takes the focus now (worked out each frame)
    };
    struct Control {
        Component* component;
        PointerTarget* target;
        int scope;  // index among its canvas's scopes
    };
    struct Gathered {
        Canvas* canvas;
        size_t firstScope, scopeCount, firstControl, controlCount;
    };
    std::vector<Gathered> gathered_;
    std::vector<Scope> allScopes_;
    std::vector<Control> allControls_;
    uint64_t gatheredVersion_ = ~uint64_t(0);
    std::vector<Control> controls_;  // the open scope's controls that take the focus
    Ref<Object> scopeObject_;
    Ref<FocusScope> scope_;
    Ref<ScrollView> scopeScrollView_;
    Ref<Component> focus_;
    bool focusVisible_ = false;
    float scopeOpenedAt_ = 0;
};

}  // namespace engine
