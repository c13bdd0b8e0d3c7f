// The game scene's flow around the board: pause and resume, the back key on
// every dialog of a play, the debug keys, the result step's dialogs and
// tunes, the continues, the next level after the last one, and what leaving
// a play leaves behind.
#include "game/app/GamePlayScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/app/AppTestSupport.h"
#include "game/app/GameState.h"
#include "game/board/Board.h"
#include "game/board/TextBoard.h"
#include "game/hud/HudTestSupport.h"
#include "game/hud/TargetBar.h"
#include "game/hud/TargetNode.h"
#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "game/progress/GameData.h"
#include "game/ui/GameLoseDialog.h"
#include "game/ui/GamePauseDialog.h"
#include "game/ui/GameWinDialog.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/OpenLevelDialog.h"
#include "game/ui/OutOfMoveDialog.h"
#include "game/ui/TargetStartDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace game_test {
namespace {

using engine::KeyCode;

// The cast is to a reference, so a shared engine of another kind throws std::bad_cast here instead
// of giving a null pointer that each caller would have to test.
engine::RecordingAudioEngine& audio() {
    return dynamic_cast<engine::RecordingAudioEngine&>(engine::AudioEngine::shared());
}

// A stage whose app has started and whose first play waits for a move.
class PlayStage : public AppStage {
public:
    // A test that names no level plays level 1: the default 0 is handed to start(), and the retry
    // test below finds level 1 in the dialog afterwards.
    explicit PlayStage(int level = 0, const AppStageOptions& options = {}) : AppStage(options) {
        // Comes after the base stage is built but before start(), so that the tunes of this app's
        // start-up and play land in the new engine and none are left from an earlier test.
        engine::AudioEngine::setShared(nullptr);  // a fresh recording engine
        // pressPlay() runs only if start() succeeded. A constructor cannot use ASSERT_*, so the
        // outcome is kept in `ready` and each test asserts it before touching the game.
        ready = start(level) && pressPlay();
    }
    // This body runs before the base stage is torn down, and drops the engine so that its recorded
    // music does not reach the next test.
    ~PlayStage() { engine::AudioEngine::setShared(nullptr); }

    // The map again, without a dialog over it.
    bool backOnTheMap() {
        // The order matters: the wait lets frames pass while the play is torn down, and only then
        // are the scene pointer and the dialog looked at. Tested first, they could still show the
        // play being left.
        return waitForMap(3) && !GamePlayScene::_instance && !dialog<OpenLevelDialog>();
    }

    bool ready = false;
};

// ---- the back key on each dialog of a play ----

struct BackKeyCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as gtest requires.
    const char* name;
    // Brings the play to the dialog (nothing: playing).
    void (*open)(PlayStage&);
    // What the back key led to, a second later.
    void (*expect)(PlayStage&);
};

// ASSERT_* returns from the function it stands in, so these openers must return void, and a
// failure ends only the opener. The caller has to ask HasFatalFailure() to stop as well.
void openPause(PlayStage& s) {
    s.key(KeyCode::Back);
    ASSERT_NE(s.waitFor<GamePauseDialog>(), nullptr);
}
// The key makes the board's next end test a win, so the dialog does not come with the key press
// itself and has to be waited for.
void openWin(PlayStage& s) {
    s.key(KeyCode::Digit0);
    ASSERT_NE(s.waitFor<GameWinDialog>(), nullptr);
}
void openOffer(PlayStage& s) {
    s.key(KeyCode::Digit1);
    ASSERT_NE(s.waitFor<OutOfMoveDialog>(), nullptr);
}
// The lose dialog is reached through the offer: closing the offer counts as giving up.
void openLose(PlayStage& s) {
    openOffer(s);
    s.tap(s.dialog<OutOfMoveDialog>()->closeButton);
    ASSERT_NE(s.waitFor<GameLoseDialog>(), nullptr);
}
void openRetry(PlayStage& s) {
    openPause(s);
    s.tap(s.dialog<GamePauseDialog>()->retryButton);
    ASSERT_NE(s.waitFor<OpenLevelDialog>(), nullptr);
}

