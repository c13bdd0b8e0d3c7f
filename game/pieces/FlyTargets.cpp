#include "game/pieces/FlyTargets.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/level/Math.h"
#include "game/pieces/CakePieceCandySprite.h"
#include "game/pieces/CandySprite.h"

#include <algorithm>
#include <iterator>

namespace {

// Points a candidate gains; b is the bonus of a cell over a hidden bear.
constexpr int kBearBonus = 5;

struct LayerPoints {
    int floor, jelly, oil, cover, held;
};
// With a layer goal and no piece goal: for a plain floor (no cloth, no belt),
// jelly, oil, a riding cover, and oil or a lock.
constexpr LayerPoints kLayerOnly{68, 70, 90, 80, 100};
// The same on top of a piece goal that also meets a layer goal.
constexpr LayerPoints kLayerWithPiece{8, 10, 30, 20, 40};
// Neither goal: jelly, oil, cover, oil or lock (no floor points).
constexpr LayerPoints kNoGoal{0, 11, 30, 20, 40};
constexpr int kImmobilePoints = 5;
constexpr int kCakeWithBitesPoints = 46;

// Piece-goal points, with a layer goal / without.
struct KindPoints {
    int withLayer, without;
};
constexpr KindPoints kCakeWithBites{290, 181};
constexpr KindPoints kOtherImmobile{280, 171};
constexpr KindPoints kPlainColour{240, 131};
constexpr KindPoints kOtherPiece{270, 161};
constexpr int kMostWantedColourPoints = 5;
// What a drop item or the ghost gives the first piece below it that can be
// cleared: this plus that piece's row.
constexpr int kDropWayPoints = 251;
constexpr int kGhostWayPoints = 261;

bool isCakePiece(int id) {
    return inRange(id, 142, 151);
}

// A cake piece's bites left; 0 for any other piece.
int cakeRemaining(const CandySprite* piece) {
    if (piece->pieceClass() != PieceClass::CakePiece) return 0;
    return static_cast<const CakePieceCandySprite*>(piece)->layersLeft;
}

int layerPoints(const LayerPoints& p, bool floor, bool jelly, bool oil, bool cover, bool lock,
                int b) {
    int points = 0;
    if (floor && p.floor > 0) points += p.floor + b;
    if (jelly) points += p.jelly + b;
    if (oil) points += p.oil + b;
    if (cover) points += p.cover + b;
    if (oil || lock) points += p.held + b;
    return points;
}

}  // namespace

namespace fly_targets {

Cell* belowNormalCell(const Board& board, int row, int col) {
    if (row < 0 || col < 0 || row >= board.rows || col >= board.cols) return nullptr;
    Cell* cell = board.cellAt(row, col);
    // Portals may lead round in a circle on a badly made level: a walk
    // visits each cell once at most.
    for (int steps = 0; cell && steps < kGridCells; ++steps) {
        const CandySprite* piece = cell->candy;
        if (piece && piece->state == CandySprite::Idle && !isDropId(piece->type) &&
            piece->type != Ghost && !(isCakePiece(piece->type) && cakeRemaining(piece) == 0))
            return cell;
        if (!cell->isHole && cell->portalBelow > 0 && cell->portalPartner)
            cell = cell->portalPartner;
        else
            cell = cell->down;
    }
    return nullptr;
}

Scores scoreCells(const Board& board) {
    Scores s;
    std::fill(std::begin(s.score), std::end(s.score), -1);
    std::fill(std::begin(s.candidate), std::end(s.candidate), false);
    const TargetBar* bar = TargetBar::getInstance();
    auto goal = [bar](int id) { return bar && bar->bTargetExist(id); };
    const int mostWanted = bar ? bar->getMaximumNormalType() : 0;

    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c) {
            const int i = gridIndex(r, c);
            const Cell* cell = board.cellAt(r, c);
            if (!cell || cell->isHole || cell->flyTarget) continue;
            CandySprite* piece = cell->candy;
            if (!piece || piece->state != CandySprite::Idle) continue;
            s.candidate[i] = true;
            int& score = s.score[i];
            ++score;
            const int t = piece->type;
            if (isFlyId(t)) continue;

            const int b = board.isBearCell(cell) ? kBearBonus : 0;
            const bool jelly = cell->jellyLayers > 0, oil = cell->oilLayers > 0;
            const bool lock = cell->lockLayers > 0, cover = piece->coverCount > 0;
            const bool floor = !cell->hasFootCloth && !cell->isConveyorCell();
            const bool layerGoal = (jelly && goal(Jelly1)) || (oil && goal(Oil1)) ||
                                   (lock && goal(Lock1)) || (cover && goal(MoveOil1)) ||
                                   (!cell->hasFootCloth && goal(FootCloth));
            const bool pieceGoal = goal(t);
            const bool immobile = !piece->isMovable();
            const bool cake = isCakePiece(t);
            const int bites = cakeRemaining(piece);

            if (layerGoal && !pieceGoal) {
                score += layerPoints(kLayerOnly, floor, jelly, oil, cover, lock, b);
                if (immobile || isTimebombId(t)) score += kImmobilePoints;
                if (cake && bites == 0) score = -1;
            } else if (pieceGoal) {
                auto kind = [layerGoal](const KindPoints& k) {
                    return layerGoal ? k.withLayer : k.without;
                };
                if (immobile && cake) {
                    if (bites >= 1) score += kind(kCakeWithBites);
                } else if (immobile) {
                    score += kind(kOtherImmobile);
                } else if (isDropId(t) || t == Ghost) {
                    // Nothing for the item itself: the piece in its way is worth more.
                    if (const Cell* below = belowNormalCell(board, r, c))
                        s.score[gridIndex(below->row, c)] +=
                            (t == Ghost ? kGhostWayPoints : kDropWayPoints) + below->row;
                } else {
                    score += kind(isPlainId(t) ? kPlainColour : kOtherPiece);
                    if (t == mostWanted) score += kMostWantedColourPoints;
                }
                if (layerGoal)
                    score += layerPoints(kLayerWithPiece, floor, jelly, oil, cover, lock, b);
            } else {
                score += layerPoints(kNoGoal, floor, jelly, oil, cover, lock, b);
                if (immobile || isTimebombId(t)) {
                    if (!cake)
                        score += kImmobilePoints;
                    else if (bites >= 1)
                        score += kCakeWithBitesPoints;
                    else
                        score -= 1;
                }
            }
            s.best = std::max(s.best, score);
        }
    return s;
}

}  // namespace fly_targets

Cell* CandySprite::getBellowNormalCell(int row, int col) {
    return board ? fly_targets::belowNormalCell(*board, row, col) : nullptr;
}

CandySprite* CandySprite::findMaximumDifficultyCandy() {
    if (!board) return nullptr;
    const fly_targets::Scores s = fly_targets::scoreCells(*board);
    if (s.best < 0) return nullptr;
    // Only candidates can be drawn: a bonus for the way down may land on a
    // cell that holds no idle piece.
    int best[kGridCells];
    int count = 0;
    for (int r = 0; r < board->rows; ++r)
        for (int c = 0; c < board->cols; ++c) {
            const int i = gridIndex(r, c);
            if (s.candidate[i] && s.score[i] == s.best) best[count++] = i;
        }
    if (count == 0) return nullptr;
    return board->cellGrid[best[Math::random(count)]]->candy;
}
