// The table that finds contact pairs by key: it must find exactly what was put in and not taken out,
// through growth and through erasures in the middle of a run of colliding slots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace {

TEST(PairTable, FindsWhatIsInAndNothingElseThroughGrowthAndErasures) {
    engine::PairTable table;
    std::map<uint64_t, engine::Pair*> model;
    std::vector<engine::Pair> storage(512);
    std::mt19937 rng(7);
    // Few distinct ids, so keys repeat, runs of neighbouring slots form and erasures land inside them.
    std::uniform_int_distribution<uint32_t> id(1, 40);
    for (int i = 0; i < 20000; ++i) {
        const uint32_t a = id(rng), b = id(rng);
        const uint64_t key = (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
        if (model.count(key)) {
            table.Erase(key);
            model.erase(key);
        } else if (model.size() < storage.size()) {
            engine::Pair* p = &storage[static_cast<size_t>(i) % storage.size()];
            table.Insert(key, p);
            model[key] = p;
        }
        if (i % 97 == 0) {
            ASSERT_EQ(table.size(), model.size());
            for (uint32_t x = 1; x <= 40; ++x)
                for (uint32_t y = x; y <= 40; ++y) {
                    const uint64_t k = (static_cast<uint64_t>(x) << 32) | y;
                    auto it = model.find(k);
                    ASSERT_EQ(table.Find(k), it == model.end() ? nullptr : it->second) << "key " << x << "," << y << " at " << i;
                }
        }
    }
    EXPECT_GT(model.size(), 100u) << "the table held many pairs at once";
}

}  // namespace
