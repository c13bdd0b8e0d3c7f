/*
 * Plays small boards holding an add-five piece, written as a colour letter with a plus, and checks
 * that leaving the board grants five moves. The same test runs for several ways of leaving, then
 * the badge and the death effects are checked apart. PlayFixture supplies the board, the goal bar
 * and the settling of the board after an action.
 */
#include "game/pieces/AddFiveCandySprite.h"

#include "engine/sprites/ClippingNode.h"
#include "engine/sprites/Sprite.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/EffectNode.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CandySpriteNames.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using game_test::PlayFixture;

class AddFivePieceTest : public ::testing::Test {
protected:
    // The fixed seed makes refills repeat from run to run. A failed ASSERT_TRUE returns from this
    // helper alone, not from the test that called it.
    void play(const std::string& text) {
        std::srand(3);
        play_ = std::make_unique<PlayFixture>(text);
        ASSERT_TRUE(play_->ready);
    }
    Board* board() const { return play_->board(); }
    CandySprite* piece(int r, int c) const { return play_->piece(r, c); }
    int moves() const { return play_->bar->moves; }

    std::unique_ptr<PlayFixture> play_;
};

// Every way out through the death sequence grants the moves.
struct LeaveCase {
    const char* name;
    const char* board;
    std::function<void(PlayFixture&)> leave;
    int movesGained;  // net of a move the player uses
};

// Each board has the piece at (0, 0). The swap case nets 5 - 1 = 4, because the swap itself costs
// a move.
const LeaveCase kLeaves[] = {
    {"ItsOwnExplosion", "R+ G\nB Y\n",
     [](PlayFixture& p) { p.board()->explodeCandy(p.piece(0, 0), ByMatch, false); }, 5},
    // Four in a row by a swap: the plain piece where the swap lands becomes
    // the line piece, the add-five piece slides into it.
    {"SlidingIntoANewLinePiece", "R+ R G R\nB Y R B\n", [](PlayFixture& p) { p.swap(1, 2, Up); },
     5 - 1},
    {"ReplacedByAConversion", "R+ G\nB Y\n",
     [](PlayFixture& p) { p.piece(0, 0)->convert(HLineRed); }, 5},
};

class AddFiveLeaveTest : public AddFivePieceTest,
                         public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(AddFiveLeaveTest, GrantsFiveMoves) {
    const LeaveCase& c = GetParam();
    play(c.board);
    // Keep the pointer before leaving, since (0, 0) may hold another piece afterwards.
    CandySprite* self = piece(0, 0);
    const int before = moves();
    c.leave(*play_);
    ASSERT_TRUE(play_->settle());
    EXPECT_EQ(self->cell, nullptr);
    EXPECT_EQ(moves(), before + c.movesGained);
    // The level's own counter must agree with the bar, or the shown moves and the real ones would
    // drift apart.
    EXPECT_EQ(play_->fixture.level->movesLeft, play_->fixture.level->moveCount + c.movesGained);
    EXPECT_EQ(play_->problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, AddFiveLeaveTest, ::testing::ValuesIn(kLeaves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddFivePieceTest, ShowsItsColourWithTheBadgeAtItsRightEdge) {
    play("P+ G\nB Y\n");
    auto* self = static_cast<engine::Sprite*>(piece(0, 0));
    EXPECT_EQ(self->getPictureName(), szCandySpriteNames[NormalPurple]);
    ASSERT_EQ(self->getChildrenCount(), 1u);
    auto* badge = dynamic_cast<engine::Sprite*>(self->getChildren()[0]);
    ASSERT_NE(badge, nullptr);
    EXPECT_FLOAT_EQ(badge->getScale(), 0.8f);
    // An anchor of (1, 0.5) is the middle of the badge's right side, so placing it at full width
    // and half height makes the two right edges meet.
    EXPECT_EQ(badge->getAnchorPoint(), engine::Vec2(1, 0.5f));
    const engine::Size size = self->getContentSize();
    EXPECT_EQ(badge->getPosition(), engine::Vec2(size.width, size.height / 2));
    // Drawn again, it keeps one badge; with a background it is left as it is.
    piece(0, 0)->updateImage(false);
    EXPECT_EQ(self->getChildrenCount(), 1u);
    piece(0, 0)->updateImage(true);
    EXPECT_EQ(self->getPictureName(), szCandySpriteNames[NormalPurple]);
}

// The effects are looked for right after the explosion, without settling first, while they are
// still children of the effects layer.
TEST_F(AddFivePieceTest, DiesWithTheEffectsOfItsPlainColour) {
    play("G+ R\nB Y\n");
    board()->explodeCandy(piece(0, 0), ByMatch, false);
    int normal = 0, back = 0;
    for (engine::Node* node : board()->topEffects->getChildren())
        if (auto* effect = dynamic_cast<EffectNode*>(node)) {
            normal += effect->kind == 1;  // the plain pieces' death
            back += effect->kind == 37;
        }
    EXPECT_EQ(normal, 1);
    EXPECT_EQ(back, 1);
}

}  // namespace
