// The tutorial mask: what it shows for a level's marks, which touches it lets
// through, when it comes down, and the marks it refuses.
#include "game/board/Board.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/Sprite.h"
#include "game/app/GameState.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CandySprite.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// hands() picks out the pointer sprites by this picture name, so the name has to match the picture
// the mask gives them.
constexpr const char* kHand = "images/plist/tex_symbol/common_shouzhi.png";

// Shares one board, its target bar and the touch helpers among the mask tests. play() has to run
// first, because the helpers go straight through fixture_ and bar_.
class TutorialMaskTest : public ::testing::Test {
protected:
    // Builds the board from text, with 20 moves to count down from, then waits until it can be
    // played. A failed ASSERT here leaves only this helper, so the test that called it still runs
    // on.
    void play(const std::string& text) {
        TextBoardOptions options;
        options.moveCount = 20;
        fixture_ = std::make_unique<game_test::BoardFixture>(text, options, true);
        bar_ = TargetBar::create(fixture_->level.get());
        ASSERT_TRUE(fixture_->waitForPlay());
    }
    // The pause flag is static and would carry over into the next test. The bar was created from
    // the fixture's level, so it is let go before the fixture.
    void TearDown() override {
        GameState::_isPaused = false;
        bar_.reset();
        fixture_.reset();
    }
    Board* board() const { return fixture_->board; }
    // Null once the lesson is over. onLevel() and hands() go through it unchecked, so call them
    // only while the mask is up.
    engine::Node* mask() const { return board()->maskLayer; }
    void frames(int n) { fixture_->harness.runFrames(n); }
    Vec2 at(int r, int c) const { return fixture_->touchPoint(r, c); }
    Vec2 centre(int r, int c) const { return board()->cellCenter(r, c); }
    // The offset is counted in cells, x along the columns: {1, 0} from row 0, column 0 ends on row
    // 0, column 1. Both axes are scaled by the cell width.
    void drag(int r, int c, Vec2 cells) {
        fixture_->harness.touchBegan(at(r, c));
        fixture_->harness.touchMoved(at(r, c) + cells * board()->cellSize.width);
        fixture_->harness.touchEnded(at(r, c) + cells * board()->cellSize.width);
    }
    // The mask's children of a z-order.
    std::vector<engine::Node*> onLevel(int z) const {
        std::vector<engine::Node*> out;
        for (engine::Node* node : mask()->getChildren())
            if (node->getLocalZOrder() == z) out.push_back(node);
        return out;
    }
    // Keeps the order of the mask's children, which lets the tests read hand[0], hand[1] and
    // hand[2] as first, second and third pointer. Another node at z-order 3, such as the double
    // tap, is passed over.
    std::vector<engine::Sprite*> hands() const {
        std::vector<engine::Sprite*> out;
        for (engine::Node* node : onLevel(3))
            if (auto* sprite = dynamic_cast<engine::Sprite*>(node);
                sprite && sprite->getPictureName() == kHand)
                out.push_back(sprite);
        return out;
    }

    std::unique_ptr<game_test::BoardFixture> fixture_;
    engine::RefPtr<TargetBar> bar_;
};

// A swap the hand shows: red moves down into column 1's run of reds.
constexpr const char* kSwapLesson =
    "R:tT B:tT Y\n"
    "G:t R:t G\n"
    "Y R:t G\n";

