#include "game/board/Board.h"

#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using game_test::PlayFixture;

constexpr int kFramesPerSecond = 60;

// At its cell's centre; a piece that landed after a cascade may stand a
// float's rounding away from it, as its bounce sums its steps.
bool resting(const CandySprite* piece) {
    return std::abs(piece->getPosition().x - piece->cell->x) < 0.01f &&
           std::abs(piece->getPosition().y - piece->cell->y) < 0.01f;
}

std::vector<CandySprite*> pieces(const Board& board) {
    std::vector<CandySprite*> all;
    for (CandySprite* p : board.pieceGrid)
        if (p) all.push_back(p);
    std::sort(all.begin(), all.end());
    return all;
}

std::map<int, int> colours(const Board& board) {
    std::map<int, int> count;
    for (const CandySprite* p : board.pieceGrid)
        if (p) ++count[p->type];
    return count;
}

// One legal move only: B at (0,2) down with R at (1,2) makes R R R on top.
const char* kOneMove =
    "R R B\n"
    "G Y R\n"
    "B G Y\n";

TEST(HintShuffleTest, TheHintWigglesAfterThreeStillSecondsAndATouchStopsIt) {
    PlayFixture play(kOneMove, {}, true);
    ASSERT_TRUE(play.ready);
    ASSERT_TRUE(play.settle());
    Board* board = play.board();
    CandySprite* a = play.piece(0, 2);
    CandySprite* b = play.piece(1, 2);
    // A touch restarts the stillness count.
    play.fixture.harness.tap(play.fixture.touchPoint(2, 0));
    play.frames(2 * kFramesPerSecond);
    EXPECT_EQ(a->getRotation(), 0);
    EXPECT_EQ(b->getRotation(), 0);
    // The one-second check found the move and did not shuffle.
    EXPECT_EQ(board->hintPieceA.get(), a);
    EXPECT_EQ(board->hintPieceB.get(), b);
    EXPECT_EQ(play.text(), TextBoard::normalize(kOneMove));

    ASSERT_TRUE(play.fixture.harness.runUntil([a] { return a->getRotation() != 0; }, 1.5f));
    play.frames(5);
    EXPECT_GT(a->getRotation(), 0);
    EXPECT_FLOAT_EQ(b->getRotation(), -a->getRotation());
    EXPECT_TRUE(resting(a));
    EXPECT_TRUE(resting(b));

    board->idleTime = 0.5f;  // a touch must restart the count
    play.fixture.harness.touchBegan(play.fixture.touchPoint(2, 0));
    EXPECT_EQ(a->getRotation(), 0);
    EXPECT_EQ(b->getRotation(), 0);
    EXPECT_EQ(board->hintPieceA.get(), nullptr);
    EXPECT_EQ(board->hintPieceB.get(), nullptr);
    EXPECT_EQ(board->idleTime, 0);
    play.fixture.harness.touchEnded(play.fixture.touchPoint(2, 0));
    // Stopped, the wiggle does not come back on its own.
    play.frames(10);
    EXPECT_EQ(a->getRotation(), 0);
    EXPECT_EQ(b->getRotation(), 0);
    EXPECT_EQ(play.problems(), "");
}

TEST(HintShuffleTest, TheHintComesBackEveryThreeSeconds) {
    PlayFixture play(kOneMove, {}, true);
    ASSERT_TRUE(play.ready);
    ASSERT_TRUE(play.settle());
    CandySprite* a = play.piece(0, 2);
    auto& harness = play.fixture.harness;
    ASSERT_TRUE(harness.runUntil([a] { return a->getRotation() != 0; }, 4));
    const double first = harness.gameSeconds();
    // The wiggle ends upright, then the next one starts.
    ASSERT_TRUE(harness.runUntil([a] { return std::abs(a->getRotation()) < 1e-3f; }, 2));
    ASSERT_TRUE(harness.runUntil([a] { return std::abs(a->getRotation()) > 1e-3f; }, 4));
    EXPECT_NEAR(harness.gameSeconds() - first, 3, 0.1);
    EXPECT_TRUE(resting(a));
}

TEST(HintShuffleTest, ALoneLineOrBombPieceIsTheHintAndNoShuffleHappens) {
    for (const char* text : {"s1 s1 s1\ns1 R- s1\n", "s1 s1 s1\ns1 Y* s1\n"}) {
        PlayFixture play(text, {}, true);
        ASSERT_TRUE(play.ready) << text;
        ASSERT_TRUE(play.settle()) << text;
        Board* board = play.board();
        CandySprite* special = play.piece(1, 1);
        play.frames(2 * kFramesPerSecond);
        EXPECT_EQ(board->hintPieceA.get(), special) << text;
        EXPECT_EQ(board->hintPieceB.get(), special) << text;
        EXPECT_FALSE(board->noMoveLeft) << text;
        EXPECT_EQ(board->result, PlayResult::None) << text;
        EXPECT_EQ(play.text(), TextBoard::normalize(text)) << text;
    }
}

