// Two special pieces swapped together, and a booster aimed at a special
// piece: the combinations, played through real drags and the frame step.
#include "game/pieces/Combinations.h"

#include "engine/scene/DrawCopy.h"
#include "engine/sprites/ClippingNode.h"
#include "game/board/Board.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/hud/EffectNode.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/BombCandySprite.h"
#include "game/pieces/CandySprite.h"
#include "game/support/GameTestSupport.h"
#include "game/support/PlayTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a node on a layer shows: a drawn copy shows its source.
const engine::Node* shownAs(const engine::Node* node) {
    const auto* copy = dynamic_cast<const engine::DrawCopy*>(node);
    // One level of copy is unwrapped. A node that is no copy is returned as it is, so callers can
    // test the result with a single cast.
    return copy ? copy->getSource() : node;
}

using game_test::PlayFixture;

// Length of one frame in seconds. The timing checks below allow two of these, since a wait can end
// just to either side of a frame.
constexpr float kFrame = engine::HeadlessHarness::kFrame;

// Each test builds a board from text, swaps or strikes one piece, checks the board in the very
// frame the combination goes off, and then lets it settle. Checks made after more frames would
// also see drops and refills.
class CombinationTest : public game_test::PlayTest {
protected:
    // The same random colours in every run.
    void play(const std::string& text, const TextBoardOptions& options = {}) {
        // Seeding comes before the board is built, so that colours drawn while building repeat as
        // well as those drawn later.
        std::srand(5);
        PlayTest::play(text, options);
    }
    double now() const { return play_->fixture.harness.gameSeconds(); }
    // The limit here is in game seconds, not in a number of frames. The result is false when the
    // limit passes without `done` holding.
    template <typename Done>
    bool runUntil(Done done, float seconds = 5) {
        return play_->fixture.harness.runUntil(done, seconds);
    }
    // Drags the piece at (row, col) onto its neighbour and runs to the frame
    // in which the dragged piece `a` has gone off.
    bool swapUntilGone(int row, int col, Direction dir, CandySprite* a) {
        play_->swap(row, col, dir);
        // Two ends are accepted because members leave in different ways: a line piece loses its
        // cell at once, while a bomb keeps its cell in the Exploding state until its second blast.
        return runUntil([a] { return a->state == CandySprite::Exploding || !a->cell; }, 1);
    }
    // The board as 'o' for a piece, '.' for an empty cell, '#' for a hole.
    std::string occupancy() const {
        // The text is compared with the expected boards as it stands, without normalizing, so
        // those must have single spaces between columns and a line break after each row, the last
        // included.
        std::string out;
        for (int r = 0; r < board()->rows; ++r) {
            for (int c = 0; c < board()->cols; ++c) {
                const Cell* at = cell(r, c);
                out += c ? " " : "";
                // The hole test comes first, so a missing cell or a hole is never reported as an
                // empty cell.
                out += !at || at->isHole ? '#' : piece(r, c) ? 'o' : '.';
            }
            out += "\n";
        }
        return out;
    }
    int effectsShown(int kind) const {
        int n = 0;
        // Copies are resolved before the cast; otherwise an effect drawn through a copy would not
        // be counted. The comparison adds 1 for a matching kind and 0 for another.
        for (engine::Node* node : board()->topEffects->getChildren())
            if (auto* effect = dynamic_cast<const EffectNode*>(shownAs(node))) n += effect->kind == kind;
        return n;
    }
    // Cells come in board order, row by row from the top, not in the order in which the flights
    // started. Element 0 is therefore the topmost target, and the leftmost in its row.
    std::vector<Cell*> aimedAt() const {
        std::vector<Cell*> cells;
        for (int r = 0; r < board()->rows; ++r)
            for (int c = 0; c < board()->cols; ++c)
                if (cell(r, c) && cell(r, c)->flyTarget) cells.push_back(cell(r, c));
        return cells;
    }
    void settleClean() {
        // A failed ASSERT returns from this helper but not from the test that called it, so tests
        // call it as their last step.
        ASSERT_TRUE(play_->settle());
        EXPECT_EQ(play_->problems(), "");
    }
};

