#pragma once
// What the pilot is told about a level: how far to lean along the track, where to boost, and which
// on-screen buttons to tap. One instruction per line; '#' starts a comment.
//
//     lean -11.5          lean target in degrees from the start (negative leans forward, to the right)
//     lean 120 -8         a new target from x = 120 on (instructions sorted by x)
//     speed 150 2         from x = 150 on, ride at 2 m/s instead (slowing for a switch or a floe) until
//                         the next lean or speed
//     boost 40 52         boost while the rider's x is in [40, 52)
//     tap 2.55 640,640    a tap at 2.55 s after the scene loads, on pixel (640, 640) from the top left
//     wait 150 2.5        on reaching x = 150, brake and hop about there for 2.5 s of game time before
//                         going on, as a player waits for a rock to fall or a gun to pass (again after
//                         each respawn behind it)
//
// A plan lives beside the proof it makes: data/proofs/<Level>.plan.

#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct FlightPlan {
    struct Lean {
        float fromX;    // applies from this x on
        float degrees;  // the body's z angle to hold
        /// When set (>= 0), a speed along x in m/s to ride at instead: the pilot chooses the lean.
        float speed = -1;
        bool bySpeed() const { return speed >= 0; }
    };
    struct Range {
        float fromX, toX;
    };
    struct Tap {
        float time;  // unscaled seconds after the load
        int x, y;    // pixels, top left
    };
    struct Wait {
        float atX;      // where the wait starts and the spot it keeps to
        float seconds;  // how long it lasts, in game time
    };

    /// The first entry starts at -infinity (the plain "lean A" line); later ones are sorted by x.
    std::vector<Lean> leans;
    std::vector<Range> boosts;
    std::vector<Tap> taps;
    /// Sorted by x.
    std::vector<Wait> waits;

    /// Parses plan text; `source` names it in messages. Throws engine::DataError naming the line.
    static FlightPlan Parse(std::string_view text, const std::string& source);
    /// Reads and parses a file. Throws engine::DataError when it cannot be read or is malformed.
    static FlightPlan Load(const std::string& path);

    /// The lean instruction in force at `x`.
    const Lean& At(float x) const;
    /// The lean target at `x` for a rider moving at `vx` m/s along x (a speed instruction leans back
    /// when too fast and forward when too slow).
    float LeanAt(float x, float vx = 0) const;
    /// Whether `x` lies in a boost range.
    bool BoostAt(float x) const;
    /// A copy with every lean target (not the speeds) `degrees` further and every boost range moved
    /// `metres` along x (what the pilot's search varies).
    FlightPlan Varied(float degrees, float metres) const;
    /// The plan in the format Parse reads.
    std::string Text() const;
};

}  // namespace tools
