// The boosters in the game scene, played as a player would: the bonus
// boosters chosen in the pre-level dialog on the board at the start, and the
// booster bar at the bottom with its pause button and the owned counts.

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "game/app/AppTestSupport.h"
#include "game/app/GamePlayScene.h"
#include "game/app/GameState.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/BoosterBar.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "game/progress/GameData.h"
#include "game/ui/BonusBoosterNode.h"
#include "game/ui/OpenLevelDialog.h"

#include "game/board/TextBoard.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace game_test {
namespace {

// The predicate gets the piece's type and its bool adds 0 or 1; cells without a piece are skipped.
int countPieces(const Board& board, bool (*is)(int)) {
    int n = 0;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c)
            if (const CandySprite* piece = board.pieceAt(r, c)) n += is(piece->type);
    return n;
}

// Enough levels for every bonus booster to unlock, each of plain candies
// that never match, with a goal no play reaches.
std::string longCatalogue(int levels) {
    BoardCodes codes;
    // Neighbours differ in colour along rows and columns, so the board starts without a run of
    // three. EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(TextBoard::parse("R Y B G\nG B Y R\nR Y B G\nG B Y R\n", codes));
    std::vector<std::string> entries;
    for (int i = 0; i < levels; ++i) {
        TextBoardOptions options;
        // Numbers count from 1, so the last entry carries the number `levels`, the very level
        // these tests start.
        options.number = i + 1;
        options.targets[0] = kOpenGoal;
        entries.push_back(TextBoard::levelJson(codes, options));
    }
    return TextBoard::catalogueJson(entries);
}

TEST(BoosterSceneTest, ChosenBonusBoostersAreOnTheBoardWhenTheLevelStarts) {
    constexpr int kLevel = 45;  // past the colour booster's unlock level
    AppStageOptions options;
    options.catalogue = longCatalogue(kLevel);
    AppStage stage(options);
    GameData* data = GameData::getInstance();
    // Raised before start, so that the dialog opens for a player who has already come as far as
    // level 45.
    data->setTopLevel(kLevel);
    ASSERT_TRUE(stage.start(kLevel));
    OpenLevelDialog* open = stage.levelDialog();
    ASSERT_NE(open, nullptr);
    // The type values start at 1 and the node list at 0, hence the minus one.
    stage.tap(open->bonusBoosterNodes[static_cast<int>(BonusBoosterType::Line) - 1]->checkBox);
    stage.tap(open->bonusBoosterNodes[static_cast<int>(BonusBoosterType::Color) - 1]->checkBox);
    // Read after the boxes are ticked but before Play, so the checks below also show that ticking
    // alone takes nothing from the counts.
    const int line = data->getBonusBoosterCount(BonusBoosterType::Line);
    const int bomb = data->getBonusBoosterCount(BonusBoosterType::Bomb);
    const int color = data->getBonusBoosterCount(BonusBoosterType::Color);
    ASSERT_TRUE(stage.pressPlay());
    const Board& board = *stage.game()->board;
    // One Line booster puts one piece in each of the two line ranges, which agrees with the 2
    // lines in the first row of kUnlocks.
    EXPECT_EQ(countPieces(board, [](int id) { return inRange(id, HLineRed, HLineRed + 5); }), 1);
    EXPECT_EQ(countPieces(board, [](int id) { return inRange(id, VLineRed, VLineRed + 5); }), 1);
    // The bomb box was left alone: no bomb on the board and an unchanged count show that unchosen
    // boosters are neither placed nor charged.
    EXPECT_EQ(countPieces(board, [](int id) { return inRange(id, BombRed, BombRed + 5); }), 0);
    EXPECT_EQ(countPieces(board, [](int id) { return id == Rainbow; }), 1);
    EXPECT_EQ(data->getBonusBoosterCount(BonusBoosterType::Line), line - 1);
    EXPECT_EQ(data->getBonusBoosterCount(BonusBoosterType::Bomb), bomb);
    EXPECT_EQ(data->getBonusBoosterCount(BonusBoosterType::Color), color - 1);
}

// Each bonus booster at the level that unlocks it: the first level that
// offers it puts its pieces on the board, and the count it took is still
// taken when the store is opened again.
struct UnlockCase {
    int level;
    BonusBoosterType type;
    // The pieces of each kind expected on the board once it waits for a move. The row for level 21
    // reads: no line pieces, two bombs, no rainbow.
    int lines, bombs, rainbows;
};
const UnlockCase kUnlocks[] = {
    {11, BonusBoosterType::Line, 2, 0, 0},
    {21, BonusBoosterType::Bomb, 0, 2, 0},
    {41, BonusBoosterType::Color, 0, 0, 1},
};