// In the level text t marks a shown cell and tT one that is also pointed at. kSwapLesson has two
// pointed cells and three merely shown, which gives the five backgrounds and five copies expected
// below.
TEST_F(TutorialMaskTest, DimsTheBoardButForTheMarkedCellsAndSlidesTheHand) {
    play(kSwapLesson);
    ASSERT_TRUE(board()->tutorialShown);
    ASSERT_NE(mask(), nullptr);
    EXPECT_EQ(mask()->getParent(), board()->contentNode);
    EXPECT_EQ(mask()->getLocalZOrder(), kZMask);

    const std::vector<engine::Node*> dim = onLevel(-1000);
    ASSERT_EQ(dim.size(), 1u);
    auto* veil = dynamic_cast<engine::LayerColor*>(dim[0]);
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->getOpacity(), 180);
    // It covers the board whatever is around it.
    const engine::Rect covered = veil->getBoundingBox();
    // Tripling the centres of the four corner cells gives points well away from the cells
    // themselves, so a veil cut to the size of the board would fail.
    for (int r : {0, 2})
        for (int c : {0, 2}) EXPECT_TRUE(covered.containsPoint(centre(r, c) * 3));

    // A background and a still copy of the piece on each of the five shown cells.
    EXPECT_EQ(onLevel(1).size(), 5u);
    const std::vector<engine::Node*> copies = onLevel(2);
    ASSERT_EQ(copies.size(), 5u);
    for (engine::Node* node : copies) {
        auto* copy = dynamic_cast<CandySprite*>(node);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->cell, nullptr);  // not a piece of the board
        EXPECT_FLOAT_EQ(copy->getScaleX(), board()->pieceScale);
    }

    // With two pointers there are two hand sprites, but only the first is seen. It does the
    // travelling, and the second stays hidden.
    const std::vector<engine::Sprite*> hand = hands();
    ASSERT_EQ(hand.size(), 2u);
    EXPECT_EQ(hand[0]->getTag(), 3);
    EXPECT_EQ(hand[1]->getTag(), 4);
    EXPECT_TRUE(hand[0]->isVisible());
    EXPECT_FALSE(hand[1]->isVisible());
    EXPECT_EQ(hand[0]->getAnchorPoint(), Vec2(0, 1));
    EXPECT_FLOAT_EQ(hand[0]->getScaleX(), 1.3f * board()->pieceScale);
    // Every second it slides from the first cell to the second and back.
    std::vector<Vec2> path;
    // The position is stored before the frame is run, so path[0] is where the hand stands now and
    // path[119] is where it stands 119 frames later.
    for (int i = 0; i < 120; ++i, frames(1)) path.push_back(hand[0]->getPosition());
    // The extremes of x show that the hand reaches both cells, while the check on y keeps it on
    // the line of row 0.
    float least = path[0].x, most = path[0].x;
    for (const Vec2& p : path) {
        least = std::min(least, p.x);
        most = std::max(most, p.x);
        EXPECT_FLOAT_EQ(p.y, centre(0, 0).y);
    }
    EXPECT_NEAR(least, centre(0, 0).x, 0.01f);
    EXPECT_NEAR(most, centre(0, 1).x, 0.01f);
    // One round trip takes 60 frames, so sample 0 must equal sample 60, and sample 59 sample 119.
    for (int i = 0; i < 60; ++i) EXPECT_NEAR(path[i].x, path[i + 60].x, 0.01f) << "frame " << i;
}

TEST_F(TutorialMaskTest, OnlyThePointedCellsTakeTouchesUntilTheFirstMove) {
    play(kSwapLesson);
    ASSERT_TRUE(board()->tutorialShown);
    // Kept as a baseline, since a refused touch must not cost a move.
    const int movesBefore = bar_->moves;
    // A shown cell the hand does not point at, and a cell under the veil.
    drag(1, 1, {0, 1});
    drag(2, 0, {1, 0});
    // Gives a swap time to play out had one been let through. The yellow piece still at row 2,
    // column 0 then shows that the second drag moved nothing.
    frames(30);
    EXPECT_TRUE(board()->tutorialShown);
    EXPECT_EQ(bar_->moves, movesBefore);
    EXPECT_EQ(board()->pieceAt(2, 0)->type, NormalYellow);

    // These references keep the mask and one copy alive after the board lets go of them, so that
    // their parents can still be read. The copy stays attached to the mask, which leaves the board
    // as a whole.
    engine::RefPtr<engine::Node> maskNode = mask();
    engine::RefPtr<CandySprite> copy = dynamic_cast<CandySprite*>(onLevel(2).front());
    // The red of column 0 changes places with the blue of column 1 and lands in line with the reds
    // of rows 1 and 2. That run of three makes the swap legal, and it costs one move.
    drag(0, 0, {1, 0});
    EXPECT_FALSE(board()->tutorialShown);
    EXPECT_EQ(board()->maskLayer, nullptr);
    EXPECT_EQ(maskNode->getParent(), nullptr);  // with everything on it
    EXPECT_EQ(copy->getParent(), maskNode.get());
    EXPECT_EQ(bar_->moves, movesBefore - 1);
    // It does not come back.
    board()->setTutMask(true);
    EXPECT_EQ(board()->maskLayer, nullptr);
}

TEST_F(TutorialMaskTest, ASwapShownAndTakenBackAlsoTakesItDown) {
    // Three pointed cells: the second and third swapped make no run, so the
    // swap is shown and taken back; that try ends the lesson all the same.
    play("R:tT B:tT Y:tT\nG R G\nY R G\n");
    ASSERT_TRUE(board()->tutorialShown);
    const int movesBefore = bar_->moves;
    // Blue and yellow change places: row 0 becomes R Y B, column 1 Y R R and column 2 B G G. None
    // holds three alike, so after the 30 frames blue is back and no move is spent.
    drag(0, 1, {1, 0});
    EXPECT_FALSE(board()->tutorialShown);
    frames(30);
    EXPECT_EQ(bar_->moves, movesBefore);
    EXPECT_EQ(board()->pieceAt(0, 1)->type, NormalBlue);
}

