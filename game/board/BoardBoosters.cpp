// The boosters on the board: the pre-level bonus boosters placed at the start
// of a level, and the random plain candy they and the continue's rainbow take.

#include "game/board/Board.h"

#include "game/board/Cell.h"
#include "game/level/Math.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "game/progress/GameData.h"

namespace {

// The first bonus piece shows at once after the fill, each further one a
// little later, so they pop up one by one.
constexpr float kBonusFirstDelay = 0.2f;
constexpr float kBonusDelayStep = 0.2f;
constexpr float kBonusConvertSeconds = 0.2f;

}  // namespace

CandySprite* Board::findRandomColorCandy() const {
    if (rows < 1 || cols < 1) return nullptr;
    int row = Math::random(rows), col = Math::random(cols);
    for (int visited = 0; visited < rows * cols; ++visited) {
        const Cell* cell = cellAt(row, col);
        CandySprite* piece = pieceAt(row, col);
        if (cell && !cell->isHole && !cell->isPieceHeld() && piece && isPlainId(piece->type) &&
            piece->state == CandySprite::Idle && !piece->cover && piece->coverCount == 0)
            return piece;
        if (++col == cols) {
            col = 0;
            if (++row == rows) row = 0;
        }
    }
    return nullptr;
}

void Board::addFiveMoveCandy() {
    if (CandySprite* piece = findRandomColorCandy()) piece->convert(Rainbow);
}

void Board::addBonusBoosterItem() {
    GameData* data = GameData::getInstance();
    float delay = kBonusFirstDelay;
    // Puts a piece of identifier `base` + the candy's colour (or `base` alone
    // for the rainbow) in place of a random plain candy; false with none left.
    auto place = [this, &delay](int base, bool coloured) {
        CandySprite* old = findRandomColorCandy();
        if (!old || !old->cell) return false;
        const int id = coloured ? base + colorOf(old->type) : base;
        CandySprite* fresh = addNewCandy(old->cell->row, old->cell->col,
                                         static_cast<CandyAndTargetID>(id), 0);
        showConvertAction(old, fresh, delay, kBonusConvertSeconds);
        delay += kBonusDelayStep;
        return fresh != nullptr;
    };
    if (data->isBonusBoosterSelected(BonusBoosterType::Line)) {
        const bool horizontal = place(HLineRed - 1, true);
        const bool vertical = place(VLineRed - 1, true);
        if (!horizontal && !vertical) data->addBonusBooster(BonusBoosterType::Line, 1);
    }
    if (data->isBonusBoosterSelected(BonusBoosterType::Bomb)) {
        const bool first = place(BombRed - 1, true);
        const bool second = place(BombRed - 1, true);
        if (!first && !second) data->addBonusBooster(BonusBoosterType::Bomb, 1);
    }
    if (data->isBonusBoosterSelected(BonusBoosterType::Color) && !place(Rainbow, false))
        data->addBonusBooster(BonusBoosterType::Color, 1);
}
