#pragma once
// Looks for a better flight plan near a given one: first every lean target moved together (up to
// 1.5 degrees either way) with every boost range moved together (up to 2 m), then each end of each
// boost range on its own, for as long as that still helps. The leans stay near the plan's: a proof
// sets the medal times, so it should ride as a good player does, not lie flat out for speed.
//
// A ride that finishes with at most two deaths beats one that does not; among finished rides the
// faster wins, among unfinished ones the one that got further.

#include <functional>
#include <string>

#include "tools/pilot/FlightPlan.h"
#include "tools/pilot/Pilot.h"

namespace tools {

struct SearchResult {
    FlightPlan plan;
    Flight flight;
    int flights = 0;  // how many rides it took
};

/// `progress` (when set) hears of each improvement; `rounds` bounds the passes over single boost ends
/// (0 keeps to the moves made together).
SearchResult Search(const std::string& level, const FlightPlan& start, const PilotOptions& options,
                    const std::function<void(const std::string&)>& progress = nullptr, int rounds = 4);

/// Whether a ride counts as a proof: it finished with at most two deaths.
bool Proves(const Flight& f);

}  // namespace tools
