#include "game/pieces/FiveCandySprite.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/RefPtr.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/CandyList.h"
#include "game/board/Cell.h"
#include "game/level/Level.h"
#include "game/level/Math.h"
#include "game/pieces/Combinations.h"
#include "game/pieces/LineStrikes.h"
#include "game/pieces/RainbowStrike.h"
#include "game/pieces/SoloCombination.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>

namespace {

constexpr int kRainbowScore = 200;
// The board waits for the targets' lists and a moment beyond.
constexpr float kRainbowBusyTime = 2.0f;
// The line pieces of a rainbow pair: the pieces they replace go a little
// before they show, and they fire this far apart.
constexpr float kReplacedPieceLeaves = 1.3f;
constexpr float kFiringInterval = 0.3f;

// Pieces a rainbow pair can turn: plain, line, bomb and add-five pieces.
bool turnable(const CandySprite* piece) {
    return inRange(piece->type, 1, 36) || inRange(piece->type, 201, 206);
}

// Appends the pieces of the board, row by row, that `takes` accepts, leaving
// out the one at (row, col).
template <typename Accept>
void takeOthers(const Board& board, int row, int col, List<CandySprite*>& taken, Accept takes) {
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c) {
            if (r == row && c == col) continue;
            const Cell* cell = line_strikes::sweepableCell(board, r, c);
            CandySprite* piece = cell ? cell->candy.get() : nullptr;
            if (piece && takes(piece)) taken.add(piece);
        }
}

}  // namespace

bool FiveCandySprite::explode(ExplosionReason reason, CandyAndTargetID) {
    if (const std::optional<bool> answer = startOwnStrike()) return *answer;
    Board& b = *board;
    const int row = cell->row, col = cell->col;
    b.addScore(kRainbowScore);
    // A combination chooses the colour before; a special piece's hit leaves it to chance.
    if (reason == BySpecial && b.level) chosenColor = b.level->generateNewColor();

    List<CandySprite*> taken;
    taken.add(this);
    const int colour = chosenColor;
    takeOthers(b, row, col, taken, [colour](const CandySprite* piece) {
        return piece->state == Idle && rainbow_strike::colourOf(piece->type) == colour;
    });
    const bool cloth = rainbow_strike::anyOnCloth(taken);
    rainbow_strike::announce(b, taken);

    for (int i = 1; i < taken.count(); ++i) {
        CandySprite* target = taken[i];
        auto* alone = new CandyList();
        alone->add(target);
        alone->delay = rainbow_strike::kStrikeDelay;
        alone->reason = ByMatch;
        alone->spreadCloth = cloth;
        b.pendingLists.add(alone);
        shakeCandies(Rainbow, target->cell->row, target->cell->col);
    }
    b.busyTime = std::max(b.busyTime, kRainbowBusyTime);
    onDeath(false, false);  // leaves the cell, then flies to a goal or is removed
    return true;
}

