// The pre-level bonus boosters at the start of a level: the chosen ones
// become special pieces on plain candies, and a booster that finds no candy
// is given back to the store.

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "game/progress/GameData.h"
#include "game/progress/ProgressTestSupport.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace game_test {
namespace {

using Type = BonusBoosterType;

struct BonusCase {
    const char* name;
    bool line, bomb, color;  // chosen in the pre-level dialog
    const char* board;
    int hLines, vLines, bombs, rainbows;  // special pieces made at the start
    int lineBack, bombBack, colorBack;    // boosters given back to the store
};

// Plain candies in a pattern that never matches; stones and locked or
// oiled candies are never taken.
constexpr const char* kPlenty = "R Y B G\nG B Y R\nR Y B G\nG B Y R\n";
constexpr const char* kNone = "s1 R:l1\nG:o1 s1\n";
constexpr const char* kOne = "s1 R\ns1 s1\n";
constexpr const char* kThree = "s1 R Y\nB s1 s1\n";

const BonusCase kCases[] = {
    {"Line", true, false, false, kPlenty, 1, 1, 0, 0, 0, 0, 0},
    {"Bomb", false, true, false, kPlenty, 0, 0, 2, 0, 0, 0, 0},
    {"Colour", false, false, true, kPlenty, 0, 0, 0, 1, 0, 0, 0},
    {"AllThree", true, true, true, kPlenty, 1, 1, 2, 1, 0, 0, 0},
    {"NoneChosen", false, false, false, kPlenty, 0, 0, 0, 0, 0, 0, 0},
    {"LineWithoutCandy", true, false, false, kNone, 0, 0, 0, 0, 1, 0, 0},
    {"BombWithoutCandy", false, true, false, kNone, 0, 0, 0, 0, 0, 1, 0},
    {"ColourWithoutCandy", false, false, true, kNone, 0, 0, 0, 0, 0, 0, 1},
    // Half a booster placed is no booster lost.
    {"LineOnOneCandy", true, false, false, kOne, 1, 0, 0, 0, 0, 0, 0},
    {"BombOnOneCandy", false, true, false, kOne, 0, 0, 1, 0, 0, 0, 0},
    // The line takes two candies and the bombs the last: the rainbow finds none.
    {"CandiesRunOut", true, true, true, kThree, 1, 1, 1, 0, 0, 0, 1},
};

class BonusBoosterTest : public ::testing::TestWithParam<BonusCase> {
protected:
    static GameData* data() { return GameData::getInstance(); }
    void TearDown() override { data()->clearBonusBoosterSelection(); }

    TempStore store_;
};

TEST_P(BonusBoosterTest, PlacedAtTheStartOrGivenBack) {
    const BonusCase& c = GetParam();
    std::srand(5);
    data()->setBonusBoosterSelected(Type::Line, c.line);
    data()->setBonusBoosterSelected(Type::Bomb, c.bomb);
    data()->setBonusBoosterSelected(Type::Color, c.color);
    const int line = data()->getBonusBoosterCount(Type::Line);
    const int bomb = data()->getBonusBoosterCount(Type::Bomb);
    const int color = data()->getBonusBoosterCount(Type::Color);

    PlayFixture play(c.board);
    ASSERT_TRUE(play.ready);
    // The pieces show one by one, 0.2 s apart.
    play.frames(90);

    int hLines = 0, vLines = 0, bombs = 0, rainbows = 0, shown = 0;
    for (int r = 0; r < play.board()->rows; ++r)
        for (int col = 0; col < play.board()->cols; ++col) {
            CandySprite* piece = play.piece(r, col);
            if (!piece) continue;
            const int id = piece->type;
            hLines += inRange(id, HLineRed, HLineRed + 5);
            vLines += inRange(id, VLineRed, VLineRed + 5);
            bombs += inRange(id, BombRed, BombRed + 5);
            rainbows += id == Rainbow;
            if (!isPlainId(id) && id != Stone1) {
                shown += piece->isVisible() && piece->state == CandySprite::Idle;
                EXPECT_EQ(piece->cell, play.board()->cellAt(r, col));
            }
        }
    EXPECT_EQ(hLines, c.hLines);
    EXPECT_EQ(vLines, c.vLines);
    EXPECT_EQ(bombs, c.bombs);
    EXPECT_EQ(rainbows, c.rainbows);
    EXPECT_EQ(shown, c.hLines + c.vLines + c.bombs + c.rainbows) << "each shown and settled";
    EXPECT_EQ(data()->getBonusBoosterCount(Type::Line), line + c.lineBack);
    EXPECT_EQ(data()->getBonusBoosterCount(Type::Bomb), bomb + c.bombBack);
    EXPECT_EQ(data()->getBonusBoosterCount(Type::Color), color + c.colorBack);
    EXPECT_EQ(play.problems(), "");
}

INSTANTIATE_TEST_SUITE_P(Choices, BonusBoosterTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A new line piece or bomb keeps the colour of the candy it replaced.
TEST(BonusBoosterColourTest, SpecialPiecesKeepTheCandysColour) {
    TempStore store;
    GameData* data = GameData::getInstance();
    data->setBonusBoosterSelected(Type::Line, true);
    data->setBonusBoosterSelected(Type::Bomb, true);
    PlayFixture play("s1 Y\nP s1\n");
    data->clearBonusBoosterSelection();
    ASSERT_TRUE(play.ready);
    play.frames(90);
    EXPECT_EQ(colorOf(play.piece(0, 1)->type), 2) << play.text();
    EXPECT_FALSE(isPlainId(play.piece(0, 1)->type)) << play.text();
    EXPECT_EQ(colorOf(play.piece(1, 0)->type), 5) << play.text();
    EXPECT_FALSE(isPlainId(play.piece(1, 0)->type)) << play.text();
}

}  // namespace
}  // namespace game_test
