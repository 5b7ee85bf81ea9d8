// Kept blocks: a freed block serves the next request of its size class and never a larger one.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {

struct Case {
    size_t freed, asked;  // a block freed at one size, then a block asked for at another
    bool sameBlock;
};

TEST(BlockPool, AFreedBlockServesItsOwnSizeClassOnly) {
    if (!blocks::Reuses()) GTEST_SKIP() << "this build hands every block back to the heap";
    const Case cases[] = {
        {1, 16, true},          {16, 17, false},         {17, 32, true},         {1009, 1024, true},
        {1024, 1025, false},    {1025, 2048, true},      {2048, 2049, false},    {40000, 65536, true},
        {65536, 65537, false},  // beyond the largest class: from the heap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freed << " then " << c.asked);
        void* p = blocks::Take(c.freed);
        std::memset(p, 0xab, c.freed);
        blocks::Give(p, c.freed);
        void* q = blocks::Take(c.asked);
        std::memset(q, 0xcd, c.asked);  // the whole size asked for is the caller's
        EXPECT_EQ(q == p, c.sameBlock);
        blocks::Give(q, c.asked);
    }
}

// A component's and an object's blocks come back for the next ones of their size, so what play makes
// and drops again (effects) does not go to the heap; references to the old ones stay empty.
struct Small : Component {
    int value = 3;
};

TEST(BlockPool, ObjectsAndComponentsReuseTheBlocksOfDestroyedOnes) {
    if (!blocks::Reuses()) GTEST_SKIP() << "this build hands every block back to the heap";
    Engine e;
    Object& first = e.CreateObject("First");
    Small& small = first.Add<Small>();
    small.value = 9;
    const void* objectBlock = &first;
    const void* componentBlock = &small;
    Ref<Object> oldObject = &first;
    Ref<Small> oldComponent = &small;
    e.Destroy(first);
    e.Frame(1.0f / 60);

    Object& next = e.CreateObject("Next");
    Small& fresh = next.Add<Small>();
    EXPECT_EQ(static_cast<const void*>(&next), objectBlock);
    EXPECT_EQ(static_cast<const void*>(&fresh), componentBlock);
    EXPECT_EQ(fresh.value, 3);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldComponent);
    EXPECT_EQ(next.Get<Small>(), &fresh);
}

}  // namespace
}  // namespace engine
