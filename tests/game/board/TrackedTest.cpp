#include "game/board/Tracked.h"

#include "game/board/Cell.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// The frame step takes an unchanged count for an unchanged grid: a change
// that is not counted would let it skip a step that had work to do.
struct Case {
    const char* name;
    int start;
    void (*write)(Tracked<int>&);
    int expectValue;
    uint64_t expectCounted;
};

const Case kCases[] = {
    {"the value it holds", 3, [](Tracked<int>& v) { v = 3; }, 3, 0},
    {"a new value", 3, [](Tracked<int>& v) { v = 4; }, 4, 1},
    {"there and back", 3, [](Tracked<int>& v) { v = 4, v = 3; }, 3, 2},
    {"increment", 3, [](Tracked<int>& v) { ++v; }, 4, 1},
    {"post-decrement", 3, [](Tracked<int>& v) { v--; }, 2, 1},
    {"adding 0", 3, [](Tracked<int>& v) { v += 0; }, 3, 0},
    {"subtracting", 3, [](Tracked<int>& v) { v -= 2; }, 1, 1},
    {"from another, equal", 3, [](Tracked<int>& v) { v = Tracked<int>(3); }, 3, 0},
    {"from another, different", 3, [](Tracked<int>& v) { v = Tracked<int>(5); }, 5, 1},
};

class TrackedWrite : public testing::TestWithParam<Case> {};

TEST_P(TrackedWrite, CountsChangesNotWrites) {
    const Case& c = GetParam();
    Tracked<int> value(c.start);
    const uint64_t before = g_gridChanges;
    c.write(value);
    EXPECT_EQ(value.get(), c.expectValue);
    EXPECT_EQ(g_gridChanges - before, c.expectCounted);
}

INSTANTIATE_TEST_SUITE_P(Writes, TrackedWrite, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// The cell's own rules change its layers through the counted fields: a hit
// on an overlay without a picture changes nothing, and is not counted.
TEST(TrackedTest, ACellsLayersAndPieceCountAsTheyChange) {
    Cell cell;
    cell.initWithValue(0, 0, 0, 1000 * (27 + 1));  // a lock over one jelly layer
    ASSERT_EQ(cell.lockLayers, 1);
    ASSERT_EQ(cell.jellyLayers, 1);
    uint64_t before = g_gridChanges;
    EXPECT_FALSE(cell.onCandyExplosion(ByMatch));  // no overlay sprites: refused
    EXPECT_EQ(g_gridChanges, before);
    cell.lockLayers = 0;
    EXPECT_EQ(g_gridChanges, before + 1);
    before = g_gridChanges;
    cell.setPropagating(true);
    cell.setPropagating(true);
    EXPECT_EQ(g_gridChanges, before + 1);
    before = g_gridChanges;
    cell.init();
    EXPECT_EQ(cell.jellyLayers, 0);
    EXPECT_GT(g_gridChanges, before);
}

}  // namespace