// Builds board text with "?" in each cell that `put` does not name: one row of three with "R-" at
// column 1 gives "? R- ?". Positions are not checked and must lie inside the grid; a later entry
// for the same position replaces an earlier one.
std::string filled(int rows, int cols, const std::vector<std::pair<IntVec2, const char*>>& put) {
    std::vector<std::vector<std::string>> grid(rows, std::vector<std::string>(cols, "?"));
    for (const auto& [at, token] : put) grid[at.row][at.col] = token;
    std::string text;
    for (const auto& row : grid) {
        for (size_t c = 0; c < row.size(); ++c) text += (c ? " " : "") + row[c];
        text += "\n";
    }
    return text;
}

// ---- area combinations ----

struct AreaCase {
    // Becomes part of the test's name, so it must be unique in its table and made of characters
    // that gtest accepts there, without spaces or punctuation.
    const char* name;
    int rows, cols;
    IntVec2 dragged, partner;
    const char* draggedToken;
    const char* partnerToken;
    // Must lead from `dragged` to `partner`. The area is centred on the cell the dragged piece
    // moves into, which is the partner's old one.
    Direction dir;
    const char* after;  // right after the pair went off
    // A base for the pair plus 50 for each other piece struck. The two members earn no 50 of their
    // own.
    int score;
    // One rotor is expected for each struck row and one for each struck column that lies inside
    // the board.
    int horizontalRotors, verticalRotors;
};

// The struck pieces are the cells of the crossing rows and columns less the two members. In the
// corner case two rows and two columns of a 5 by 5 board cover 25 - 9 = 16 cells, leaving 14
// pieces; with three of each, 25 - 4 = 21 cells leave 19.
const AreaCase kAreas[] = {
    // A and B side by side: A's row and column but the two members' cells,
    // sixteen pieces.
    {"LineAndLine",
     10,
     9,
     {4, 4},
     {4, 5},
     "R-",
     "Y|",
     Right,
     "o o o o o . o o o\n"
     "o o o o o . o o o\n"
     "o o o o o . o o o\n"
     "o o o o o . o o o\n"
     ". . . . . . . . .\n"
     "o o o o o . o o o\n"
     "o o o o o . o o o\n"
     "o o o o o . o o o\n"
     "o o o o o . o o o\n"
     "o o o o o . o o o\n",
     200 + 16 * 50,
     1,
     1},
    // At the corner only the bands' rows and columns inside the board.
    {"LineAndBombAtTheEdge",
     5,
     5,
     {0, 1},
     {0, 0},
     "R-",
     "Y*",
     Left,
     ". . . . .\n"
     ". . . . .\n"
     ". . o o o\n"
     ". . o o o\n"
     ". . o o o\n",
     250 + 14 * 50,
     2,
     2},
    {"BombDraggedOntoALine",
     5,
     5,
     {2, 1},
     {2, 2},
     "G*",
     "Y-",
     Right,
     "o . . . o\n"
     ". . . . .\n"
     ". . . . .\n"
     ". . . . .\n"
     "o . . . o\n",
     250 + 19 * 50,
     3,
     3},
};

class AreaCombinationTest : public CombinationTest,
                            public ::testing::WithParamInterface<AreaCase> {};

TEST_P(AreaCombinationTest, StrikesItsAreaOnceAndBothMembersLeave) {
    const AreaCase& c = GetParam();
    play(filled(c.rows, c.cols, {{c.dragged, c.draggedToken}, {c.partner, c.partnerToken}}));
    // Both pointers are taken before the swap, because afterwards the members are off the board
    // and can't be looked up by position.
    CandySprite* a = piece(c.dragged.row, c.dragged.col);
    CandySprite* b = piece(c.partner.row, c.partner.col);
    const int moves = play_->bar->moves;
    ASSERT_TRUE(swapUntilGone(c.dragged.row, c.dragged.col, c.dir, a));
    EXPECT_EQ(play_->bar->moves, moves - 1);
    // This holds in the frame of the strike alone; later the drop fills the emptied cells again.
    EXPECT_EQ(occupancy(), c.after);
    EXPECT_EQ(a->cell, nullptr);
    EXPECT_EQ(b->cell, nullptr);
    EXPECT_EQ(score(), c.score);
    // The board must stay busy for about 0.2 s after the strike. Two frames are allowed for time
    // already counted down.
    EXPECT_GE(board()->busyTime, 0.2f - 2 * kFrame);
    int horizontal = 0, vertical = 0;
    // The rotors use a range of effect kinds for each direction, so the counts are summed over the
    // whole range: 7 to 12 for rows, 13 to 18 for columns.
    for (int kind = 7; kind <= 12; ++kind) horizontal += effectsShown(kind);
    for (int kind = 13; kind <= 18; ++kind) vertical += effectsShown(kind);
    EXPECT_EQ(horizontal, c.horizontalRotors);
    EXPECT_EQ(vertical, c.verticalRotors);
    settleClean();
}