// The lambdas capture nothing, so they convert to the plain function pointers of BackKeyCase and
// can stand beside the named openers. Each row becomes a test of its own with a fresh stage.
const BackKeyCase kBackKeyCases[] = {
    {"Playing", [](PlayStage&) {},
     [](PlayStage& s) {
         // The opener did nothing here, so the test's own back key is what paused the play. The
         // global flag and the board's own pause are separate states, and both must be set.
         EXPECT_NE(s.dialog<GamePauseDialog>(), nullptr);
         EXPECT_TRUE(GameState::_isPaused);
         EXPECT_TRUE(s.game()->board->isPaused());
     }},
    {"PauseDialogResumes", openPause,
     [](PlayStage& s) {
         EXPECT_EQ(s.dialog<GamePauseDialog>(), nullptr);
         // Resuming has to undo the pause in three places: the global flag, the scene and the
         // board. One left set would keep part of the play standing still.
         EXPECT_FALSE(GameState::_isPaused);
         EXPECT_FALSE(s.game()->isPaused());
         EXPECT_FALSE(s.game()->board->isPaused());
     }},
    {"WinDialogIgnoresIt", openWin,
     [](PlayStage& s) {
         // The dialog must still be there after the second has passed, and the play behind it must
         // still be held.
         EXPECT_NE(s.dialog<GameWinDialog>(), nullptr);
         EXPECT_TRUE(GameState::_isPaused);
     }},
    {"OutOfMovesGivesUp", openOffer,
     [](PlayStage& s) { EXPECT_NE(s.dialog<GameLoseDialog>(), nullptr); }},
    {"LoseDialogGoesToTheMap", openLose, [](PlayStage& s) { EXPECT_TRUE(s.backOnTheMap()); }},
    {"RetryDialogGoesToTheMap", openRetry, [](PlayStage& s) { EXPECT_TRUE(s.backOnTheMap()); }},
};

// Has no members; it exists to give the parameterised suite its parameter type.
class BackKeyTest : public ::testing::TestWithParam<BackKeyCase> {};

TEST_P(BackKeyTest, LeadsWhereTheDialogSays) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    GetParam().open(stage);
    // A failed ASSERT_* inside open() returned only from open(). Without this line the back key
    // would go to whatever screen happened to be up.
    if (HasFatalFailure()) return;
    stage.key(KeyCode::Back);
    // Most of the expectations look once and do not wait, so the closing or opening dialog gets
    // its time here.
    stage.seconds(1);
    GetParam().expect(stage);
}

INSTANTIATE_TEST_SUITE_P(GamePlayScene, BackKeyTest, ::testing::ValuesIn(kBackKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The goals come up before the first move; the board waits for them to go.
TEST(GamePlaySceneTest, TheGoalIntroComesBeforeTheFirstMove) {
    // A plain AppStage, because PlayStage would press Play and run on until the first move, by
    // which time the intro is gone.
    AppStage stage;
    ASSERT_TRUE(stage.start());
    OpenLevelDialog* open = stage.levelDialog();
    ASSERT_NE(open, nullptr);
    stage.tap(open->playButton);
    TargetStartDialog* intro = stage.waitFor<TargetStartDialog>(4);
    ASSERT_NE(intro, nullptr);
    GamePlayScene* game = stage.game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(intro->getParent(), game);
    EXPECT_EQ(intro->getLocalZOrder(), 25);
    const Level* level = game->level;
    ASSERT_EQ(level->number, 1);
    int goals = 0;
    // The box may hold other nodes too, so only children that really are TargetNodes count; each
    // adds 1 through the bool, to be matched with the level's number of goals.
    for (engine::Node* node : intro->targetNodeBox->getChildren())
        goals += dynamic_cast<TargetNode*>(node) != nullptr;
    EXPECT_EQ(goals, level->targetCount);
    // Checked while the intro is still up. The two lines after it show the other half: once the
    // board waits for a move, the intro has gone.
    EXPECT_NE(game->board->phase, kPhaseWaiting);
    ASSERT_TRUE(stage.waitForMove());
    EXPECT_EQ(stage.dialog<TargetStartDialog>(), nullptr);
}

TEST(GamePlaySceneTest, EscapeActsAsTheBackKey) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    stage.key(KeyCode::Escape);
    EXPECT_NE(stage.waitFor<GamePauseDialog>(), nullptr);
}

// ---- pause ----

TEST(GamePlaySceneTest, PauseButtonHoldsTheBoardAndTheTuneUntilResumed) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    GamePlayScene* game = stage.game();
    // Confirms the tune is the looping game music before the pause, so the later checks speak of
    // that tune being held and released.
    EXPECT_EQ(audio().currentMusic(), "music/music_gaming.mp3");
    EXPECT_TRUE(audio().isMusicLooping());

    stage.tap(game->pauseButton);
    GamePauseDialog* pause = stage.waitFor<GamePauseDialog>();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(GameState::_isPaused);
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(game->board->isPaused());
    EXPECT_TRUE(audio().isMusicPaused());
    // A second pause while paused shows nothing more.
    game->pauseGame(true);
    // The first dialog must still hang on the scene after the repeated call.
    EXPECT_EQ(pause->getParent(), game);

    stage.tap(pause->closeButton);
    // Resuming takes some frames, so the board and the music are looked at only once a move is
    // possible again.
    ASSERT_TRUE(stage.waitForMove());
    EXPECT_FALSE(game->board->isPaused());
    EXPECT_FALSE(audio().isMusicPaused());

    // One pause dialog for the whole play.
    stage.tap(game->pauseButton);
    // Compares pointers: the closed dialog is kept and shown again, not built anew, so `pause`
    // stays valid between the two pauses.
    EXPECT_EQ(stage.waitFor<GamePauseDialog>(), pause);
}

