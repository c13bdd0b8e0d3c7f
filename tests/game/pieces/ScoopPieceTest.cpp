#include "game/pieces/ScoopCandySprite.h"

#include "game/board/Board.h"
#include "game/hud/TargetBar.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game_test::PlayFixture;

struct ChargeCase {
    const char* name;
    const char* board;
    int chargesBefore;
    const char* after;
    int chargesAfter;
};

// The swap makes R R R beside the purple scoop, which takes one charge. Hard
// stones keep the rest apart and stop refills, so the plain pieces left after
// the move are known and no recoloured set of them can match.
const ChargeCase kCharges[] = {
    {"SecondChargeDoesNotShoot",
     "h2 h2 h2 h2 h2\n"
     "h2 Ps G  h2 Y\n"
     "R  R  B  R  h2\n"
     "h2 Y  h2 h2 h2\n",
     1,
     "h2 h2 h2 h2 h2\n"
     "h2 Ps .  h2 Y\n"
     ".  .  G  B  h2\n"
     "h2 Y  h2 h2 h2\n",
     2},
    // Full at the third: four shots, one for each plain piece left.
    {"ThirdChargeShootsFour",
     "h2 h2 h2 h2 h2\n"
     "h2 Ps G  h2 Y\n"
     "R  R  B  R  h2\n"
     "h2 Y  h2 h2 h2\n",
     2,
     "h2 h2 h2 h2 h2\n"
     "h2 Ps .  h2 P\n"
     ".  .  P  P  h2\n"
     "h2 P  h2 h2 h2\n",
     0},
    // Two pieces for four shots: the shots that find none colour the last
    // target again.
    {"FewerTargetsThanShots",
     "h2 h2 h2 h2 h2\n"
     "h2 Ps G  h2 h2\n"
     "R  R  B  R  h2\n"
     "h2 h2 h2 h2 h2\n",
     2,
     "h2 h2 h2 h2 h2\n"
     "h2 Ps .  h2 h2\n"
     ".  .  P  P  h2\n"
     "h2 h2 h2 h2 h2\n",
     0},
};

class ScoopChargeTest : public ::testing::TestWithParam<ChargeCase> {};

TEST_P(ScoopChargeTest, AMatchBesideTheScoopChargesItAndTheThirdChargeShoots) {
    const ChargeCase& c = GetParam();
    TextBoardOptions options;
    options.targets[0] = game_test::kOpenGoal;
    PlayFixture play(c.board, options);
    ASSERT_TRUE(play.ready);
    auto* scoop = static_cast<ScoopCandySprite*>(play.piece(1, 1));
    ASSERT_EQ(scoop->type, ScoopPurple);
    scoop->hitCount = c.chargesBefore;
    play.swap(2, 2, Right);
    ASSERT_TRUE(play.settle());
    EXPECT_EQ(play.text(), TextBoard::normalize(c.after));
    EXPECT_EQ(scoop->hitCount, c.chargesAfter);
    // The run and the charge score; the recolouring does not.
    EXPECT_EQ(play.bar->score, 3 * 50 + 30 + 50);
    // Every target has been reached and is free again.
    for (const CandySprite* piece : play.board()->pieceGrid) {
        if (piece) {
            EXPECT_FALSE(piece->reserved);
        }
    }
    EXPECT_EQ(play.problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Scoops, ScoopChargeTest, ::testing::ValuesIn(kCharges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScoopPieceTest, AFullScoopWithNothingToShootAtStartsAgainEmpty) {
    TextBoardOptions options;
    options.targets[0] = game_test::kOpenGoal;
    PlayFixture play("h2 Bs\nh2 h2\n", options);
    ASSERT_TRUE(play.settle());
    auto* scoop = static_cast<ScoopCandySprite*>(play.piece(0, 1));
    scoop->hitCount = 4;  // hits past the third still count
    const int held = play.board()->heldPieceCount();
    play.board()->mechanicsDue = true;
    play.frames(1);
    EXPECT_EQ(scoop->hitCount, 0);
    EXPECT_EQ(play.board()->heldPieceCount(), held);  // no candy was sent
    EXPECT_EQ(play.text(), TextBoard::normalize("h2 Bs\nh2 h2\n"));
}

}  // namespace