INSTANTIATE_TEST_SUITE_P(Areas, AreaCombinationTest, ::testing::ValuesIn(kAreas),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombinationTest, TwoBombsStrikeTheDiamondButNotEachOtherAndBlastOnceMoreAfterTheDrop) {
    play(filled(7, 7, {{{3, 3}, "R*"}, {{3, 4}, "Y*"}}));
    auto* a = static_cast<BombCandySprite*>(piece(3, 3));
    auto* b = static_cast<BombCandySprite*>(piece(3, 4));
    // The wait ends on the Exploding state here, since a bomb still has its cell after its first
    // blast.
    ASSERT_TRUE(swapUntilGone(3, 3, Right, a));
    // The diamond has radius 3 around (3,4), where the dragged bomb landed. Its rows hold 1, 3, 5,
    // 6, 5, 3 and 1 cells, the middle one cut off by the right edge. That is 24 cells, and 22
    // without the two bombs.
    EXPECT_EQ(occupancy(),
              "o o o o . o o\n"
              "o o o . . . o\n"
              "o o . . . . .\n"
              "o . . o o . .\n"
              "o o . . . . .\n"
              "o o o . . . o\n"
              "o o o o . o o\n");
    // The partner is no target of the first: neither blasts on its own yet.
    EXPECT_EQ(score(), 300 + 22 * 50);
    for (BombCandySprite* bomb : {a, b}) {
        EXPECT_EQ(bomb->blastsLeft, 1);
        EXPECT_EQ(bomb->state, CandySprite::Exploding);
    }
    // The swap itself took place: the bombs have changed cells and both still stand on the board.
    EXPECT_EQ(piece(3, 4), a);
    EXPECT_EQ(piece(3, 3), b);
    EXPECT_EQ(effectsShown(19), 1);  // the bomb's death effect, made large
    // The limit is longer than usual because the bombs must first fall with the drop before they
    // blast again.
    ASSERT_TRUE(runUntil([&] { return !a->cell && !b->cell; }, 10));
    // A lower bound, since how many pieces the second blasts strike depends on where the bombs
    // fall and on the refill. Each bomb adds at least its own 150.
    EXPECT_GE(score(), 300 + 22 * 50 + 2 * 150);
    settleClean();
}

TEST_F(CombinationTest, AMemberOfAGoalIsCollectedByTheFirstSlotThatTakesIt) {
    TextBoardOptions goals;
    // Both slots want the same kind, so the counts show which one takes the pieces. Both members
    // are lines: the first slot goes from 5 to 3 and the second keeps its 5.
    goals.targets[0] = {TargetLine, 5};
    goals.targets[1] = {TargetLine, 5};
    play(filled(6, 6, {{{2, 2}, "R-"}, {{2, 3}, "Y|"}}), goals);
    CandySprite* a = piece(2, 2);
    ASSERT_TRUE(swapUntilGone(2, 2, Right, a));
    EXPECT_EQ(play_->fixture.level->remainingTargets[0].count, 3);
    EXPECT_EQ(play_->fixture.level->remainingTargets[1].count, 5);
    // A collected member is moved to the fly layer instead of simply leaving the board.
    EXPECT_EQ(a->getParent(), board()->flyLayer);
    settleClean();
}

// ---- fly combinations ----

// A red fly and its partner in the middle, no other red piece: the fly's
// colour makes no group of its own.
std::string flyBoard(const char* partner) {
    // The fly stands at (2,2) and the partner at (2,3) on a board of six by six, so dragging the
    // fly right starts the combination.
    return std::string(
               "Y O G  B P O\n"
               "B G P  Y O B\n"
               "P B Rf ") +
           partner +
           " G P\n"
           "O Y B  G P Y\n"
           "G P O  B Y G\n"
           "Y B G  P O B\n";
}

