#include "game/pieces/FiveCandySprite.h"

#include "engine/scene/DrawCopy.h"
#include "engine/sprites/ClippingNode.h"
#include "game/app/GameState.h"
#include "game/board/Board.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/hud/EffectNode.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/BombCandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a node on a layer shows: a drawn copy shows its source.
const engine::Node* shownAs(const engine::Node* node) {
    const auto* copy = dynamic_cast<const engine::DrawCopy*>(node);
    return copy ? copy->getSource() : node;
}

using game_test::PlayFixture;

constexpr float kFrame = engine::HeadlessHarness::kFrame;

// A rainbow on a board in play, set off through the queue, the pair dispatch
// or real touches, and watched frame by frame.
class RainbowPieceTest : public ::testing::Test {
protected:
    void play(const std::string& text, const TextBoardOptions& options = {}) {
        std::srand(7);
        play_ = std::make_unique<PlayFixture>(text, options);
        ASSERT_TRUE(play_->ready);
    }
    Board* board() const { return play_->board(); }
    CandySprite* piece(int r, int c) const { return play_->piece(r, c); }
    FiveCandySprite* rainbow(int r, int c) const {
        return dynamic_cast<FiveCandySprite*>(piece(r, c));
    }
    int score() const { return play_->bar->score; }
    void frames(int n) { play_->frames(n); }
    double now() const { return play_->fixture.harness.gameSeconds(); }
    // Queues the pieces at the cells as one list, as a swap or a match would.
    void queue(const std::vector<IntVec2>& at, bool pair = false) {
        auto* list = new CandyList();
        for (IntVec2 p : at) list->add(piece(p.row, p.col));
        list->isPair = pair;
        board()->pendingLists.add(list);
    }
    // Effects of a kind now on the board's top layer.
    int effectsShown(int kind) const {
        int n = 0;
        for (engine::Node* node : board()->topEffects->getChildren())
            if (auto* effect = dynamic_cast<const EffectNode*>(shownAs(node))) n += effect->kind == kind;
        return n;
    }
    bool anyLinePiece() const {
        for (int r = 0; r < board()->rows; ++r)
            for (int c = 0; c < board()->cols; ++c)
                if (piece(r, c) && isLineId(piece(r, c)->type)) return true;
        return false;
    }

    std::unique_ptr<PlayFixture> play_;
};

// Eight red pieces, two of them on the move when the rainbow goes off.
constexpr const char* kEightReds =
    "@ R B R G\n"
    "B G R Y R\n"
    "R Y G B P\n"
    "G R P R Y\n"
    "Y B R G B\n";

