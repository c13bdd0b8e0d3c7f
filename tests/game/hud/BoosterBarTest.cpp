// The in-game boosters through real touches: a tap on the bar's check box
// selects one, a touch on the board aims it; what it strikes, what it
// refuses, and what it costs in the bar and the store.

#include "engine/platform/Files.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/TextBMFont.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/BoosterChargeNode.h"
#include "game/pieces/CandySprite.h"
#include "game/progress/GameData.h"
#include "game/progress/ProgressTestSupport.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace game_test {
namespace {

// Plain candies that never match, and a target in the middle.
std::string boardAround(const std::string& target) {
    // The target lands at (2, 2), the centre of a 5 × 5 board, so strikes along its row or column
    // have two cells to cover on every side.
    return "R Y B G R\n"
           "G B Y R Y\n"
           "R Y " +
           target +
           " G R\n"
           "G B Y R Y\n"
           "R Y B G R\n";
}

class BoosterBarTest : public ::testing::Test {
protected:
    // The bar's authored layouts, behind the fixture's own assets.
    BoosterBarTest() : searchPaths_(engine::Files::shared().searchPaths()) {
        // The old list was saved in the initialiser above, before this addition, and the
        // destructor puts it back. Otherwise the folder would stay in the shared Files for later
        // tests.
        engine::Files::shared().addSearchPath(authoredFilesFolder());
    }
    // The bar goes first: it was made from the level that play_ holds and points at its board.
    ~BoosterBarTest() override {
        bar_.reset();
        play_.reset();
        engine::Files::shared().setSearchPaths(searchPaths_);
    }
    static GameData* data() { return GameData::getInstance(); }

    void play(const std::string& target, int owned = 2) { playBoard(boardAround(target), owned); }
    // Sets up a board and its bar with the same number of every booster owned. The counts come
    // before the bar, which shows a number or a plus icon according to them.
    void playBoard(const std::string& text, int owned = 2) {
        // A fixed seed makes the refills the same on each run.
        std::srand(7);
        // Booster types count from 1; 0 means that none is selected.
        for (int t = 1; t <= kBoosterTypeCount; ++t) {
            const auto type = static_cast<BoosterType>(t);
            // addBooster takes a difference, not a total: with 5 held and 2 wanted it adds -3.
            data()->addBooster(type, owned - data()->getBoosterCount(type));
        }
        play_ = std::make_unique<PlayFixture>(text);
        ASSERT_TRUE(play_->ready);
        bar_ = BoosterBar::create(play_->fixture.level.get());
        // The board and the bar need each other, since a tap on the bar changes the board's phase
        // and a touch on the board spends from the bar. Both links are set before any frame runs.
        bar_->board = board();
        board()->boosterBar = bar_.get();
        // Beside the board in its running scene, so the check boxes take taps.
        board()->getParent()->getParent()->addChild(bar_.get());
        play_->frames(2);
    }
    Board* board() const { return play_->board(); }
    // Types start at 1 and the node list at 0, so type 1 is found at index 0.
    BoosterNode* node(BoosterType type) const {
        return bar_->boosterNodes[static_cast<int>(type) - 1];
    }
    void tapBooster(BoosterType type) {
        engine::CheckBox* box = node(type)->checkBox;
        const engine::Size size = box->getContentSize();
        // The tap goes to the middle of the box, converted from the box's own coordinates to the
        // world's.
        play_->fixture.harness.tap(box->convertToWorldSpace({size.width / 2, size.height / 2}));
        play_->frames(1);
    }
    void touchCell(int row, int col) {
        play_->fixture.harness.tap(play_->fixture.touchPoint(row, col));
        play_->frames(1);
    }
    void touchAt(engine::Vec2 at) {
        play_->fixture.harness.tap(at);
        play_->frames(1);
    }

