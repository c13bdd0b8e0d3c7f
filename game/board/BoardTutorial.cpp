// The tutorial mask of a level that teaches a move: the board dimmed but for
// the marked cells, a hand showing the move, and the check of the marks.
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/Sprite.h"
#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"

#include <cstdlib>
#include <vector>

namespace {

// Z-orders inside the mask layer.
constexpr int kZDim = -1000;
// Higher values draw on top: a cell picture covers the dimming, the piece copy covers the cell
// picture, and the hand covers them all.
constexpr int kZCellBack = 1;
constexpr int kZPieceCopy = 2;
constexpr int kZHand = 3;

// An alpha of 180 out of 255 leaves the board faintly visible through the black, at about 29
// percent.
constexpr engine::Color4B kDimColor{0, 0, 0, 180};
// Big enough to cover the board and far beyond, however the board is placed.
constexpr float kDimScale = 4;
// Picked by (row + column) % 2, so neighbouring cells alternate like a chequerboard.
constexpr const char* kCellPictures[] = {"images/plist/tex_map/map_cell_1.png",
                                         "images/plist/tex_map/map_cell_2.png"};
constexpr const char* kHandPicture = "images/plist/tex_symbol/common_shouzhi.png";
constexpr float kHandScale = 1.3f;  // of the piece scale
constexpr int kFirstHandTag = 3;
constexpr float kSlideSeconds = 0.5f;
constexpr float kSlidePauseSeconds = 0.5f;
constexpr AnimationSpriteType kDoubleTapAnimation = 18;

std::string cellName(int row, int col) {
    return "row " + std::to_string(row) + ", column " + std::to_string(col);
}

}  // namespace

// Returns the first problem found as a phrase that completes a log line, or an empty string when
// there is nothing to object to. Marks are gathered first; then one pointer is judged as a double
// tap and two as a swap.
std::string Board::tutorialProblem() const {
    std::vector<const Cell*> pointers;
    bool shown = false;
    // The scan covers the largest possible grid, not just this board's rows and columns, so that
    // marks lying outside the board are found and reported.
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            const Cell* cell = cellAt(r, c);
            if (!cell || !(cell->tutorialShown || cell->tutorialPointer)) continue;
            if (r >= rows || c >= cols)
                return "its tutorial marks " + cellName(r, c) + ", outside its " +
                       std::to_string(rows) + " x " + std::to_string(cols) + " board";
            if (cell->isHole) return "its tutorial marks the hole at " + cellName(r, c);
            shown = shown || cell->tutorialShown;
            // Pointers are collected in row-major order, which decides which cell counts as the
            // first and which as the second.
            if (cell->tutorialPointer) pointers.push_back(cell);
        }
    if (!shown) return {};
    if (pointers.empty())
        return "its tutorial shows cells but points at none, so no cell would take a touch";
    const Cell* first = pointers[0];
    if (pointers.size() == 1) {
        const CandySprite* piece = pieceAt(first->row, first->col);
        if (!piece || !(isLineId(piece->type) || isBombId(piece->type)))
            return "its tutorial points at " + cellName(first->row, first->col) +
                   " alone, which holds no line or bomb piece to tap twice";
        return {};
    }
    const Cell* second = pointers[1];
    // From row 2, column 3 to row 2, column 4 gives dr 0 and dc 1, so Right; to row 3, column 3
    // gives Down. A diagonal such as row 3, column 4 matches neither and leaves NoDirection.
    const int dr = second->row - first->row, dc = second->col - first->col;
    Direction dir = NoDirection;
    if (dr == 0 && dc == 1) dir = Right;
    if (dr == 1 && dc == 0) dir = Down;
    // Row-major order puts the second cell right of or below the first.
    const std::string move = "its tutorial's move from " + cellName(first->row, first->col) +
                             " to " + cellName(second->row, second->col);
    if (dir == NoDirection) return move + " is not a swap of two neighbours";
    // The cast lets this const check call canSwapCandies; a result of zero or less counts as a
    // refusal.
    if (const_cast<Board*>(this)->canSwapCandies({first->row, first->col}, dir, nullptr, false,
                                                 false) <= 0)
        return move + " is not a legal swap";
    return {};
}