TEST_F(CombinationTest, AFlyAndABombWithOneCandidateBlastItAndSendNoMoreFlights) {
    // Once the pair has gone, the piece at (0,2) is the one possible target, so the aim is known
    // without regard to the random choice.
    play("Rf Y* G\n");
    CandySprite* fly = piece(0, 0);
    CandySprite* bomb = piece(0, 1);
    CandySprite* only = piece(0, 2);
    ASSERT_TRUE(swapUntilGone(0, 0, Right, fly));
    const double start = now();
    EXPECT_EQ(fly->cell, nullptr);
    EXPECT_EQ(bomb->cell, nullptr);
    // The pair scores alone at this point; the target's 50 comes when the flight lands.
    EXPECT_EQ(score(), 200);
    EXPECT_EQ(board()->fliesInFlight, 1);
    // The board is blocked while a flight is in the air and returns to waiting when the count is
    // back at zero.
    EXPECT_EQ(board()->phase, kPhaseBlocked);
    EXPECT_EQ(effectsShown(44), 2);  // one where each member left
    ASSERT_EQ(aimedAt().size(), 1u);
    EXPECT_EQ(aimedAt()[0], cell(0, 2));

    ASSERT_TRUE(runUntil([only] { return only->state == CandySprite::Exploding; }, 2));
    // The first flight of a combination takes one second from the pair's leaving to the strike.
    EXPECT_NEAR(now() - start, 1.0, 2 * kFrame);
    EXPECT_EQ(board()->fliesInFlight, 0);
    EXPECT_EQ(board()->phase, kPhaseWaiting);
    EXPECT_TRUE(aimedAt().empty());
    EXPECT_EQ(score(), 200 + 50);
    settleClean();
}

TEST_F(CombinationTest, AFlyAndALineLandWithTheRowThenSendThreePlainFlights) {
    play(flyBoard("Y-"));
    CandySprite* fly = piece(2, 2);
    ASSERT_TRUE(swapUntilGone(2, 2, Right, fly));
    ASSERT_EQ(aimedAt().size(), 1u);
    Cell* first = aimedAt()[0];
    EXPECT_NE(first, cell(2, 3));
    EXPECT_NE(first, cell(2, 2));
    // The target and its row are kept now, because the strike empties the cell and ends its mark
    // as a target.
    CandySprite* target = first->candy;
    const int row = first->row;
    ASSERT_TRUE(runUntil([target] { return target->state == CandySprite::Exploding; }, 2));
    for (int c = 0; c < 6; ++c) EXPECT_EQ(piece(row, c), nullptr) << c;  // the row strike
    // The three follow-up flights start in the same frame as the strike, so the board is never
    // released between the two stages.
    EXPECT_EQ(board()->fliesInFlight, 3);
    EXPECT_EQ(board()->phase, kPhaseBlocked);
    // The pieces are noted while still in their cells; after the landing the cells no longer lead
    // to them.
    std::vector<CandySprite*> next;
    for (Cell* aimed : aimedAt()) next.push_back(aimed->candy);
    ASSERT_EQ(next.size(), 3u);
    const double landed = now();
    ASSERT_TRUE(runUntil([this] { return board()->fliesInFlight == 0; }, 3));
    // The plain flights take 1.5 s, longer than the first one, and all three land in the same
    // frame.
    EXPECT_NEAR(now() - landed, 1.5, 2 * kFrame);
    for (CandySprite* p : next) EXPECT_EQ(p->state, CandySprite::Exploding);
    EXPECT_TRUE(aimedAt().empty());
    settleClean();
}

TEST_F(CombinationTest, AFollowUpFlightToACellEmptiedMeanwhileStrikesNothingAndFreesTheCell) {
    play(flyBoard("Y*"));
    CandySprite* fly = piece(2, 2);
    ASSERT_TRUE(swapUntilGone(2, 2, Right, fly));
    // The count is 1 during the first flight, so reaching 3 means that it has landed and the
    // follow-ups are on their way.
    ASSERT_TRUE(runUntil([this] { return board()->fliesInFlight == 3; }, 2));
    Cell* emptied = aimedAt()[0];
    // The target is destroyed while a flight is still heading for its cell.
    board()->explodeCandy(emptied->candy, BySpecial, false);
    ASSERT_EQ(emptied->candy, nullptr);
    ASSERT_TRUE(runUntil([this] { return board()->fliesInFlight == 0; }, 3));
    // The mark must be cleared even though nothing was struck, or the cell would go on counting as
    // a flight's target.
    EXPECT_FALSE(emptied->flyTarget);
    settleClean();
}

