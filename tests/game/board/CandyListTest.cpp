/*
 * Checks the list that groups candies for joint handling, and the growable array beneath it. The
 * fixture spawns three red candies for each test and gives them up afterwards. The tests cover
 * membership, readiness, cloning, and how the array grows and removes entries.
 */
#include "game/board/CandyList.h"

#include "engine/base/AutoreleasePool.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CandyListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& piece : pieces_)
            piece = SpawnManager::getInstance()->spawnCandySprite(NormalRed, nullptr, 0);
    }
    void TearDown() override {
        // Each test holds one reference per piece; the pool is drained after these are released,
        // so autoreleased objects do not outlive the test.
        for (CandySprite* piece : pieces_) piece->release();
        engine::AutoreleasePool::current().drain();
    }
    CandySprite* pieces_[3] = {};
};

TEST_F(CandyListTest, KeepsMembersWithoutRepeats) {
    CandyList list(0);
    EXPECT_EQ(list.pieces.capacity(), 8);
    list.add(pieces_[0]);
    list.add(pieces_[1]);
    // Adding a member again leaves both the count and the first position unchanged.
    list.add(pieces_[0]);
    ASSERT_EQ(list.pieces.count(), 2);
    EXPECT_EQ(list.pieces[0], pieces_[0]);
    EXPECT_EQ(list.pieces[1], pieces_[1]);
    EXPECT_EQ(list.delay, 0);
    EXPECT_FALSE(list.isPair);
    EXPECT_EQ(list.convertTo, NoConversion);
}

TEST_F(CandyListTest, ReadyOnceTheDelayIsOverAndNoMemberIsInMotion) {
    CandyList list;
    list.add(pieces_[0]);
    list.add(pieces_[1]);
    list.pieces.add(nullptr);  // lists may hold gaps
    EXPECT_TRUE(list.isReady());
    list.delay = 0.01f;
    EXPECT_FALSE(list.isReady());
    list.delay = -0.5f;
    EXPECT_TRUE(list.isReady());
    // Indexed by the state number: 1, 5 and 6 hold the list back, even though the other piece is
    // ready and the delay is over.
    const bool readyIn[] = {true, false, true, true, true, false, false};
    for (int state = 0; state <= 6; ++state) {
        pieces_[1]->state = state;
        EXPECT_EQ(list.isReady(), readyIn[state]) << "state " << state;
    }
}

TEST_F(CandyListTest, CloneCopiesReasonAndMembersOnly) {
    CandyList list;
    list.add(pieces_[2]);
    list.add(pieces_[0]);
    list.reason = BySpecial;
    list.delay = 2;
    list.isPair = true;
    list.convertTo = ToBomb;
    list.spreadCloth = true;
    // The caller owns the clone, hence the unique_ptr.
    std::unique_ptr<CandyList> copy(list.clone());
    EXPECT_EQ(copy->reason, BySpecial);
    ASSERT_EQ(copy->pieces.count(), 2);
    EXPECT_EQ(copy->pieces[0], pieces_[2]);
    EXPECT_EQ(copy->pieces[1], pieces_[0]);
    EXPECT_EQ(copy->delay, 0);
    EXPECT_FALSE(copy->isPair);
    EXPECT_EQ(copy->convertTo, NoConversion);
    EXPECT_FALSE(copy->spreadCloth);
}

TEST(ListTest, GrowsByItsStepAndRemovesByIndex) {
    List<int> list(2, 3);
    for (int i = 0; i < 6; ++i) list.add(i);
    // The third add grows 2 to 5, the sixth grows 5 to 8.
    EXPECT_EQ(list.capacity(), 2 + 3 + 3);
    list.removeAt(1);
    list.removeAt(9);  // outside: nothing
    ASSERT_EQ(list.count(), 5);
    const int expected[] = {0, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i], expected[i]);
    EXPECT_EQ(list.removeLast(), 5);
    list.clear();
    EXPECT_TRUE(list.empty());
    // Clearing drops the elements but keeps the storage.
    EXPECT_EQ(list.capacity(), 8);
}

}  // namespace