TEST(GamePlaySceneTest, QuitFromThePauseDialogGoesBackToTheMap) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    stage.tap(stage.game()->pauseButton);
    GamePauseDialog* pause = stage.waitFor<GamePauseDialog>();
    ASSERT_NE(pause, nullptr);
    stage.tap(pause->quitButton);
    ASSERT_TRUE(stage.backOnTheMap());
    // Leaving a play also has to hand the global state and the music back to the map, not just
    // swap the scenes.
    EXPECT_TRUE(GameState::_isLevelScene);
    EXPECT_EQ(audio().currentMusic(), "music/music_menu.mp3");
}

TEST(GamePlaySceneTest, RetryFromThePauseDialogStartsAFreshPlay) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    GamePlayScene* first = stage.game();
    // A move is spent first so that the old play's count no longer equals the level's. Otherwise a
    // play that merely carried on would pass the checks on moves below.
    ASSERT_TRUE(stage.playOneMove(1));
    stage.tap(first->pauseButton);
    stage.tap(stage.waitFor<GamePauseDialog>()->retryButton);
    OpenLevelDialog* again = stage.waitFor<OpenLevelDialog>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->levelNumber, 1);
    ASSERT_TRUE(stage.pressPlay());
    // From here `first` is only compared, never followed, since its scene has been replaced.
    EXPECT_NE(stage.game(), first);
    EXPECT_EQ(stage.game()->targetBar->moves, stage.game()->level->moveCount);
    EXPECT_EQ(stage.game()->targetBar->score, 0);
}

TEST(GamePlaySceneTest, TheGoalBarShowsTheLevelAcrossTheTop) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    GamePlayScene* game = stage.game();
    TargetBar* bar = game->targetBar;
    ASSERT_EQ(TargetBar::getInstance(), bar);
    // Fatal, because the label reads that follow would go through null pointers if the layout had
    // not loaded.
    ASSERT_NE(bar->lblMoveCount, nullptr) << "the bar's layout";
    EXPECT_EQ(game_test::labelText(bar->lblLevel), std::to_string(game->level->number));
    EXPECT_EQ(game_test::labelText(bar->lblMoveCount), std::to_string(game->level->moveCount));
    ASSERT_EQ(bar->targetCount, game->level->targetCount);
    // Guards the reads of element 0 in the two target arrays just below.
    ASSERT_GE(bar->targetCount, 1);
    EXPECT_EQ(bar->targetNodes[0]->targetId, game->level->targets[0].id);
    // Above the board, where collected pieces fly.
    const engine::Size cell = game->board->cellSize;
    // Row 0 is the top row and y grows upwards. The cell's centre is turned into world coordinates
    // so that it can be compared with the bar's slot.
    const engine::Vec2 topRow = game->board->convertToWorldSpace(game->board->cellCenter(0, 0));
    // The top edge of the board is half a cell above the centre, so a whole cell leaves half a
    // cell of clearance. With cells 50 high and a centre at y 600, the edge is at 625 and the slot
    // must lie above 650.
    EXPECT_GT(bar->slotTarget(0).y, topRow.y + cell.height);
    ASSERT_TRUE(stage.playOneMove(1));
    EXPECT_EQ(game_test::labelText(bar->lblMoveCount), std::to_string(game->level->moveCount - 1));
    EXPECT_EQ(game_test::labelText(bar->lblScore), std::to_string(bar->score));
}

// ---- the end of a play ----