// ---- rainbow combinations ----

struct RainbowCase {
    const char* name;
    const char* partner;  // the special piece next to the rainbow
    bool rainbowDragged;
    // The reason that the converted pieces' lists must carry when they fire. It depends on the
    // drag direction for a line, but not for a bomb or a fly.
    ExplosionReason reason;
    // Tells whether a piece id belongs to the partner's kind; each converted piece must pass it.
    bool (*family)(int id);
};

const RainbowCase kRainbows[] = {
    {"RainbowOntoALine", "B-", true, BySpecial, isLineId},
    {"LineOntoTheRainbow", "B-", false, ByMatch, isLineId},
    {"RainbowOntoABomb", "B*", true, ByMatch, isBombId},
    {"BombOntoTheRainbow", "B*", false, ByMatch, isBombId},
    {"RainbowOntoAFly", "Bf", true, ByMatch, isFlyId},
    {"FlyOntoTheRainbow", "Bf", false, ByMatch, isFlyId},
};

class RainbowCombinationTest : public CombinationTest,
                               public ::testing::WithParamInterface<RainbowCase> {};

// Four blue targets, away from the pair and from each other's rows.
std::string rainbowBoard(const char* partner) {
    return std::string("@  ") + partner +
           " G  Y  P\n"
           "Y  G  B  P  G\n"
           "G  P  Y  B  Y\n"
           "P  B  G  Y  P\n"
           "Y  G  P  G  B\n";
}

TEST_P(RainbowCombinationTest, TheColourTurnsIntoThePartnersKindAndFiresInTurn) {
    const RainbowCase& c = GetParam();
    play(rainbowBoard(c.partner));
    CandySprite* rainbow = piece(0, 0);
    CandySprite* partner = piece(0, 1);
    // The blue pieces row by row, which is also the order in which their lists are queued.
    const IntVec2 targets[] = {{1, 2}, {2, 3}, {3, 1}, {4, 4}};
    if (c.rainbowDragged) {
        ASSERT_TRUE(swapUntilGone(0, 0, Right, rainbow));
    } else {
        // The dragged partner neither leaves nor explodes at first, so swapUntilGone would time
        // out on it. The rainbow is the piece that goes at once, and it is the one watched here.
        play_->swap(0, 1, Left);
        ASSERT_TRUE(runUntil([rainbow] { return !rainbow->cell; }, 1));
    }
    const double start = now();
    EXPECT_EQ(rainbow->cell, nullptr);
    ASSERT_NE(partner->cell, nullptr);
    EXPECT_NE(partner->state, CandySprite::Exploding);
    // Every blue piece is converted (100 each); the partner is queued once.
    EXPECT_EQ(score(), 300 + 4 * 100);
    // One list for the partner and one for each of the four converted pieces, so that they fire
    // one after another and not together.
    ASSERT_EQ(board()->pendingLists.count(), 5);
    const CandyList* first = board()->pendingLists[0];
    ASSERT_EQ(first->pieces.count(), 1);
    EXPECT_EQ(first->pieces[0], partner);
    // Entry n fires at 2.0 + 0.1 * n seconds. The partner is entry 1, at 2.1 s, and the converted
    // pieces follow from 2.2 to 2.5 s.
    EXPECT_NEAR(first->delay, 2.0f + 0.1f * 1, 1e-3f);
    for (int i = 0; i < 4; ++i) {
        const CandyList* list = board()->pendingLists[1 + i];
        CandySprite* fresh = piece(targets[i].row, targets[i].col);
        ASSERT_EQ(list->pieces.count(), 1);
        EXPECT_EQ(list->pieces[0], fresh) << i;
        EXPECT_TRUE(c.family(fresh->type)) << fresh->type;
        EXPECT_EQ(colorOf(fresh->type), NormalBlue);
        EXPECT_EQ(list->reason, c.reason);
        EXPECT_NEAR(list->delay, 2.0f + 0.1f * (2 + i), 1e-3f) << i;
    }
    // A ray between every two of the six entries, a mark on each but the first.
    EXPECT_EQ(effectsShown(45), 15);
    // The six entries are the rainbow, the partner and the four converted pieces: 6 * 5 / 2 = 15
    // rays, and 5 marks because the rainbow gets none.
    EXPECT_EQ(effectsShown(46), 5);
    EXPECT_EQ(effectsShown(47), 1);
    EXPECT_GE(board()->busyTime, 2.2f - 2 * kFrame);

    // The count drops below five when the partner's list, the first one due, is taken off and
    // fired.
    ASSERT_TRUE(runUntil([this] { return board()->pendingLists.count() < 5; }, 3));
    EXPECT_NEAR(now() - start, 2.1, 2 * kFrame);
    EXPECT_EQ(partner->state, CandySprite::Exploding);
    settleClean();
}