class BonusUnlockTest : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(BonusUnlockTest, TheUnlockedBonusBoosterIsOnTheBoardAndItsCountStaysTaken) {
    const UnlockCase& c = GetParam();
    // The test makes this folder itself because two stages share it: a stage leaves a given
    // dataDir in place, so the test removes it at the end.
    char pattern[] = "/tmp/sweetfall-bonus-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    AppStageOptions options;
    options.catalogue = longCatalogue(c.level);
    options.dataDir = made;
    // Lives outside the blocks, since the count from the first stage is compared in the second.
    int before = 0;
    {
        // The inner block ends this stage, which closes the store, before the next stage opens the
        // same one. The GameData pointer is good only within the block.
        AppStage stage(options);
        GameData* data = GameData::getInstance();
        data->setTopLevel(c.level);
        before = data->getBonusBoosterCount(c.type);
        // With none owned, the later check for one less would prove nothing.
        ASSERT_GT(before, 0);
        ASSERT_TRUE(stage.start(c.level));
        OpenLevelDialog* open = stage.levelDialog();
        ASSERT_NE(open, nullptr);
        stage.tap(open->bonusBoosterNodes[static_cast<int>(c.type) - 1]->checkBox);
        ASSERT_TRUE(stage.pressPlay());
        const Board& board = *stage.game()->board;
        EXPECT_EQ(countPieces(board, [](int id) { return isLineId(id); }), c.lines);
        EXPECT_EQ(countPieces(board, [](int id) { return isBombId(id); }), c.bombs);
        EXPECT_EQ(countPieces(board, [](int id) { return id == Rainbow; }), c.rainbows);
    }
    {
        // This stage writes its assets afresh and shares only the data folder with the first, so
        // the lowered count can come only from the store.
        AppStage again(options);
        EXPECT_EQ(GameData::getInstance()->getBonusBoosterCount(c.type), before - 1);
    }
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
}

// Test names must be unique within the suite, which holds as long as no two rows share a level;
// the first row becomes Level11.
INSTANTIATE_TEST_SUITE_P(BoosterScene, BonusUnlockTest, ::testing::ValuesIn(kUnlocks),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(BoosterSceneTest, TheBarShowsTheStoredCountsAndHoldsThePauseButton) {
    AppStage stage;
    GameData* data = GameData::getInstance();
    // addBooster takes a difference, not a total: with 3 owned this adds 1, with 6 it adds -2, and
    // both end at 4. The next line brings the other count to 0 in the same way.
    data->addBooster(BoosterType::Bomb, 4 - data->getBoosterCount(BoosterType::Bomb));
    data->addBooster(BoosterType::Color, -data->getBoosterCount(BoosterType::Color));
    // The && stops at a failed start, so Play is pressed only when the dialog is there.
    ASSERT_TRUE(stage.start(1) && stage.pressPlay());
    GamePlayScene* game = stage.game();
    BoosterBar* bar = game->boosterBar;
    ASSERT_NE(bar, nullptr);
    // The scene, the board and the bar hold pointers to one another, and all of them must mean the
    // same objects.
    EXPECT_EQ(game->board->boosterBar, bar);
    EXPECT_EQ(bar->board, game->board);
    EXPECT_EQ(game->pauseButton, bar->pauseButton);
    for (int t = 1; t <= kBoosterTypeCount; ++t)
        EXPECT_EQ(bar->boosterNodes[t - 1]->count,
                  data->getBoosterCount(static_cast<BoosterType>(t)));
    // The loop reads both sides from the same data and would pass whatever the counts were; these
    // two checks tie fixed places on the bar to the 4 and the 0 set above.
    EXPECT_EQ(bar->boosterNodes[2]->count, 4);
    EXPECT_TRUE(bar->boosterNodes[3]->plusIcon->isVisible());

    stage.tap(game->pauseButton);
    EXPECT_TRUE(GameState::_isPaused);
}

TEST(BoosterSceneTest, AHammerTappedOnTheBarAndAPieceIsSpentOnce) {
    AppStage stage;
    GameData* data = GameData::getInstance();
    ASSERT_TRUE(stage.start(1) && stage.pressPlay());
    GamePlayScene* game = stage.game();
    Board* board = game->board;
    const int owned = data->getBoosterCount(BoosterType::Hammer);
    ASSERT_GT(owned, 0);
    // Kept for the last check: using the hammer must not cost a move.
    const int moves = game->targetBar->moves;
    stage.tap(game->boosterBar->boosterNodes[0]->checkBox);
    // The tap on the bar only arms the booster; the board must be in this phase for the next tap
    // to pick a cell.
    ASSERT_EQ(board->phase, kPhaseBooster);
    // Integer division picks the middle cell, row 2 of 5 for example. The pointer is later only
    // compared, not followed, because the piece may be gone by then.
    CandySprite* target = board->pieceAt(board->rows / 2, board->cols / 2);
    ASSERT_NE(target, nullptr);
    stage.harness.tap(
        board->convertToWorldSpace(board->cellCenter(board->rows / 2, board->cols / 2)));
    // 0.1 s is 6 frames (0.1 * 60 + 0.5, cut to a whole number), so the count is checked soon
    // after the tap, without waiting for the board to settle.
    stage.seconds(0.1f);
    EXPECT_EQ(data->getBoosterCount(BoosterType::Hammer), owned - 1);
    EXPECT_EQ(game->boosterBar->boosterNodes[0]->count, owned - 1);
    ASSERT_TRUE(stage.waitForMove());
    // The board has settled, so whatever fills the cell now must not be the piece that was hit.
    EXPECT_NE(board->pieceAt(board->rows / 2, board->cols / 2), target);
    EXPECT_EQ(game->targetBar->moves, moves);
}

}  // namespace
}  // namespace game_test