TEST(GamePlaySceneTest, DebugKeyZeroWinsAtTheNextEndTest) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    stage.key(KeyCode::Digit0);
    Board* board = stage.game()->board;
    // The board's ending hands over to the scene's result step at once: the
    // frame that records the result opens the dialog too.
    ASSERT_TRUE(stage.harness.runUntil([board] { return board->result != PlayResult::None; }, 30));
    // Looked up without running another frame, which is what proves that the result and the dialog
    // come in the same one.
    EXPECT_NE(stage.dialog<GameWinDialog>(), nullptr);
    EXPECT_TRUE(GameState::_isPaused);
    GameWinDialog* win = stage.waitFor<GameWinDialog>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(stage.game()->board->result, PlayResult::Won);
    EXPECT_EQ(audio().currentMusic(), "music/music_succ.mp3");
    EXPECT_FALSE(audio().isMusicLooping());
    // Level 1 was won, so level 2 is now the highest one open.
    EXPECT_EQ(GameData::getInstance()->topLevel, 2);
}

TEST(GamePlaySceneTest, DebugKeyOneOpensTheResultStepAtOnce) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    stage.key(KeyCode::Digit1);
    // A single frame only: unlike the win key, this one does not wait for the board's end test.
    stage.harness.runFrames(1);
    // Not won and not ended by an event: the continue offer.
    EXPECT_NE(stage.dialog<OutOfMoveDialog>(), nullptr);
    // The offer is counted on the level when it is made, whether or not it is taken.
    EXPECT_EQ(stage.game()->level->continueOffers, 1);
}

TEST(GamePlaySceneTest, GivingUpPlaysTheFailureTuneOnce) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    openLose(stage);
    EXPECT_EQ(audio().currentMusic(), "music/music_fail.mp3");
    EXPECT_FALSE(audio().isMusicLooping());
}

TEST(GamePlaySceneTest, ALevelEndedByAnEventGoesStraightToTheLoseDialog) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    // What a time bomb's or a ghost's losing animation leaves behind.
    stage.game()->level->ended = true;
    stage.harness.runFrames(2);
    // The offer must be absent and also uncounted, which shows it was skipped and not just shown
    // and closed quickly.
    EXPECT_NE(stage.waitFor<GameLoseDialog>(), nullptr);
    EXPECT_EQ(stage.dialog<OutOfMoveDialog>(), nullptr);
    EXPECT_EQ(stage.game()->level->continueOffers, 0);
}

struct UnlockCase {
    const char* name;
    int topLevel;  // before the play
    int level;     // the level won
    bool unlocks;  // _topLevelSuccesed
    int topAfter;
};

// Only a win on the highest open level moves the mark: with 2 open, winning 2 gives 3; with 3
// open, winning 1 leaves 3.
const UnlockCase kUnlockCases[] = {
    {"WinningTheTopLevelUnlocksTheNext", 2, 2, true, 3},
    {"WinningAnOlderLevelUnlocksNothing", 3, 1, false, 3},
};

class UnlockTest : public ::testing::TestWithParam<UnlockCase> {};

TEST_P(UnlockTest, RecordsTheWinAndWhetherItUnlocked) {
    const UnlockCase& c = GetParam();
    // The first stage exists to provide a store in which the highest level can be set. The second
    // stage then starts over the same directories and finds that progress there.
    AppStage seed;
    GameData::getInstance()->setTopLevel(c.topLevel);
    AppStageOptions options;
    options.dataDir = seed.dataDir();
    options.assetRoot = seed.assetRoot();
    // The flag is static and outlives a play, so it starts as the opposite of what is expected;
    // only the win itself can then make the check below pass.
    LevelSelectScene::_topLevelSuccesed = !c.unlocks;
    PlayStage stage(c.level, options);
    ASSERT_TRUE(stage.ready);
    stage.key(KeyCode::Digit0);
    ASSERT_NE(stage.waitFor<GameWinDialog>(), nullptr);
    EXPECT_EQ(LevelSelectScene::_topLevelSuccesed, c.unlocks);
    EXPECT_EQ(GameData::getInstance()->topLevel, c.topAfter);
}

