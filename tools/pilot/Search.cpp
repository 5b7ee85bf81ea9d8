/*
 * Hill-climbs from a starting flight plan by flying variations of it and keeping whichever ride
 * ranks best. Search makes the plans and hands them to a Searcher, which flies each one and holds
 * the best plan, its flight and the ride count. The joint shifts all start from the given plan;
 * the passes over single boost ends then build on the winner.
 */
#include "tools/pilot/Search.h"

#include <fmt/format.h>

#include <utility>

namespace tools {

namespace {

constexpr int kMaxDeaths = 2;

/// Lower is better: rides that prove first, then by time; the rest by how far they got.
bool Better(const Flight& a, const Flight& b) {
    if (Proves(a) != Proves(b)) return Proves(a);
    if (Proves(a)) return a.time < b.time;
    // A finish with three deaths proves nothing, so it is ranked by distance too.
    return a.furthestX > b.furthestX;
}

class Searcher {
public:
    Searcher(const std::string& level, const PilotOptions& options, const std::function<void(const std::string&)>& progress)
        : level_(level), options_(options), progress_(progress) {}

    /// Flies `plan`; keeps it when it beats the best so far.
    bool Try(const FlightPlan& plan, const std::string& what) {
        Flight f = Fly(level_, plan, options_);
        ++result_.flights;
        // The first ride is kept whatever its outcome, as the baseline; later a tie keeps the
        // earlier plan.
        if (result_.flights > 1 && !Better(f, result_.flight)) return false;
        if (progress_ && result_.flights > 1)
            progress_(fmt::format("{}: {} {:.2f} s, {} deaths, furthest x {:.1f}", what,
                                  f.finished ? "finished in" : "stopped after", f.time, f.deaths, f.furthestX));
        result_.flight = std::move(f);
        result_.plan = plan;
        return true;
    }

    SearchResult& result() { return result_; }

private:
    const std::string& level_;
    const PilotOptions& options_;
    const std::function<void(const std::string&)>& progress_;
    SearchResult result_;
};

}  // namespace

bool Proves(const Flight& f) { return f.finished && f.deaths <= kMaxDeaths; }

SearchResult Search(const std::string& level, const FlightPlan& start, const PilotOptions& options,
                    const std::function<void(const std::string&)>& progress, int rounds) {
    PilotOptions quiet = options;
    quiet.trace = nullptr;
    Searcher s(level, quiet, progress);
    s.Try(start, "as written");

    // Steps of 0.5 are exact in float, so the pair 0, 0 is hit and skipped: 7 x 7 - 1 = 48 rides.
    for (float degrees = -1.5f; degrees <= 1.51f; degrees += 0.5f)
        for (float metres : {-2.0f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 2.0f})
            if (degrees != 0 || metres != 0)
                s.Try(start.Varied(degrees, metres), fmt::format("leans {:+g} degrees, boosts {:+g} m", degrees, metres));

    for (int round = 0; round < rounds; ++round) {
        bool improved = false;
        const FlightPlan base = s.result().plan;
        for (size_t i = 0; i < base.boosts.size(); ++i)
            for (int end = 0; end < 2; ++end)
                for (float m : {-1.5f, -1.0f, -0.5f, 0.5f, 1.0f, 1.5f}) {
                    // Starts from the best plan so far, not base, so gains add up within a round:
                    // if -1.5 takes a start from 20 to 18.5, the next try, -1, flies 17.5.
                    FlightPlan p = s.result().plan;
                    float& x = end == 0 ? p.boosts[i].fromX : p.boosts[i].toX;
                    x += m;
                    // A shift that empties or reverses the range costs no ride.
                    if (!(p.boosts[i].fromX < p.boosts[i].toX)) continue;
                    improved |= s.Try(p, fmt::format("boost {} {} {:+g} m", i + 1, end == 0 ? "start" : "end", m));
                }
        if (!improved) break;
    }
    return std::move(s.result());
}

}  // namespace tools
