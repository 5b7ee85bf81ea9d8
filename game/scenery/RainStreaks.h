#pragma once
// Rain: a pool of straight streaks falling through a box that hangs under the camera, slanted by the wind.
// The streaks slide against the camera's travel by `drift` of it (0: glued to the screen, 1: fixed in
// the world), so near rain sweeps past faster than far rain, and they wrap around the box, so a few
// dozen cover a level of any length. Each streak falls at its own pace (0.75 to 1.25 times the speed)
// and is as much longer as it is faster. A streak is drawn as a short staircase of upright rectangles
// along its slant: the software path fills an upright rectangle as one block but a slanted quad a pixel
// row at a time. The streaks are placed by the component's own generator, seeded from data: the rain
// never draws from the engine's random numbers, so a run with rain replays exactly as one without.
//
// Data keys: count (60), area ([48, 28]: the box's width and height, centred on the object), fallSpeed
// (14 world units per second), wind (3, sideways speed, positive to the right), length (0.8), width
// (0.05), steps (3: rectangles a streak), drift ([0.6, 0.6]), seed (1), plus sortingOrder and color.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace game {

class RainStreaks : public engine::Renderer {
public:
    /// Number of streaks in the box.
    int count = 60;
    /// Width and height of the box the streaks wrap around in, world units, centred on the object.
    engine::Vec2 area{48, 28};
    /// Downward speed of a streak of average pace, world units per second.
    float fallSpeed = 14;
    /// Sideways speed (positive: blown to the right), world units per second; streaks lean along it.
    float wind = 3;
    /// Length of a streak of average pace, world units.
    float length = 0.8f;
    /// Thickness of a streak, world units.
    float width = 0.05f;
    /// Upright rectangles a streak is drawn with, along its slant (values below 1 count as 1).
    int steps = 3;
    /// Share of the camera's travel the streaks slide back by (x and y).
    engine::Vec2 drift{0.6f, 0.6f};
    /// Seeds the placement and pace of the streaks.
    int seed = 1;

    static void Describe(engine::Schema<RainStreaks>& s);

    void Awake() override;
    void LateUpdate() override;
    void Draw(engine::RenderContext& context) override;
    bool WorldBounds(engine::Vec2& min, engine::Vec2& max) const override;

    /// Streaks placed (count once awake).
    int Streaks() const { return static_cast<int>(centres_.size()); }
    /// Rectangles a streak is drawn with.
    int Pieces() const { return steps < 1 ? 1 : steps; }
    /// Centre of streak `i` in the object's space (0 <= i < Streaks()).
    engine::Vec2 StreakCentre(int i) const { return centres_[static_cast<size_t>(i)]; }
    /// Rectangle `k` (0 <= k < Pieces(), from the upper end) of streak `i`, in the object's space.
    void Piece(int i, int k, engine::Vec2& lo, engine::Vec2& hi) const;

private:
    engine::Vec2 ViewPosition() const;

    std::vector<engine::Vec2> centres_;
    std::vector<float> pace_;
    engine::Vec2 lastView_{0, 0};
};

}  // namespace game