// Switching on fills a maskLayer that must already exist; without one the call does nothing.
// Switching off clears the pointer, so a later switch-on has no effect until maskLayer is set
// again.
void Board::setTutMask(bool on) {
    if (!on) {
        // Down for good: the layer goes with everything on it.
        if (maskLayer) maskLayer->removeFromParent();
        maskLayer = nullptr;
        return;
    }
    if (!maskLayer) return;
    const engine::Size window = engine::Director::getInstance().getVisibleSize();
    engine::LayerColor* dim = engine::LayerColor::create(kDimColor, window.width, window.height);
    // Scaled about its centre, so it spreads from (half the window) over the
    // board's whole neighbourhood.
    dim->setIgnoreAnchorPointForPosition(false);
    dim->setAnchorPoint({0.5f, 0.5f});
    dim->setPosition(window.width / 2, window.height / 2);
    // With a window 400 wide, the centre stays at 200 and the layer reaches from -600 to 1000.
    dim->setScale(kDimScale);
    dim->setName("tutorialDim");
    maskLayer->addChild(dim, kZDim);

    // Filled in the same row-major order as the pointers in tutorialProblem(), so the slide below
    // follows the move that was checked there.
    std::vector<engine::Node*> hands;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const Cell* cell = cellAt(r, c);
            if (!cell || !cell->tutorialPointer) continue;
            engine::Sprite* hand = engine::Sprite::createWithSpriteFrameName(kHandPicture);
            // The picture's top left corner sits on the cell centre, so the hand hangs below and
            // to the right of it.
            hand->setAnchorPoint({0, 1});
            hand->setPosition(cellCenter(r, c));
            hand->setScale(kHandScale * pieceScale);
            // The size is read before the push, so the first hand gets tag 3 and the second tag 4.
            hand->setTag(kFirstHandTag + static_cast<int>(hands.size()));
            maskLayer->addChild(hand, kZHand);
            hands.push_back(hand);
        }

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const Cell* cell = cellAt(r, c);
            if (!cell || !cell->tutorialShown) continue;
            engine::Sprite* back =
                engine::Sprite::createWithSpriteFrameName(kCellPictures[(r + c) % 2]);
            back->setPosition(cellCenter(r, c));
            back->setOpacity(255);
            const engine::Size size = back->getContentSize();
            // Stretches the picture to fill the cell: one 80 wide in a cell 60 wide is scaled by
            // 0.75. The test avoids dividing by zero for an empty picture.
            if (size.width > 0 && size.height > 0)
                back->setScale(cellSize.width / size.width, cellSize.height / size.height);
            maskLayer->addChild(back, kZCellBack);
            const CandySprite* piece = pieceAt(r, c);
            // An empty cell still gets its bright background, just no piece on it.
            if (!piece || !spawnManager) continue;
            // A still copy above the dimming; the real piece stays below it.
            CandySprite* copy =
                spawnManager->spawnCandySprite(static_cast<CandyAndTargetID>(piece->type), this, 0);
            copy->setPosition(cellCenter(r, c));
            copy->setScale(pieceScale);
            maskLayer->addChild(copy, kZPieceCopy);
            // Gives up the reference held here, which must wait until addChild has let the layer
            // take its own.
            copy->release();
        }

    // Fast-forward play draws nothing: the hand need not move.
    const bool drawn = !engine::Director::getInstance().isFastForward();
    if (hands.size() >= 2) {
        engine::Node* slider = hands[0];
        const engine::Vec2 home = slider->getPosition();
        // The second hand only marks where the slide ends.
        hands[1]->setVisible(false);
        if (drawn)
            slider->runAction(engine::RepeatForever::create(engine::Sequence::create({
                // The move is relative: from (100, 200) to (160, 200) it is (60, 0). After the
                // pause, Place jumps back to home, so each round starts from the same spot and
                // lasts one second.
                engine::MoveBy::create(kSlideSeconds, hands[1]->getPosition() - home),
                engine::DelayTime::create(kSlidePauseSeconds),
                engine::Place::create(home),
            })));
    } else if (hands.size() == 1) {
        // The still hand gives way to the double-tap animation and only lends it its position.
        hands[0]->setVisible(false);
        engine::Node* tap = drawn && spawnManager
                                ? spawnManager->createAnimationSprite(kDoubleTapAnimation)
                                : nullptr;
        if (tap) {
            tap->setName("tutorialDoubleTap");
            tap->setScale(kHandScale * pieceScale);
            tap->setPosition(hands[0]->getPosition());
            maskLayer->addChild(tap, kZHand);
        }
    }
}

// Checks the marks before anything is drawn, so a level with a faulty lesson gets a warning in the
// log, and neither the mask nor the tutorialShown flag is set.
void Board::putTutorialMaskUp() {
    if (!hasTutorial) return;
    const std::string problem = tutorialProblem();
    if (!problem.empty()) {
        // The level plays on without its lesson rather than with a move
        // that cannot be made.
        engine::Log::writef(engine::LogLevel::Warning, "Board: level %d: %s; no tutorial mask",
                            level ? level->number : 0, problem.c_str());
        return;
    }
    setTutMask(true);
    tutorialShown = true;
}