// The single pointer is on a line piece, which is fired by tapping it twice. The hand sprite is
// still made but hidden, and the node named tutorialDoubleTap stands in the cell instead.
TEST_F(TutorialMaskTest, OnePointerShowsTheDoubleTapAndTheTapsFireIt) {
    play("R G:t B\nY R-:tT Y\nG B R\n");
    ASSERT_TRUE(board()->tutorialShown);
    const std::vector<engine::Sprite*> hand = hands();
    ASSERT_EQ(hand.size(), 1u);
    EXPECT_FALSE(hand[0]->isVisible());
    engine::Node* tap = mask()->getChildByName("tutorialDoubleTap");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->getLocalZOrder(), 3);
    EXPECT_EQ(tap->getPosition(), centre(1, 1));
    EXPECT_FLOAT_EQ(tap->getScaleX(), 1.3f * board()->pieceScale);

    // One tap must not end the lesson; the mask comes down with the second.
    fixture_->harness.tap(at(1, 1));
    EXPECT_TRUE(board()->tutorialShown);
    fixture_->harness.tap(at(1, 1));
    EXPECT_FALSE(board()->tutorialShown);
    EXPECT_EQ(board()->maskLayer, nullptr);
}

TEST_F(TutorialMaskTest, AThirdPointerKeepsAStillHand) {
    play("R:tT B:tT Y:tT\nG R G\nY R G\n");
    ASSERT_TRUE(board()->tutorialShown);
    const std::vector<engine::Sprite*> hand = hands();
    ASSERT_EQ(hand.size(), 3u);
    EXPECT_EQ(hand[2]->getTag(), 5);
    EXPECT_TRUE(hand[2]->isVisible());
    // The first hand runs its one sliding action between the first two cells. The third has no
    // action at all, so it rests on its own cell, column 2.
    EXPECT_EQ(hand[0]->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(hand[2]->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(hand[2]->getPosition(), centre(0, 2));
}

TEST_F(TutorialMaskTest, AShownCellWithoutAPieceShowsOnlyItsBackground) {
    // Three cells are marked, but the one at row 2, column 0 is empty: three backgrounds, yet only
    // two copies of pieces.
    play("R:tT B:tT Y\nG R G\n.:t R G\n");
    ASSERT_TRUE(board()->tutorialShown);
    EXPECT_EQ(onLevel(1).size(), 3u);
    EXPECT_EQ(onLevel(2).size(), 2u);
}

// ---- marks that cannot teach a move ----

struct BadMarksCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique and made of letters,
    // digits and underscores.
    const char* name;
    const char* board;
    const char* problem;  // a part of the line
};

// Each row breaks one rule. NotNeighbours points at columns 0 and 2, with column 1 between them.
// In NotLegal the swap leaves column 1 as R Y R, which is no run. NothingToTap points at a plain
// red, and NoPointer has t marks without a T.
const BadMarksCase kBadMarks[] = {
    {"Hole", "R:tT #:tT Y\nG R G\nY R G\n", "marks the hole at row 0, column 1"},
    {"NotNeighbours", "R:tT B Y:tT\nG R G\nY R G\n", "is not a swap of two neighbours"},
    {"NotLegal", "R:tT B:tT Y\nG Y G\nY R G\n", "is not a legal swap"},
    {"NothingToTap", "R G B\nY R:tT Y\nG B R\n", "holds no line or bomb piece to tap twice"},
    {"NoPointer", "R:t G:t B\nY R Y\nG B R\n", "points at none"},
};

// TutorialMaskTest is already a Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class BadMarksTest : public TutorialMaskTest, public ::testing::WithParamInterface<BadMarksCase> {};

TEST_P(BadMarksTest, TheLevelPlaysWithoutTheMaskAndSaysWhy) {
    const BadMarksCase& c = GetParam();
    // Must be in place before play(), because the line is logged while the level starts.
    engine::LogCapture log;
    play(c.board);
    EXPECT_NE(board()->tutorialProblem().find(c.problem), std::string::npos)
        << board()->tutorialProblem();
    EXPECT_FALSE(board()->tutorialShown);
    // The layer itself is still made, but nothing is put on it, unlike after a finished lesson,
    // when the pointer is null.
    EXPECT_NE(board()->maskLayer, nullptr);
    EXPECT_EQ(board()->maskLayer->getChildrenCount(), 0u);
    EXPECT_EQ(log.count("no tutorial mask"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Marks, BadMarksTest, ::testing::ValuesIn(kBadMarks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TutorialMarksTest, AMarkOffTheBoardIsRefused) {
    game_test::BoardFixture fixture("R:tT B:tT Y\nG R G\nY R G\n");
    // The text describes only a 3 x 3 board, so this mark is set by hand on a cell of the level
    // that lies beyond it. The board is built by then, hence the direct question to
    // tutorialProblem().
    fixture.level->cellAt(5, 7)->tutorialShown = true;
    EXPECT_NE(
        fixture.board->tutorialProblem().find("marks row 5, column 7, outside its 3 x 3 board"),
        std::string::npos)
        << fixture.board->tutorialProblem();
}

TEST(TutorialMarksTest, ALevelWithoutMarksHasNoProblem) {
    game_test::BoardFixture fixture("R B Y\nG R G\nY R G\n");
    EXPECT_FALSE(fixture.board->hasTutorial);
    EXPECT_EQ(fixture.board->tutorialProblem(), "");
}

}  // namespace