TEST_F(RainbowPieceTest, ItsColourGoesOffAloneOneAndAHalfSecondsLaterMovingPiecesAside) {
    play(kEightReds);
    rainbow(0, 0)->chosenColor = NormalRed;
    CandySprite* moving[] = {piece(0, 3), piece(3, 3)};
    for (CandySprite* p : moving) p->state = CandySprite::Moving;
    const IntVec2 idle[] = {{0, 1}, {1, 2}, {1, 4}, {2, 0}, {3, 1}, {4, 2}};
    std::vector<CandySprite*> targets;
    for (IntVec2 p : idle) targets.push_back(piece(p.row, p.col));
    CandySprite* self = piece(0, 0);

    queue({{0, 0}});
    frames(1);
    const double wentOff = now();
    EXPECT_EQ(self->cell, nullptr);
    EXPECT_EQ(score(), 200 + 10);
    EXPECT_GE(board()->busyTime, 2.0f - kFrame - 1e-4f);
    ASSERT_EQ(board()->pendingLists.count(), 6);
    for (int i = 0; i < 6; ++i) {
        const CandyList* list = board()->pendingLists[i];
        ASSERT_EQ(list->pieces.count(), 1);
        EXPECT_EQ(list->pieces[0], targets[i]) << i;  // row by row
        EXPECT_EQ(list->reason, ByMatch);
        EXPECT_NEAR(list->delay, 1.5f, 1e-4f);
    }
    // Six rays from the rainbow along its targets, a mark on each, its own glow.
    EXPECT_EQ(effectsShown(45), 6);
    EXPECT_EQ(effectsShown(46), 6);
    EXPECT_EQ(effectsShown(47), 1);
    for (CandySprite* p : moving) p->state = CandySprite::Idle;

    ASSERT_TRUE(
        play_->fixture.harness.runUntil([this] { return board()->pendingLists.empty(); }, 3));
    EXPECT_NEAR(now() - wentOff, 1.5, 2 * kFrame);
    for (CandySprite* t : targets) EXPECT_EQ(t->state, CandySprite::Exploding);
    for (CandySprite* p : moving) EXPECT_NE(p->state, CandySprite::Exploding);
    EXPECT_EQ(score(), 210 + 6 * (50 + 10));
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

TEST_F(RainbowPieceTest, SpecialPiecesOfItsColourGoOffAsThemselves) {
    play(
        "@  R* B  G\n"
        "B  G  Y  P\n"
        "G  R- P  B\n"
        "P  Y  G  R\n");
    rainbow(0, 0)->chosenColor = NormalRed;
    auto* bomb = dynamic_cast<BombCandySprite*>(piece(0, 1));
    CandySprite* line = piece(2, 1);
    CandySprite* beside = piece(2, 3);  // in the line's row, not red
    queue({{0, 0}});
    frames(1);
    ASSERT_EQ(board()->pendingLists.count(), 3);
    ASSERT_TRUE(
        play_->fixture.harness.runUntil([this] { return board()->pendingLists.empty(); }, 3));
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->blastsLeft, 1);  // blasted once, waits for its second
    EXPECT_EQ(line->cell, nullptr);
    EXPECT_EQ(beside->state, CandySprite::Exploding);  // swept with its row
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

TEST_F(RainbowPieceTest, StruckByALineItDrawsItsColourFromTheLevel) {
    TextBoardOptions only;
    only.colorMask = 1 << (NormalGreen - 1);
    play(
        "R- B @ Y\n"
        "Y  G B G\n",
        only);
    auto* self = rainbow(0, 2);
    self->chosenColor = NormalYellow;  // what a swap might have left
    board()->explodeCandy(piece(0, 0), BySpecial, false);
    EXPECT_EQ(self->chosenColor, NormalGreen);
    EXPECT_EQ(board()->pendingLists.count(), 2);  // both greens, no yellow
}

TEST_F(RainbowPieceTest, WithoutItsColourOnTheBoardItStillScoresAndGoes) {
    play("@ B G\nG Y B\n");
    CandySprite* self = piece(0, 0);
    rainbow(0, 0)->chosenColor = NormalPurple;
    EXPECT_TRUE(self->explode(ByMatch, Empty));
    EXPECT_EQ(self->cell, nullptr);
    EXPECT_EQ(score(), 200);
    EXPECT_TRUE(board()->pendingLists.empty());
    EXPECT_FALSE(self->explode(ByMatch, Empty));  // once only
    EXPECT_EQ(score(), 200);
}

TEST_F(RainbowPieceTest, OnFootClothItsTargetsCarryCloth) {
    play("@:f B R\nG R B\n");
    rainbow(0, 0)->chosenColor = NormalRed;
    EXPECT_TRUE(piece(0, 0)->explode(ByMatch, Empty));
    ASSERT_EQ(board()->pendingLists.count(), 2);
    for (const CandyList* list : board()->pendingLists) EXPECT_TRUE(list->spreadCloth);
}

TEST_F(RainbowPieceTest, TheRainbowGoalCollectsIt) {
    TextBoardOptions goal;
    goal.targets[0] = {TargetRainbow, 1};
    play("@ B R\nG R B\n", goal);
    CandySprite* self = piece(0, 0);
    rainbow(0, 0)->chosenColor = NormalRed;
    self->explode(ByMatch, Empty);
    EXPECT_EQ(self->getParent(), board()->flyLayer);
    EXPECT_EQ(play_->fixture.level->remainingTargets[0].count, 0);
}

// ---- swapped with a plain piece, through real touches ----

struct SwapCase {
    const char* name;
    int row, col;
    Direction dir;
    IntVec2 rainbowAfter;  // where the rainbow stands once swapped
};

// The swap queues the rainbow alone, its colour set to the plain piece's; the
// one-piece list is no pair, so the rainbow goes off as it does in a group:
// the plain piece is one of the pieces of its colour.
const SwapCase kSwaps[] = {
    {"PlainDraggedOntoTheRainbow", 0, 0, Right, {0, 0}},
    {"RainbowDraggedOntoThePlainPiece", 0, 1, Left, {0, 1}},
};

class RainbowSwapTest : public RainbowPieceTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(RainbowSwapTest, TheRainbowClearsThePlainPiecesColourPartnerIncluded) {
    const SwapCase& c = GetParam();
    play(
        "Y @ B G\n"
        "B G Y P\n"
        "G Y P B\n");
    CandySprite* self = board()->pieceAt(0, 1);
    CandySprite* partner = board()->pieceAt(0, 0);
    std::vector<CandySprite*> yellows = {partner, piece(1, 2), piece(2, 1)};
    const int movesBefore = play_->bar->moves;
    const double touched = now();
    play_->swap(c.row, c.col, c.dir);
    EXPECT_EQ(play_->bar->moves, movesBefore - 1);

    ASSERT_TRUE(play_->fixture.harness.runUntil([self] { return self->cell == nullptr; }, 1));
    const double wentOff = now();
    EXPECT_NEAR(wentOff - touched, 0.12, 2 * kFrame);  // as the swap ends
    EXPECT_EQ(rainbow(c.rainbowAfter.row, c.rainbowAfter.col), nullptr);
    EXPECT_EQ(static_cast<FiveCandySprite*>(self)->chosenColor, NormalYellow);
    EXPECT_EQ(score(), 200 + 10);
    EXPECT_EQ(board()->pendingLists.count(), 3);  // the partner too

    // Nothing else happens until the yellows go off together, 1.5 s later.
    while (board()->pendingLists.count() == 3 && now() - wentOff < 3) {
        frames(1);
        EXPECT_FALSE(anyLinePiece());
    }
    EXPECT_NEAR(now() - wentOff, 1.5, 2 * kFrame);
    for (CandySprite* y : yellows) EXPECT_EQ(y->state, CandySprite::Exploding);
    EXPECT_EQ(score(), 210 + 3 * (50 + 10));
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Swaps, RainbowSwapTest, ::testing::ValuesIn(kSwaps),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the pair of a rainbow and a plain piece ----

// The yellow targets stand in rows and columns of their own, away from the
// pair, so no line piece sweeps another before its turn.
constexpr const char* kSpreadYellows =
    "@ Y B G P\n"
    "B G Y P G\n"
    "G P B Y B\n"
    "P B G P Y\n";

TEST_F(RainbowPieceTest, APairWithAPlainPieceTurnsItsColourIntoLinePiecesThatFireInTurn) {
    play(kSpreadYellows);
    CandySprite* self = piece(0, 0);
    CandySprite* partner = piece(0, 1);
    const IntVec2 at[] = {{1, 2}, {2, 3}, {3, 4}};
    std::vector<CandySprite*> replaced;
    for (IntVec2 p : at) replaced.push_back(piece(p.row, p.col));

    queue({{0, 0}, {0, 1}}, true);
    frames(1);
    const double start = now();
    std::vector<CandySprite*> lines;
    for (int i = 0; i < 3; ++i) {
        CandySprite* fresh = piece(at[i].row, at[i].col);
        ASSERT_NE(fresh, replaced[i]);
        EXPECT_TRUE(fresh->type == HLineYellow || fresh->type == VLineYellow) << fresh->type;
        EXPECT_FALSE(fresh->isVisible());
        EXPECT_EQ(fresh->state, CandySprite::Merging);
        EXPECT_EQ(replaced[i]->cell, nullptr);
        EXPECT_NE(replaced[i]->getParent(), nullptr);  // still drawn for now
        lines.push_back(fresh);
    }
    EXPECT_TRUE(self->reserved);
    EXPECT_TRUE(partner->reserved);
    EXPECT_EQ(effectsShown(45), 3);
    EXPECT_EQ(effectsShown(47), 1 + 3);  // the rainbow's glow and one on each target

    std::vector<double> fired(3, -1);
    double replacedGone = -1, pairGone = -1;
    while (now() - start < 3) {
        frames(1);
        for (int i = 0; i < 3; ++i)
            if (fired[i] < 0 && lines[i]->state == CandySprite::Exploding) fired[i] = now() - start;
        if (replacedGone < 0 && replaced[0]->getParent() == nullptr) replacedGone = now() - start;
        if (pairGone < 0 && self->getParent() == nullptr) {
            pairGone = now() - start;
            // Neither is scored: the first line piece fires in this frame at the earliest.
            EXPECT_EQ(partner->getParent(), nullptr);
            EXPECT_NE(partner->state, CandySprite::Exploding);
            EXPECT_NE(self->state, CandySprite::Exploding);
        }
        if (fired[0] < 0) {
            EXPECT_EQ(score(), 0);
        }
        if (fired[0] < 0 && now() - start > 1.5 - kFrame / 2) {
            for (CandySprite* line : lines) EXPECT_TRUE(line->isVisible());
        }
    }
    EXPECT_NEAR(replacedGone, 1.3, 2 * kFrame);
    EXPECT_NEAR(pairGone, 1.5, 2 * kFrame);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(fired[i], 1.5 + 0.3 * i, 2 * kFrame) << i;
    EXPECT_GT(score(), 3 * 100);  // the line pieces score as they fire
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

TEST_F(RainbowPieceTest, APairWithABombTurnsItsColourIntoBombs) {
    play(kSpreadYellows);
    auto* self = rainbow(0, 0);
    CandySprite* bomb = board()->addNewCandy(0, 1, BombYellow, 0);
    ASSERT_TRUE(self->specialExplode(ByMatch, bomb, BombYellow));
    for (IntVec2 p : {IntVec2{1, 2}, IntVec2{2, 3}, IntVec2{3, 4}})
        EXPECT_EQ(piece(p.row, p.col)->type, BombYellow);
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

TEST_F(RainbowPieceTest, APairWithNoTargetHoldsTheBoardUntilBothHaveGone) {
    play("@ Y B\nB G P\nG P B\n");
    CandySprite* self = piece(0, 0);
    CandySprite* partner = piece(0, 1);
    queue({{0, 0}, {0, 1}}, true);
    frames(1);
    EXPECT_GE(board()->busyTime, 1.5f - kFrame - 1e-4f);
    // A touch meanwhile is refused: the pair is still in its cells.
    play_->swap(0, 0, Down);
    EXPECT_EQ(play_->bar->moves, play_->fixture.level->moveCount);
    frames(95);
    EXPECT_EQ(self->getParent(), nullptr);
    EXPECT_EQ(partner->getParent(), nullptr);
    EXPECT_EQ(score(), 0);
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

// A target that dies before its list comes due is kept alive for the list,
// even when the game is paused for longer than the board keeps dead pieces.
TEST_F(RainbowPieceTest, ATargetStruckEarlyOutlivesItsListThroughAPause) {
    play("@ R B\nG Y R\n");
    rainbow(0, 0)->chosenColor = NormalRed;
    CandySprite* early = piece(0, 1);
    piece(0, 0)->explode(ByMatch, Empty);
    ASSERT_EQ(board()->pendingLists.count(), 2);
    board()->explodeCandy(early, BySpecial, false);
    EXPECT_EQ(early->cell, nullptr);
    const int scoreBefore = score();
    GameState::_isPaused = true;
    frames(4 * 60);
    GameState::_isPaused = false;
    ASSERT_TRUE(
        play_->fixture.harness.runUntil([this] { return board()->pendingLists.empty(); }, 3));
    // The early one's list changes nothing but its own group score.
    EXPECT_EQ(score(), scoreBefore + 10 + (50 + 10));
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

// ---- the rainbow strike on a piece ----

TEST_F(RainbowPieceTest, TheRainbowStrikeTakesEveryIdleOrShakingPieceOfTheColour) {
    play(
        "R B    G R\n"
        "G R:j1 Y B\n"
        "B Y    R G\n");
    CandySprite* struck = piece(0, 0);
    CandySprite* shaking = piece(0, 3);
    CandySprite* moving = piece(2, 2);
    CandySprite* onJelly = piece(1, 1);
    shaking->state = CandySprite::Shaking;
    moving->state = CandySprite::Moving;
    struck->explodeByBoosterRubic();
    moving->state = CandySprite::Idle;
    EXPECT_GE(board()->busyTime, 1.5f - 1e-4f);
    EXPECT_EQ(score(), 0);           // the strike scores nothing itself
    EXPECT_EQ(effectsShown(46), 3);  // the struck piece is listed twice: every later entry
    const double start = now();
    ASSERT_TRUE(play_->fixture.harness.runUntil(
        [struck] { return struck->state == CandySprite::Exploding; }, 3));
    EXPECT_NEAR(now() - start, 1.5, 2 * kFrame);
    frames(1);
    for (CandySprite* p : {struck, shaking, onJelly}) EXPECT_EQ(p->state, CandySprite::Exploding);
    EXPECT_NE(moving->state, CandySprite::Exploding);
    EXPECT_EQ(board()->cellAt(1, 1)->jellyLayers, 0);  // a rainbow hit clears jelly
    // Three hits and the jelly's layer, which scores as any piece for now;
    // no group score.
    EXPECT_EQ(score(), 4 * 50);
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(play_->problems(), "");
}

}  // namespace
