// Flight-plan text to a plan; a plan written back as text must read again.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/data/DataError.h"
#include "tools/pilot/FlightPlan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tools::FlightPlan plan;
    try {
        plan = tools::FlightPlan::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.plan");
    } catch (const engine::DataError&) {
        return 0;
    }
    for (float x : {-1e30f, 0.0f, 100.0f, 1e30f}) {
        (void)plan.LeanAt(x);
        (void)plan.BoostAt(x);
    }
    try {
        (void)tools::FlightPlan::Parse(plan.Text(), "fuzz.plan written back");
        (void)plan.Varied(2, 3).Text();
    } catch (const engine::DataError&) {
        std::abort();  // the writer made text the reader refuses
    }
    return 0;
}