// No swap makes a run; the stone and the locked candy must stay put.
const char* kNoMove =
    "R  G  B  s1\n"
    "G  B  R  G\n"
    "B  R:l1 G  B\n"
    "P  Y  P  Y\n";

TEST(HintShuffleTest, ABoardWithoutAMoveIsShuffledIntoOneWithAMove) {
    for (unsigned seed : {1u, 7u, 42u}) {
        std::srand(seed);
        {
            game_test::BoardFixture still(kNoMove);
            ASSERT_FALSE(still.board->canBeShowHint()) << "the fixture has a move";
        }
        PlayFixture play(kNoMove, {}, true);
        ASSERT_TRUE(play.ready);
        Board* board = play.board();
        const std::vector<CandySprite*> before = pieces(*board);
        const std::map<int, int> colourCount = colours(*board);
        CandySprite* stone = play.piece(0, 3);
        CandySprite* locked = play.piece(2, 1);
        // The set-up wait counts as stillness: the shuffle comes with or
        // soon after the first settled frame.
        ASSERT_TRUE(play.fixture.harness.runUntil(
            [&] { return play.text() != TextBoard::normalize(kNoMove); }, 3))
            << "seed " << seed;

        EXPECT_FALSE(board->noMoveLeft);
        EXPECT_EQ(board->result, PlayResult::None);
        // The reshuffle notice shows at the board's centre.
        const engine::Node* word =
            board->flyLayer->getChildByName("images/plist/text/word_resetscreen.png");
        ASSERT_NE(word, nullptr) << "seed " << seed;
        EXPECT_EQ(word->getPosition().x, 0);
        EXPECT_EQ(word->getPosition().y, 0);
        EXPECT_EQ(pieces(*board), before);
        EXPECT_EQ(colours(*board), colourCount);
        EXPECT_EQ(play.piece(0, 3), stone);
        EXPECT_EQ(play.piece(2, 1), locked);
        // A shuffle may line up a run, which the turn cycle then resolves.
        ASSERT_TRUE(play.settle(10));
        for (CandySprite* p : pieces(*board)) {
            EXPECT_TRUE(resting(p)) << "seed " << seed;
            EXPECT_EQ(p->state, CandySprite::Idle);
        }
        EXPECT_EQ(play.problems(), "");
        // Once the shuffled pieces are in place (and any run they lined up
        // is gone) the board waits with a move to make.
        EXPECT_TRUE(play.fixture.harness.runUntil(
            [&] { return board->waitingForMove && board->canBeShowHint(); }, 10))
            << "seed " << seed << "\n" << play.text();
        EXPECT_FALSE(board->noMoveLeft);
        EXPECT_EQ(board->result, PlayResult::None);
    }
}

TEST(HintShuffleTest, ABoardNoShuffleCanHelpEndsLostInsteadOfShufflingOnAndOn) {
    struct Case {
        const char* why;
        const char* text;
        int shuffles;  // the shuffles seen before the level is given up
    };
    // Nothing to rearrange ends the level at the first shuffle; candies that
    // can trade places but never line up three get the bounded ten.
    const Case cases[] = {
        {"one candy", "s1 R\ns1 s1\n", 1},
        {"no candy", "s1 s1\ns1 s1\n", 1},
        {"two candies, one of them locked", "R:l1 s1\ns1 G\n", 1},
        {"one colour", "R s1 R\ns1 s1 s1\n", 1},
        {"three colours, one candy each", "s1 R  s1\nG  s1 B\n", 10},
    };
    for (const Case& c : cases) {
        std::srand(3);
        PlayFixture play(c.text, {}, true);
        ASSERT_TRUE(play.ready) << c.why;
        Board* board = play.board();
        const std::vector<CandySprite*> before = pieces(*board);
        int shuffles = 0;
        int lastCount = 0;
        ASSERT_TRUE(play.fixture.harness.runUntil(
            [&] {
                // Each shuffle counts one more fruitless try until the last.
                if (board->fruitlessShuffles != lastCount || board->noMoveLeft) {
                    if (board->fruitlessShuffles > lastCount) ++shuffles;
                    lastCount = board->fruitlessShuffles;
                }
                return board->result != PlayResult::None;
            },
            30))
            << c.why;
        EXPECT_TRUE(board->noMoveLeft) << c.why;
        EXPECT_TRUE(board->level->ended) << c.why;  // no continue offer: moves cannot help
        EXPECT_EQ(board->result, PlayResult::Lost) << c.why;
        if (c.shuffles > 1) {
            EXPECT_EQ(shuffles, c.shuffles) << c.why;
        }
        EXPECT_EQ(pieces(*board), before) << c.why;
        for (CandySprite* p : before) EXPECT_TRUE(resting(p)) << c.why;
    }
}

}  // namespace
