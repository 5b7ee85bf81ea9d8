#pragma once
// The level editor in the game: it lives beside the engine (outliving the scene loads of its rides),
// shows the level being edited frozen, with its tracks' points, its objects and a panel, takes the
// keyboard and mouse, and rides the level as the real game from the start or from the cursor.
//
//   mouse: click selects the nearest point or object, drag moves it
//   arrows pan, Q / E zoom, G snaps to a 0.5 grid, T starts a track at the cursor, I inserts a point
//   after the selected one at the cursor, Delete deletes the selected point (or object), Y cycles the
//   selected track's style, Tab / P choose and place a palette template at the cursor, R rotates the
//   selected object by 15 degrees, , / . choose a field of it, [ / ] lower and raise a number (Space
//   toggles a flag), M adds a second to both medal times (Shift: takes one off), Ctrl+Z / Ctrl+Y undo
//   and redo, Ctrl+S saves, C checks, Return rides from the start (Shift: from the cursor), Escape
//   comes back from a ride (and, while editing, leaves the editor).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/DataLoader.h"
#include "engine/render/CameraView.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/store/KeyValueStore.h"
#include "game/editor/LevelDocument.h"
#include "game/editor/PlayerLevels.h"
#include "game/levels/LevelChecks.h"

namespace engine {
class RenderModule;
}

namespace game {

/// What the editor acts on in one frame (from the window, or from a test).
struct EditorInput {
    std::vector<std::string> pressed;  // key names that went down this frame
    bool shift = false, ctrl = false;
    engine::Vec2 pointer{0, 0};  // window pixels
    bool pointerHeld = false;
};

class LevelEditor final : public engine::ScreenOverlay {
public:
    /// Opens `nameOrPath` from the player's levels (a copy of the build's level of that name when the
    /// player has none, or a new level). Throws engine::DataError when the file cannot be read as a
    /// level (nothing is opened then, so nothing is written over it) and EditError for a refused path.
    /// The engine's scene source must be the game's DataLoader and it must have a render module.
    LevelEditor(engine::Engine& engine, PlayerLevels levels, const std::string& nameOrPath);
    ~LevelEditor() override;

    /// Acts on one frame's input.
    void Handle(const EditorInput& input);
    /// Reads the window's keys and mouse and acts on them; call once before each frame.
    void Poll();
    int overlayOrder() const override { return 1 << 19; }
    void DrawOverlay(engine::RenderContext& context) override;

    /// Saves to the player's folder, marking the level with its problems. False (and a message) when
    /// it cannot be written.
    bool Save();
    /// Runs the level checks; the first problem's object is selected.
    const std::vector<LevelProblem>& Check();
    void Ride(std::optional<engine::Vec2> from);
    /// Back to editing, where the ride began.
    void StopRide();

    bool riding() const { return riding_; }
    /// Escape while editing (not riding): the one who opened the editor closes it.
    bool closeRequested() const { return closeRequested_; }
    const LevelDocument& level() const { return level_; }
    LevelDocument& level() { return level_; }
    const std::string& message() const { return message_; }
    const std::string& name() const { return name_; }

private:
    void ShowFrozen();
    void AimCamera();
    void DropRideStore();
    void Rebuild();
    engine::Vec2 ToWorld(engine::Vec2 screen) const;
    engine::Vec2 ToScreen(engine::Vec2 world) const;
    engine::Vec2 Snapped(engine::Vec2 p) const;
    void Pick(engine::Vec2 screen);
    void Do(const std::function<void()>& command);
    void StepField(int direction);
    void AdjustField(float direction, bool toggle);
    std::vector<std::pair<std::string, std::string>> FieldsOfSelection() const;  // (component, field)

    engine::Engine& engine_;
    engine::DataLoader& loader_;
    engine::RenderModule& render_;
    PlayerLevels levels_;
    std::string name_;
    LevelDocument level_;
    std::vector<std::string> palette_, styles_;
    size_t paletteIndex_ = 0;
    std::optional<size_t> selected_, point_;
    size_t field_ = 0;
    bool dragging_ = false;
    engine::Vec2 dragAt_{0, 0};
    engine::CameraView view_;
    engine::Vec2 center_{20, 2};
    float zoom_ = 9;
    bool snap_ = true;
    bool riding_ = false;
    engine::Vec2 cursor_{0, 0};
    std::vector<LevelProblem> problems_;
    std::string message_;
    std::vector<std::string> held_;
    std::unique_ptr<engine::KeyValueStore> rideStore_;
    engine::KeyValueStore* realStore_ = nullptr;
    bool rideFromStart_ = false;
    bool closeRequested_ = false;
};

}  // namespace game