INSTANTIATE_TEST_SUITE_P(GamePlayScene, UnlockTest, ::testing::ValuesIn(kUnlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GamePlaySceneTest, ContinueAfterTheLastLevelPlaysItAgain) {
    PlayStage stage(3);  // the starter catalogue has three levels
    ASSERT_TRUE(stage.ready);
    GamePlayScene* first = stage.game();
    stage.key(KeyCode::Digit0);
    Board* board = stage.game()->board;
    // The board's ending hands over to the scene's result step at once: the
    // frame that records the result opens the dialog too.
    ASSERT_TRUE(stage.harness.runUntil([board] { return board->result != PlayResult::None; }, 30));
    EXPECT_NE(stage.dialog<GameWinDialog>(), nullptr);
    EXPECT_TRUE(GameState::_isPaused);
    GameWinDialog* win = stage.waitFor<GameWinDialog>();
    ASSERT_NE(win, nullptr);
    stage.tap(win->continueButton);
    // While the scenes change there may be no game at all, so null is tested before the comparison
    // with the old play.
    ASSERT_TRUE(stage.harness.runUntil([&] { return stage.game() && stage.game() != first; }, 3));
    ASSERT_TRUE(stage.waitForMove());
    // With three levels there is no level 4 to go on to, so the new play is level 3 once more.
    EXPECT_EQ(stage.game()->level->number, 3);
    EXPECT_FALSE(LevelSelectScene::_topLevelSuccesed);
}

// ---- continues ----

int rainbowsOn(const Board& board) {
    int n = 0;
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c)
            if (const CandySprite* p = board.pieceAt(r, c)) n += p->type == Rainbow;
    return n;
}

TEST(GamePlaySceneTest, TheRainbowContinueGivesFiveMovesAndOneRainbowPiece) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    GamePlayScene* game = stage.game();
    // Exactly the price and no more, so that the purse must end at 0 if the price is taken once
    // and in full.
    GameData::getInstance()->setTotalGold(OutOfMoveDialog::kPlayOnWithRainbowPrice);
    const int moves = game->targetBar->moves;
    // Without this, the single rainbow found at the end could have been on the board from the
    // start.
    ASSERT_EQ(rainbowsOn(*game->board), 0);
    openOffer(stage);
    stage.tap(stage.dialog<OutOfMoveDialog>()->playOnRainbowButton);
    ASSERT_TRUE(stage.waitForMove());
    // The count lives in the bar, in the level and in the label's text, and a continue must raise
    // all three alike: 18 moves left and 5 given must read 23 in each.
    EXPECT_EQ(game->targetBar->moves, moves + GamePlayScene::kContinueMoves);
    EXPECT_EQ(game->level->movesLeft, moves + GamePlayScene::kContinueMoves);
    EXPECT_EQ(game_test::labelText(game->targetBar->lblMoveCount),
              std::to_string(moves + GamePlayScene::kContinueMoves));
    EXPECT_EQ(rainbowsOn(*game->board), 1);
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 0);
    EXPECT_FALSE(audio().isMusicPaused());
}

TEST(GamePlaySceneTest, AVideoRewardFromAnotherThreadContinuesWithoutCoins) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    GamePlayScene* game = stage.game();
    // Coins are present so that a wrong charge would show as a lower total at the end.
    GameData::getInstance()->setTotalGold(500);
    const int moves = game->targetBar->moves;
    openOffer(stage);
    // The reward arrives on a thread other than the one running the game. Joining before any frame
    // runs keeps the two from touching the game at once, and the effect is then awaited through
    // the frames.
    std::thread host([game] { game->onVideoAdsRewardedMove5(); });
    host.join();
    ASSERT_TRUE(stage.waitForMove());
    EXPECT_EQ(stage.dialog<OutOfMoveDialog>(), nullptr);
    EXPECT_EQ(game->targetBar->moves, moves + GamePlayScene::kContinueMoves);
    EXPECT_EQ(GameData::getInstance()->getTotalGold(), 500);
    // The reward gives moves alone; the rainbow piece belongs to the paid continue.
    EXPECT_EQ(rainbowsOn(*game->board), 0);
    // The play goes on to a result step of its own.
    stage.key(KeyCode::Digit0);
    EXPECT_NE(stage.waitFor<GameWinDialog>(), nullptr);
}

TEST(GamePlaySceneTest, AVideoRewardWithNoOfferOpenChangesNothing) {
    PlayStage stage;
    ASSERT_TRUE(stage.ready);
    GamePlayScene* game = stage.game();
    const int moves = game->targetBar->moves;
    game->onVideoAdsRewardedMove5();
    // Gives any work the call put off time to run; an unchanged count straight after the call
    // would prove little.
    stage.seconds(0.5f);
    EXPECT_EQ(game->targetBar->moves, moves);
    EXPECT_FALSE(GameState::_isPaused);
}

}  // namespace
}  // namespace game_test
