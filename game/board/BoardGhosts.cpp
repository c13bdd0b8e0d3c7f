// Ghosts: after each move every free ghost rises one row by trading places
// with the piece above it; one found on the top row of its column loses the level.
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/LineStrikes.h"
#include "game/pieces/SpawnManager.h"

#include <cmath>
#include <vector>

namespace {

// A rising piece takes 0.13 s a row.
constexpr float kRiseTimePerRow = 0.13f;

// The losing pulse: 1.3, 1.1, 1.3, 1.1 times the piece, 0.25 s each, then the blast.
constexpr float kPulseScales[] = {1.3f, 1.1f, 1.3f, 1.1f};
constexpr float kPulseTime = 0.25f;
constexpr CandyAndTargetID kBlastPicture = BombRed;  // "effect/efx_die_bomb.csb"
constexpr float kBlastSeconds = 1.0f;
constexpr float kBlastScale = 2.0f;

// Lock and oil keep a cell's piece where it is, ghost or not.
bool isFreeCell(const Cell* cell) {
    return cell && !cell->isHole && !cell->isPieceHeld();
}

bool isFreeGhost(const CandySprite* piece) {
    return piece && piece->type == Ghost && piece->coverCount <= 0;
}

}  // namespace

void Board::processWithGhost() {
    if (!isSettled() || !ghostsDue) return;
    ghostsDue = false;

    std::vector<CandySprite*> ghosts;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            CandySprite* piece = pieceGrid[gridIndex(r, c)];
            if (isFreeGhost(piece) && isFreeCell(cellAt(r, c))) ghosts.push_back(piece);
        }
    for (CandySprite* ghost : ghosts) {
        if (!ghost->cell || ghost->cell->row != getTopRow(ghost->cell->col)) continue;
        showFailedAnimByGhost(ghost);
        phase = kPhaseOver;
    }
    if (phase == kPhaseOver || ghosts.empty()) return;

    // Downward, so a ghost that has risen is not met again; of two stacked
    // ghosts both rise, and the piece above them comes down two rows.
    bool moved[kGridCells] = {};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            Cell* cell = cellAt(r, c);
            if (!isFreeCell(cell) || !isFreeCell(cell->up)) continue;
            CandySprite* ghost = pieceGrid[gridIndex(r, c)];
            CandySprite* above = cell->up->candy;
            if (!isFreeGhost(ghost) || !above || !above->isMovable() || above->coverCount >= 1 ||
                above->type == Ghost)
                continue;
            swapCandiesInternal(ghost, above);
            moved[gridIndex(ghost->cell->row, ghost->cell->col)] = true;
            moved[gridIndex(above->cell->row, above->cell->col)] = true;
        }

    for (int i = 0; i < rows * cols; ++i) {
        const int at = gridIndex(i / cols, i % cols);
        CandySprite* piece = pieceGrid[at];
        if (!moved[at] || !piece || !piece->cell) continue;
        phase = kPhaseMechanics;
        piece->state = CandySprite::Swapping;
        piece->stopLanding();
        const engine::Vec2 to{piece->cell->x, piece->cell->y};
        const engine::Vec2 d = to - piece->getPosition();
        const float rowsTravelled =
            cellSize.height > 0 ? std::sqrt(d.x * d.x + d.y * d.y) / cellSize.height : 1;
        Board* owner = this;
        piece->runAction(engine::Sequence::create({
            engine::MoveTo::create(kRiseTimePerRow * rowsTravelled, to),
            engine::CallFunc::create([owner, piece] {
                piece->state = CandySprite::Idle;
                owner->phase = kPhaseWaiting;
            }),
        }));
    }
}

void Board::showFailedAnimByGhost(CandySprite* ghost) {
    if (!ghost || !ghost->cell || ghost->cell->isHole) return;
    phase = kPhaseBlocked;
    ++losingBlasts;
    ghost->stopLanding();
    ghost->stopAllActions();
    ghost->setPosition({ghost->cell->x, ghost->cell->y});
    const float s = pieceScale;
    std::vector<engine::FiniteTimeAction*> steps;
    for (float k : kPulseScales) steps.push_back(engine::ScaleTo::create(kPulseTime, s * k));
    Board* owner = this;
    steps.push_back(engine::CallFunc::create([owner, ghost] {
        ghost->setVisible(false);
        EffectNode* blast =
            SpawnManager::getInstance()->spawnCandyExplosionEffect(NormalExplosion, kBlastPicture);
        // The play ends as lost at the next end test: the level has ended.
        auto lost = [owner] {
            owner->phase = kPhaseWaiting;
            if (owner->level) owner->level->ended = true;
            --owner->losingBlasts;
        };
        if (!blast) {
            lost();  // no picture: the outcome stands all the same
            return;
        }
        owner->showEffect(blast, line_strikes::boardPosition(*ghost), kBlastSeconds, kBlastScale,
                          true, lost);
    }));
    // Run as a landing bounce is, like the time bomb's pulse: the refill
    // planner, which runs in every frame of a game that is over, leaves such
    // a piece's scale alone.
    ghost->runLanding(engine::Sequence::create(steps));
}