    std::vector<std::string> searchPaths_;
    TempStore store_;
    std::unique_ptr<PlayFixture> play_;
    engine::RefPtr<BoosterBar> bar_;
};

// One booster on one target. When used is false the touch must be refused and gone is empty;
// otherwise gone names enough cells to show the strike's reach, not necessarily all of them.
struct StrikeCase {
    const char* name;
    BoosterType type;
    const char* target;  // the token at (2, 2)
    bool used;
    // Cells whose pieces have gone once the board is still again.
    std::vector<std::pair<int, int>> gone;
};

// The cells are picked to tell the strikes apart. The line booster on a plain candy clears both
// ways, so the ends of row 2 and of column 2 are listed; the hammer on "B-" sets off that piece
// along its row, so only (2, 0) and (2, 4) join the centre; the bomb on "B|" goes along the column
// to (0, 2) and (4, 2).
const StrikeCase kStrikes[] = {
    {"HammerOnPlain", BoosterType::Hammer, "B", true, {{2, 2}}},
    {"HammerOnLine", BoosterType::Hammer, "B-", true, {{2, 2}, {2, 0}, {2, 4}}},
    {"HammerOnStone", BoosterType::Hammer, "s1", true, {{2, 2}}},
    {"HammerOnGhost", BoosterType::Hammer, "gh", true, {{2, 2}}},
    {"HammerOnDropItem", BoosterType::Hammer, "d1", false, {}},
    {"LineOnPlain", BoosterType::Line, "B", true, {{2, 2}, {2, 0}, {2, 4}, {0, 2}, {4, 2}}},
    {"LineOnBomb", BoosterType::Line, "B*", true, {{2, 2}, {2, 0}, {0, 2}}},
    {"LineOnStone", BoosterType::Line, "s1", true, {{2, 2}, {2, 0}, {0, 2}}},
    {"LineOnLockedCandy", BoosterType::Line, "B:l1", false, {}},
    {"LineOnGhost", BoosterType::Line, "gh", false, {}},
    {"BombOnPlain", BoosterType::Bomb, "B", true, {{2, 2}, {1, 1}, {3, 3}, {2, 3}}},
    {"BombOnLine", BoosterType::Bomb, "B|", true, {{2, 2}, {0, 2}, {4, 2}}},
    {"BombOnStone", BoosterType::Bomb, "s1", true, {{2, 2}, {1, 1}}},
    {"BombOnDropItem", BoosterType::Bomb, "d1", false, {}},
    // Every blue piece: (1, 1), (3, 1) and (4, 2) are blue too.
    {"ColourOnPlain", BoosterType::Color, "B", true, {{2, 2}, {1, 1}, {3, 1}, {4, 2}}},
    {"ColourOnRainbow", BoosterType::Color, "@", true, {{2, 2}}},
    {"ColourOnStone", BoosterType::Color, "s1", false, {}},
    {"ColourOnChocolate", BoosterType::Color, "c1", false, {}},
    {"ColourOnLockedCandy", BoosterType::Color, "B:l1", false, {}},
};

class BoosterStrikeTest : public BoosterBarTest,
                          public ::testing::WithParamInterface<StrikeCase> {};

// Follows one booster through selecting, touching and settling. A refused touch ends the test
// early, with the booster still selected and nothing spent.
TEST_P(BoosterStrikeTest, StrikesOrRefusesTheTouchedPiece) {
    const StrikeCase& c = GetParam();
    play(c.target);
    std::vector<CandySprite*> before;
    // Remembered by pointer and in the order of c.gone, so that before[i] can be compared with the
    // same cell afterwards.
    for (auto [r, col] : c.gone) before.push_back(play_->piece(r, col));
    CandySprite* target = play_->piece(2, 2);
    const int moves = play_->bar->moves;

    tapBooster(c.type);
    ASSERT_EQ(bar_->selectedBooster, static_cast<int>(c.type));
    EXPECT_EQ(board()->phase, kPhaseBooster);
    EXPECT_TRUE(bar_->dimLayer->isVisible());
    EXPECT_TRUE(bar_->selectionEffect->isVisible());
    // The chosen box alone stays enabled, because a second tap on it is how the player cancels.
    for (BoosterNode* other : bar_->boosterNodes)
        EXPECT_EQ(other->checkBox->isEnabled(), other == node(c.type));

    touchCell(2, 2);
    // Both counts stay at 2, the number play() gives by default. The 60 frames leave time for a
    // strike that should not have begun to show itself.
    if (!c.used) {
        EXPECT_EQ(bar_->selectedBooster, static_cast<int>(c.type)) << "still selected";
        EXPECT_EQ(board()->phase, kPhaseBooster);
        EXPECT_EQ(node(c.type)->count, 2);
        EXPECT_EQ(data()->getBoosterCount(c.type), 2);
        play_->frames(60);
        EXPECT_EQ(play_->piece(2, 2), target);
        return;
    }
    EXPECT_EQ(bar_->selectedBooster, 0);
    EXPECT_FALSE(bar_->dimLayer->isVisible());
    // One of the two is spent at the touch itself: the bar and the store both read 1 before the
    // strike has played out.
    EXPECT_EQ(node(c.type)->count, 1);
    EXPECT_EQ(data()->getBoosterCount(c.type), 1) << "flushed to the store";
    // While the strike resolves the bar takes no taps.
    play_->frames(30);
    for (BoosterNode* n : bar_->boosterNodes) EXPECT_FALSE(n->checkBox->isEnabled());
    ASSERT_TRUE(play_->settle());
    // Compares pieces, not colours, since the candy that refills a cell may look like the one it
    // replaced.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NE(play_->piece(c.gone[i].first, c.gone[i].second), before[i])
            << "cell " << c.gone[i].first << "," << c.gone[i].second;
    EXPECT_EQ(play_->bar->moves, moves) << "a booster costs no move";
    // Play resumes only after settling: the phase is back to waiting and all the boxes take taps
    // again.
    EXPECT_EQ(board()->phase, kPhaseWaiting);
    for (BoosterNode* n : bar_->boosterNodes) EXPECT_TRUE(n->checkBox->isEnabled());
    EXPECT_EQ(play_->problems(), "");
}

// Each case runs as a test of its own, named after the first column of the table.
INSTANTIATE_TEST_SUITE_P(Targets, BoosterStrikeTest, ::testing::ValuesIn(kStrikes),
                         [](const auto& info) { return std::string(info.param.name); });

// The hammer takes the single lock layer and leaves the same candy in the cell, yet still costs
// one booster. The line and colour boosters refuse this target instead.
TEST_F(BoosterBarTest, HammerOnALockedCandyBreaksTheLock) {
    play("B:l1");
    CandySprite* target = play_->piece(2, 2);
    tapBooster(BoosterType::Hammer);
    touchCell(2, 2);
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(board()->cellAt(2, 2)->lockLayers, 0);
    EXPECT_EQ(play_->piece(2, 2), target);
    EXPECT_EQ(data()->getBoosterCount(BoosterType::Hammer), 1);
}

TEST_F(BoosterBarTest, AHoleAndOutsideTheBoardSpendNothing) {
    play("#");
    tapBooster(BoosterType::Bomb);
    touchCell(2, 2);
    // Five cell heights from the centre is outside whichever way the axis runs, as the board
    // reaches only two and a half from there.
    touchAt(play_->fixture.touchPoint(2, 2) + engine::Vec2(0, 5 * board()->cellSize.height));
    EXPECT_EQ(bar_->selectedBooster, static_cast<int>(BoosterType::Bomb));
    EXPECT_EQ(data()->getBoosterCount(BoosterType::Bomb), 2);
    // A second tap on the selected box cancels.
    tapBooster(BoosterType::Bomb);
    EXPECT_EQ(bar_->selectedBooster, 0);
    EXPECT_EQ(board()->phase, kPhaseWaiting);
    EXPECT_FALSE(bar_->dimLayer->isVisible());
    // Cancelling must undo the whole selection: no box may stay ticked, and those disabled by it
    // must work again.
    for (BoosterNode* n : bar_->boosterNodes) {
        EXPECT_TRUE(n->checkBox->isEnabled());
        EXPECT_FALSE(n->checkBox->isSelected());
    }
}

TEST_F(BoosterBarTest, AnEmptyCellSpendsNothing) {
    // Nothing falls past the blocking holes into the cell under them.
    playBoard("X X X\nR . Y\nB G R\n");
    // Checks the premise first: if a candy had fallen into the cell, the hammer would rightly be
    // spent.
    ASSERT_EQ(play_->piece(1, 1), nullptr) << play_->text();
    tapBooster(BoosterType::Hammer);
    touchCell(1, 1);
    EXPECT_EQ(bar_->selectedBooster, static_cast<int>(BoosterType::Hammer));
    // The count shown in the bar and the one stored are separate, so both are checked.
    EXPECT_EQ(node(BoosterType::Hammer)->count, 2);
    EXPECT_EQ(data()->getBoosterCount(BoosterType::Hammer), 2);
}

TEST_F(BoosterBarTest, NoneOwnedAsksForThePurchaseDialogAndSelectsNothing) {
    std::vector<BoosterType> asked;
    // The opener is static and captures asked by reference, so it has to be cleared again before
    // this test returns.
    BoosterBar::purchaseDialogOpener = [&](BoosterType type) { asked.push_back(type); };
    // With none owned, the bar shows the plus icon in place of the count.
    play("B", 0);
    EXPECT_TRUE(node(BoosterType::Line)->plusIcon->isVisible());
    EXPECT_FALSE(node(BoosterType::Line)->countLabel->isVisible());
    tapBooster(BoosterType::Line);
    BoosterBar::purchaseDialogOpener = nullptr;
    EXPECT_EQ(asked, std::vector<BoosterType>{BoosterType::Line});
    EXPECT_EQ(bar_->selectedBooster, 0);
    EXPECT_EQ(board()->phase, kPhaseWaiting);
    // The tap itself ticks a check box, so a refused selection has to untick it.
    EXPECT_FALSE(node(BoosterType::Line)->checkBox->isSelected());
    EXPECT_EQ(data()->getBoosterCount(BoosterType::Line), 0);
    // Without an opener the tap only logs.
    tapBooster(BoosterType::Line);
    EXPECT_EQ(bar_->selectedBooster, 0);
}

// ---- the charge gauge ----

// The red candy at (1, 2) moved down lines up four reds: a line piece.
const char* kRunOfFour =
    "Y B G Y B\n"
    "G Y R G Y\n"
    "R R B R G\n"
    "B G Y B Y\n"
    "Y B G Y B\n";

// Cells without a piece hold null in the grid and are skipped.
int rainbowsOn(const Board& board) {
    int n = 0;
    for (const CandySprite* p : board.pieceGrid)
        if (p && p->type == Rainbow) ++n;
    return n;
}

// The move makes a line piece, which would add charge to a visible gauge; a hidden one must stay
// at 0 and give no rainbow.
TEST_F(BoosterBarTest, TheGaugeIsMadeHiddenAndTakesNoCharge) {
    playBoard(kRunOfFour);
    boosterChargeNode* gauge = bar_->chargeNode;
    ASSERT_NE(gauge, nullptr);
    EXPECT_FALSE(gauge->isVisible());
    EXPECT_EQ(bar_->root->getChildByName("BoosterChargingNode"), gauge);  // in its placeholder's place
    // The red from (1, 2) joins those at (2, 0), (2, 1) and (2, 3). The blue that goes up in
    // exchange matches nothing where it lands.
    play_->swap(1, 2, Down);
    ASSERT_TRUE(play_->settle());
    play_->frames(90);  // longer than an orb's flight
    EXPECT_EQ(gauge->charge, 0);
    EXPECT_EQ(rainbowsOn(*board()), 0);
}

// Each case plays the same move on a fresh board, once stopping short of full and once passing it.
TEST_F(BoosterBarTest, AVisibleGaugeFillsFromANewLinePieceAndGivesARainbowWhenFull) {
    struct Case {
        float before;
        float after;  // once the orb has landed and the board is still
        int rainbows;
    };
    // A line piece is worth 15: 80 becomes 95; 90 reaches the full 100 (105
    // clamped), whose rainbow empties the gauge.
    for (const Case& c : {Case{80, 95, 0}, Case{90, 0, 1}}) {
        // The bar is released before the play it points into, as in the fixture's destructor.
        bar_.reset();
        play_.reset();  // one running scene at a time
        playBoard(kRunOfFour);
        boosterChargeNode* gauge = bar_->chargeNode;
        gauge->setVisible(true);
        gauge->charge = c.before;
        // The charge was written straight into its field, so the progress picture has to be
        // brought in line before it is read.
        gauge->updateState();
        ASSERT_FLOAT_EQ(gauge->progress->getPercentage(), c.before);
        play_->swap(1, 2, Down);
        // Settling covers the board, while the flights are waited for in frames. The board is
        // settled again after each flight because a landing can set it moving.
        ASSERT_TRUE(play_->settle());
        play_->frames(60);  // the orb's second in the air
        ASSERT_TRUE(play_->settle());
        play_->frames(70);  // a rainbow's flight from the gauge, and its landing
        ASSERT_TRUE(play_->settle());
        EXPECT_FLOAT_EQ(gauge->charge, c.after) << c.before;
        EXPECT_FLOAT_EQ(gauge->progress->getPercentage(), c.after) << c.before;
        EXPECT_EQ(rainbowsOn(*board()), c.rainbows) << c.before << "\n" << play_->text();
        EXPECT_EQ(play_->problems(), "");
    }
}

// Stones leave the gauge no candy to turn into a rainbow, so the charge must be kept and not
// emptied for nothing.
TEST_F(BoosterBarTest, AFullGaugeOnABoardWithoutPlainCandyWaitsFull) {
    playBoard("s1 s1\ns1 s1\n");
    boosterChargeNode* gauge = bar_->chargeNode;
    gauge->setVisible(true);
    // Set directly, because this board has no candies to earn a charge with.
    gauge->charge = 100;
    // About twice the frames an orb's flight takes, enough for a wrongly released rainbow to land.
    play_->frames(120);
    EXPECT_EQ(gauge->charge, 100);
    EXPECT_EQ(rainbowsOn(*board()), 0);
}

}  // namespace
}  // namespace game_test