bool FiveCandySprite::specialExplode(ExplosionReason, CandySprite* partner,
                                     CandyAndTargetID partnerId) {
    if (state == Exploding || !board || !cell) return false;
    Board& b = *board;
    const int row = cell->row, col = cell->col;
    reserved = true;
    if (partner) partner->reserved = true;
    chosenColor = partnerId % 10;

    List<CandySprite*> taken;
    taken.add(this);
    const int colour = chosenColor;
    takeOthers(b, row, col, taken, [colour](const CandySprite* piece) {
        return !piece->reserved && turnable(piece) &&
               (piece->state == Idle || piece->state == ShownAgain) &&
               colorOf(piece->type) == colour;
    });
    for (int i = 1; i < taken.count(); ++i) taken[i]->reserved = true;

    rainbow_strike::showRays(b, taken);
    rainbow_strike::showGather(b, line_strikes::boardPosition(*this), 1.0f);
    SpawnManager* spawner = SpawnManager::getInstance();
    for (int i = 1; i < taken.count(); ++i)
        b.showEffect(spawner->spawnEffect(rainbow_strike::kGatherEffect),
                     line_strikes::boardPosition(*taken[i]), rainbow_strike::kStrikeDelay, 1.0f,
                     true);
    SoundManager::playEffectSound(rainbow_strike::kToolSameSound);

    for (int i = 1; i < taken.count(); ++i) {
        CandySprite* old = taken[i];
        Cell* home = old->cell;
        const int newId = isBombId(partnerId) ? static_cast<int>(partnerId)
                                              : chosenColor + 10 * (1 + Math::random(2));
        CandySprite* fresh =
            b.addNewCandy(home->row, home->col, static_cast<CandyAndTargetID>(newId), 0);
        if (!fresh) continue;
        // The replaced piece is out of the grid: hits no longer reach it.
        old->cell = nullptr;
        Board* owner = &b;
        old->runAction(engine::Sequence::create({
            engine::DelayTime::create(kReplacedPieceLeaves),
            engine::CallFunc::create([owner, old] { owner->retirePiece(old); }),
        }));
        fresh->setVisible(false);
        fresh->state = Merging;
        fresh->runAction(engine::Sequence::create({
            engine::DelayTime::create(rainbow_strike::kStrikeDelay),
            engine::Show::create(),
            engine::CallFunc::create([fresh] {
                if (fresh->state == Merging) fresh->state = ShownAgain;
            }),
            engine::DelayTime::create(kFiringInterval * static_cast<float>(i - 1)),
            engine::CallFunc::create([fresh] { fresh->explode(ByMatch, Empty); }),
        }));
    }

    // Nothing else may move or be touched until the pair has gone: without
    // targets no piece would hold the board for it.
    b.busyTime = std::max(b.busyTime, rainbow_strike::kStrikeDelay);
    const engine::RefPtr<CandySprite> keptPartner(partner);
    runAction(engine::Sequence::create({
        engine::DelayTime::create(rainbow_strike::kStrikeDelay),
        engine::CallFunc::create([this, keptPartner] {
            // Neither is scored, collected or exploded; a partner that went
            // off meanwhile has left already.
            if (keptPartner && keptPartner->board && keptPartner->state != Exploding)
                keptPartner->board->retirePiece(keptPartner.get());
            onAfterExplode();
        }),
    }));
    return true;
}

void FiveCandySprite::onAfterExplode() {
    if (board)
        board->retirePiece(this);
    else
        removeFromParent();
}

// A booster aimed at the rainbow plays the rainbow's own combination.
void FiveCandySprite::explodeByBoosterHV() {
    playSoloCombination(this, &FiveCandySprite::specialExplodeWithHVCandy);
}

void FiveCandySprite::explodeByBoosterBomb() {
    playSoloCombination(this, &FiveCandySprite::specialExplodeWithBombCandy);
}

void FiveCandySprite::explodeByBoosterRubic() {
    playSoloCombination(this, &FiveCandySprite::specialExplodeWithRubicCandy);
}

// ---- combinations ----

void FiveCandySprite::specialExplodeWithHVCandy(const CandyList& pair) {
    combinations::rainbowWith(*this, combinations::partnerOf(pair, this), true, HLineRed,
                              BySpecial);
}

void FiveCandySprite::specialExplodeWithBombCandy(const CandyList& pair) {
    combinations::rainbowWith(*this, combinations::partnerOf(pair, this), true, BombRed, ByMatch);
}

void FiveCandySprite::specialExplodeWithFlyCandy(const CandyList& pair) {
    combinations::rainbowWith(*this, combinations::partnerOf(pair, this), true, FlyRed, ByMatch);
}

void FiveCandySprite::specialExplodeWithRubicCandy(const CandyList& pair) {
    combinations::rainbowAndRainbow(*this, combinations::partnerOf(pair, this));
}
