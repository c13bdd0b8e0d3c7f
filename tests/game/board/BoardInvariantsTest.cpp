/*
 * Breaks a sound board in one way at a time and checks that BoardInvariants::check names the
 * damage, then checks which cells BoardInvariants::reachableCells says a spawner can fill. Both
 * tests build their boards from text through BoardFixture, one fresh board per case. The two
 * halves belong together: a cell may stay empty without complaint when no spawner can reach it.
 */
#include "game/board/BoardInvariants.h"

#include "engine/sprites/ClippingNode.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using game_test::BoardFixture;

// Puts each message on its own line. A sound board has no messages and gives the empty string,
// which the test compares against directly.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// Each rule, broken on purpose on a sound board, is reported.
TEST(BoardInvariantsTest, EachBrokenRuleIsNamed) {
    struct Case {
        const char* says;
        std::function<void(Board&)> breakIt;
    };
    // The cases write to the board's fields directly, since its own operations would keep these
    // rules. Each text names the cell that was damaged, so a rule that fires for the wrong place
    // does not count.
    const Case cases[] = {
        {"cell (1, 1) holds another piece than the grid",
         [](Board& b) { b.cellAt(1, 1)->candy = b.pieceAt(0, 0); }},
        {"the piece at (1, 0) names another cell",
         [](Board& b) { b.pieceAt(1, 0)->cell = b.cellAt(0, 0); }},
        {"the piece at (1, 2) stands in two cells",
         [](Board& b) {
             // Grid and cell are changed together. With one of them alone the two would disagree,
             // and the first rule would answer instead of the one for a piece standing twice.
             b.pieceGrid[gridIndex(1, 2)] = b.pieceAt(0, 0);
             b.cellAt(1, 2)->candy = b.pieceAt(0, 0);
         }},
        {"cell (0, 1) is fed by a spawner but empty",
         [](Board& b) {
             // Taken off its layer first, while pieceAt still finds it. After leaveCell alone it
             // would remain drawn without a cell, which is a different broken rule.
             b.pieceAt(0, 1)->removeFromParent();
             b.leaveCell(b.pieceAt(0, 1));
         }},
        {"the piece at (1, 1) is in state 5", [](Board& b) { b.pieceAt(1, 1)->state = 5; }},
        {"the piece at (0, 2) is drawn away from its cell",
         [](Board& b) { b.pieceAt(0, 2)->setPositionY(b.pieceAt(0, 2)->getPositionY() + 20); }},
        {"the piece at (1, 2) is hidden", [](Board& b) { b.pieceAt(1, 2)->setVisible(false); }},
        {"cell (0, 0) is still the target of a flight",
         [](Board& b) { b.cellAt(0, 0)->flyTarget = true; }},
        {"flights still under way: 1", [](Board& b) { b.fliesInFlight = 1; }},
        {"a piece of identifier 5 is drawn but stands in no cell",
         [](Board& b) {
             // Adopted and drawn like a normal piece but never given a cell, so neither the grid
             // nor a cell leads to it; the rule has to start from what is drawn.
             CandySprite* stray = SpawnManager::getInstance()->spawnCandySprite(NormalPurple, &b);
             b.adoptPiece(stray);
             b.addChildCandy(stray);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        BoardFixture f("R G B\nY R G\n");
        // The board must be sound beforehand, or a message found later might not come from the
        // damage.
        ASSERT_EQ(joined(BoardInvariants::check(*f.board)), "");
        c.breakIt(*f.board);
        const std::string found = joined(BoardInvariants::check(*f.board));
        // Looks for the message among the others instead of comparing the whole report, because
        // one change can break several rules: a piece put in two cells also names the wrong cell
        // in one of them.
        EXPECT_NE(found.find(c.says), std::string::npos) << found;
    }
}

TEST(BoardInvariantsTest, CellsNoSpawnerCanFeedMayStayEmpty) {
    struct Case {
        const char* board;
        std::vector<IntVec2> fed, unfed;
    };
    // Positions are row and column from the top left. Cells listed as neither fed nor unfed are
    // not checked. In the fourth board the hole at row 1 lets pieces through, but the locked cell
    // at row 2 takes none, so row 3 below it is cut off as well.
    const Case cases[] = {
        // Under a lid of stones nothing comes.
        {"h2 h2\n. .\nR G\n", {}, {{1, 0}, {1, 1}}},
        // A solid hole stops the column, the open corner feeds from the side.
        {". .\nX .\n. .\n", {{0, 0}, {2, 0}, {2, 1}}, {}},
        // A wall under a spawner cell, and the corner closed beside it.
        {".:w8 h2\n. h2\n", {{0, 0}}, {{1, 0}}},
        // Falling-through holes pass pieces down; a locked empty cell takes none.
        {".\n#\n.:l1\n.\n", {{0, 0}}, {{2, 0}, {3, 0}}},
        // A portal feeds its exit from its entrance.
        {". h2\n.:d1 h2\nh2 .:u1\n", {{0, 0}, {1, 0}, {2, 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        BoardFixture f(c.board);
        // A flat list over the grid, indexed by gridIndex and not by row times the level's width.
        const std::vector<bool> reached = BoardInvariants::reachableCells(*f.board);
        for (IntVec2 p : c.fed)
            EXPECT_TRUE(reached[gridIndex(p.row, p.col)]) << p.row << "," << p.col;
        for (IntVec2 p : c.unfed)
            EXPECT_FALSE(reached[gridIndex(p.row, p.col)]) << p.row << "," << p.col;
    }
}

}  // namespace