INSTANTIATE_TEST_SUITE_P(Rainbows, RainbowCombinationTest, ::testing::ValuesIn(kRainbows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombinationTest, TwoRainbowsStrikeEveryOtherPieceAfterOnePointSevenSeconds) {
    play(
        "@ @ G Y\n"
        "Y G B P\n"
        "G P Y B\n"
        "P B G Y\n");
    CandySprite* a = piece(0, 0);
    CandySprite* b = piece(0, 1);
    std::vector<CandySprite*> others;
    // Collects the fourteen pieces besides the rainbows, skipping (0,0) and (0,1).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (r || c > 1) others.push_back(piece(r, c));
    ASSERT_TRUE(swapUntilGone(0, 0, Right, a));
    const double start = now();
    EXPECT_EQ(a->cell, nullptr);
    EXPECT_EQ(b->cell, nullptr);
    EXPECT_EQ(score(), 400);
    EXPECT_EQ(effectsShown(26), 2);
    EXPECT_EQ(effectsShown(27), 1);
    ASSERT_TRUE(runUntil([&] { return others[0]->state == CandySprite::Exploding; }, 3));
    EXPECT_NEAR(now() - start, 1.7, 2 * kFrame);
    // Watching one piece is enough to find the frame; in it the whole board must be struck
    // together.
    for (CandySprite* p : others) EXPECT_EQ(p->state, CandySprite::Exploding);
    EXPECT_EQ(score(), 400 + 14 * 50);
    settleClean();
}

// ---- boosters aimed at special pieces ----

enum class Booster { Cross, Bomb, Rainbow };

struct BoosterCase {
    const char* name;
    const char* token;  // the struck piece, at the centre
    Booster booster;
    int score;               // right after the strike; −1 where a fresh colour decides it
    // Counted by occupied cells before and after the strike, with no frame run in between, so no
    // refill can hide a loss.
    int cleared;             // pieces gone at once, the struck one included
    // A negative number skips the check, for the cases where a colour chosen at random decides how
    // many pieces are converted.
    int queued;              // lists queued
    bool (*family)(int id);  // the kind the queued pieces turn into
    bool stays;              // the struck piece stays on the board (a bomb waiting, a queued piece)
};

// Fills the `family` field in the cases that queue nothing, where it is never called.
bool isAnyId(int) {
    return true;
}

// Seven yellows, none in a run.
std::string boosterBoard(const char* centre) {
    // A yellow special at the centre joins a run of two at most, to its right or above it, so it
    // makes no match by itself. A rainbow booster on it converts the seven plain yellows and
    // queues eight pieces with the struck one.
    return std::string(
               "Y  G  B  P  G\n"
               "G  P  Y  B  Y\n"
               "P  B  ") +
           centre +
           " Y  P\n"
           "Y  G  P  G  B\n"
           "G  Y  B  P  Y\n";
}

// On this 5 by 5 board the cross takes 5 + 5 - 1 = 9 cells, and three rows with three columns take
// 21. The radius 3 diamond also covers 21, all but the corners, but there the struck bomb stays
// and 20 are cleared.
const BoosterCase kBoosters[] = {
    // The cross through the line's row and column.
    {"CrossOnALine", "Y-", Booster::Cross, 200 + 8 * 50, 9, 0, isAnyId, false},
    // Three rows and three columns: all but the four corners' pairs.
    {"BombOnALine", "Y-", Booster::Bomb, 250 + 20 * 50, 21, 0, isAnyId, false},
    // Its colour turns into line pieces; the struck piece goes off with them.
    {"RainbowOnALine", "Y-", Booster::Rainbow, 300 + 7 * 100, 0, 8, isLineId, true},
    {"CrossOnABomb", "Y*", Booster::Cross, 250 + 20 * 50, 21, 0, isAnyId, false},
    // The diamond of radius 3; the bomb waits for its second blast.
    {"BombOnABomb", "Y*", Booster::Bomb, 300 + 20 * 50, 20, 0, isAnyId, true},
    {"RainbowOnABomb", "Y*", Booster::Rainbow, 300 + 7 * 100, 0, 8, isBombId, true},
    {"CrossOnARainbow", "@", Booster::Cross, -1, 1, -1, isLineId, false},
    {"BombOnARainbow", "@", Booster::Bomb, -1, 1, -1, isBombId, false},
    {"RainbowOnARainbow", "@", Booster::Rainbow, 400, 1, 0, isAnyId, false},
    {"CrossOnAFly", "Yf", Booster::Cross, 200, 1, 0, isAnyId, false},
    {"BombOnAFly", "Yf", Booster::Bomb, 200, 1, 0, isAnyId, false},
    {"RainbowOnAFly", "Yf", Booster::Rainbow, 300 + 7 * 100, 0, 8, isFlyId, true},
};

class BoosterOnSpecialTest : public CombinationTest,
                             public ::testing::WithParamInterface<BoosterCase> {};

TEST_P(BoosterOnSpecialTest, PlaysThePiecesCombinationAlone) {
    const BoosterCase& c = GetParam();
    play(boosterBoard(c.token));
    CandySprite* struck = piece(2, 2);
    int before = 0;
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 5; ++col) before += piece(r, col) != nullptr;
    // The booster is applied directly to the piece, with no swap and no partner.
    switch (c.booster) {
        case Booster::Cross:
            struck->explodeByBoosterHV();
            break;
        case Booster::Bomb:
            struck->explodeByBoosterBomb();
            break;
        case Booster::Rainbow:
            struck->explodeByBoosterRubic();
            break;
    }
    int after = 0;
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 5; ++col) after += piece(r, col) != nullptr;
    if (c.score >= 0) {
        EXPECT_EQ(score(), c.score);
    }
    EXPECT_EQ(before - after, c.cleared);
    EXPECT_EQ(piece(2, 2) == struck, c.stays);
    if (c.queued >= 0) {
        EXPECT_EQ(board()->pendingLists.count(), c.queued);
    }
    // The queued pieces share one colour and have become the combination's kind.
    int colour = 0;
    // The first list sets the colour and the others must agree with it. For a struck rainbow the
    // colour is known from this alone. With no lists the colour stays 0 and the scan below is
    // skipped.
    for (const CandyList* list : board()->pendingLists) {
        ASSERT_EQ(list->pieces.count(), 1);
        const int id = list->pieces[0]->type;
        EXPECT_TRUE(c.family(id)) << id;
        if (!colour) colour = colorOf(id);
        EXPECT_EQ(colorOf(id), colour);
    }
    // No plain piece of that colour is left behind.
    for (int r = 0; colour && r < 5; ++r)
        for (int col = 0; col < 5; ++col)
            if (CandySprite* p = piece(r, col)) {
                // A plain piece's id is the bare colour, so converted pieces of the same colour
                // pass this check.
                EXPECT_NE(p->type, colour) << r << "," << col;
            }
    // A rainbow booster queues the fly with the converted pieces instead of sending it off, so
    // that case has no flight to follow here.
    if (isFlyId(struck->type) && c.booster != Booster::Rainbow) {
        // One flight, landing with the combination's strike.
        ASSERT_EQ(aimedAt().size(), 1u);
        CandySprite* target = aimedAt()[0]->candy;
        ASSERT_TRUE(runUntil([target] { return target->state == CandySprite::Exploding; }, 2));
    }
    // As with two swapped rainbows, the strike on the whole board is delayed. At 1.6 s the corner
    // piece must still be untouched, and within one more second it must be struck.
    if (c.booster == Booster::Rainbow && isRainbowId(struck->type)) {
        CandySprite* corner = piece(0, 0);
        frames(static_cast<int>(1.6f / kFrame));
        EXPECT_NE(corner->state, CandySprite::Exploding);
        ASSERT_TRUE(runUntil([corner] { return corner->state == CandySprite::Exploding; }, 1));
    }
    settleClean();
}

INSTANTIATE_TEST_SUITE_P(Boosters, BoosterOnSpecialTest, ::testing::ValuesIn(kBoosters),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
