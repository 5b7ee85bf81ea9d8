#pragma once
// A steering pilot that rides a level headless by a flight plan and writes down every touch it made,
// so the ride can be committed as the level's proof and replayed by the tests.
//
// Each frame it looks at where the rider's tilt is heading (angle plus a 0.15 s look ahead at the spin)
// and taps back against it: right when it would pass the plan's lean target by more than 2 degrees,
// left when it would fall short. Inside a boost range it holds both touches while there is fuel, the
// rider is rising and it sits within 25 degrees of the target; it does the same when it has
// made no headway for a second (stuck under a step), and when a patrolling wheel will be a few metres
// ahead, so the hop it takes then clears the wheel's spikes. At a wait of the plan it leans back against its
// speed and its distance past the wait's x, so it stops and hops there, until the wait's time is up.
// While the game is frozen (a tutorial or pause screen) it lets go, and it makes the plan's taps.

#include <functional>
#include <string>

#include "tools/pilot/FlightPlan.h"

namespace tools {

struct Flight {
    bool finished = false;  // the finish screen opened
    float time = 0;         // the level clock then (or when the flight gave up)
    int deaths = 0;
    float furthestX = 0;
    std::string script;  // the touches, as an input script counted from the scene's load
};

struct PilotOptions {
    std::string dataDir;
    /// Unscaled seconds after which the pilot gives up.
    float limit = 120;
    /// Boosted hops over the enemy wheels on patrol (off: only the plan's boost ranges and getting unstuck).
    bool jumpWheels = true;
    /// Called every half second of the ride with a one-line status, when set.
    std::function<void(const std::string&)> trace;
};

/// Loads `level` in a fresh headless game (its own scratch save) and flies it by `plan`.
Flight Fly(const std::string& level, const FlightPlan& plan, const PilotOptions& options);

}  // namespace tools
