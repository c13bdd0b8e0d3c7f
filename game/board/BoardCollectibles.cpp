// The collectibles' board steps: bears found under jelly, cakes formed and
// finished, drop items leaving at their exits, foot cloth laid on the floor.
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "game/app/SoundManager.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/pieces/BearCandySprite.h"
#include "game/pieces/CakePieceCandySprite.h"
#include "game/pieces/CakeSprite.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/CollectorFlight.h"
#include "game/pieces/SpawnManager.h"
#include "game/ui/ParabolicSpline1To.h"

#include <algorithm>

namespace {

constexpr int kClearBearSound = 2;  // "music/sound_clear_bear.mp3"

// A finished cake: its crumbs (effect kind 51) for 5 s, and the whole board
// struck 2.5 s later, while the board waits.
constexpr int kCakeEffect = 51;
constexpr float kCakeEffectSeconds = 5;
// One delay times three things in finishCake: the strike on the pieces, the removal of the cake's
// own quarters and the board's wait. Changing one of them alone would let the board go on before
// the strike, or part the quarters from it.
constexpr float kCakeStrikeDelay = 2.5f;
constexpr const char* kCakeIcon = "images/plist/tex_symbol/target_stone_10.png";

// The cake icon's flight: grow, settle, then a parabola to the slot while it shrinks.
constexpr float kIconGrowTime = 0.1f;
constexpr float kIconGrowScale = 0.56f;
constexpr float kIconSettleTime = 0.2f;
constexpr float kIconSettleScale = 0.4f;
constexpr float kIconFlightTime = 0.8f;
constexpr float kIconShrinkTime = 0.2f;
constexpr float kIconEndScale = 0.2f;

bool isMovingStoneId(int id) {
    return id >= MoveStone1 && id <= MoveStone5;
}

// Spared by a finished cake's strike: the cake pieces, the ghost, drop items.
bool sparedByCake(int id) {
    // This is a range test, so it leans on the order of the identifiers: one added between these
    // two ends is spared as well.
    return (id >= CakeLeftBottom1 && id <= Ghost) || isDropId(id);
}

}  // namespace

// ---- bears ----

void Board::processWithBuddha() {
    // The index moves on only past a bear that stays. Removing one shifts the rest down, so with
    // bears 0, 1 and 2 and the first uncovered, the old bear 1 is looked at next, again at index
    // 0.
    for (int i = 0; i < bears.count();) {
        BearCandySprite* bear = bears[i];
        if (!bear || !bear->isUncovered()) {
            ++i;
            continue;
        }
        quiet_.untouched = false;
        for (Cell* cell : bear->coveredCells)
            if (cell) cell->bearOrientation = 0;
        SoundManager::playEffectSound(kClearBearSound);
        // The bear leaves the list before it explodes, so the list no longer holds it while
        // explodeSelf runs.
        bears.removeAt(i);
        bear->explodeSelf(true, false);
    }
}

// ---- cakes ----

void Board::initCakes() {
    // A cake is found by its top left quarter, so the scan stops one row and one column short of
    // the edge, where no 2 by 2 block could start.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < cols; ++c) {
            CandySprite* topLeft = pieceAt(r, c);
            if (!topLeft || topLeft->type != CakeLeftTop3) continue;
            CandySprite* parts[4] = {topLeft, pieceAt(r, c + 1), pieceAt(r + 1, c),
                                     pieceAt(r + 1, c + 1)};
            const CandyAndTargetID expected[4] = {CakeLeftTop3, CakeRightTop3, CakeLeftBottom3,
                                                  CakeRightBottom3};
            bool whole = true;
            // The class is checked along with the identifier because the quarters are cast to
            // CakePieceCandySprite below without a further test.
            for (int k = 0; k < 4; ++k)
                whole = whole && parts[k] && parts[k]->type == expected[k] &&
                        parts[k]->pieceClass() == PieceClass::CakePiece;
            if (!whole) {
                engine::Log::writef(engine::LogLevel::Warning,
                                    "Board: level %d cake at (%d, %d) lacks a quarter; no cake",
                                    level ? level->number : 0, r, c);
                continue;
            }
            auto* cake = new CakeSprite();
            // The quarters go in as top left, top right, bottom left, bottom right. finishCake
            // relies on this order when it takes 0 and 3 as opposite corners.
            for (CandySprite* part : parts) cake->quarters.add(static_cast<CakePieceCandySprite*>(part));
            cakes.add(cake);
        }
    }
}

void Board::finishCake() {
    int index = -1;
    // Only the first finished cake is handled in a call; another one finished at the same time
    // needs a further call.
    for (int i = 0; i < cakes.count() && index < 0; ++i)
        if (cakes[i]->isDone()) index = i;
    if (index < 0) return;
    CakeSprite* cake = cakes[index];
    // Halfway between two opposite quarters lies the cake's centre, in the coordinates of the
    // layer that holds the pieces.
    const engine::Vec2 middle = (cake->quarters[0]->getPosition() + cake->quarters[3]->getPosition()) / 2;

    showEffect(spawnManager ? spawnManager->spawnEffect(kCakeEffect) : nullptr, middle,
               kCakeEffectSeconds, 1.0f, false);

    TargetBar* bar = TargetBar::_instance;
    for (int i = 0; bar && flyLayer && i < bar->targetCount; ++i) {
        if (bar->targetIds[i] != TargetCake || bar->targetCounts[i] <= 0) continue;
        // The level's count drops at once, while the bar hears of it only when the icon lands.
        // Until then the two differ.
        if (level && i < level->targetCount) --level->remainingTargets[i].count;
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(kCakeIcon);
        const engine::Node* piecesLayer = cake->quarters[0]->getParent();
        // The centre goes through world space because the icon flies in another layer than the
        // pieces.
        const engine::Vec2 start = flyLayer->convertToNodeSpace(
            piecesLayer ? piecesLayer->convertToWorldSpace(middle) : middle);
        icon->setPosition(start);
        icon->setScale(pieceScale);
        flyLayer->addChild(icon);
        const engine::Vec2 end = collector_flight::slotPoint(flyLayer, i);
        // The icon lands about 1.1 s after the start: 0.1 growing, 0.2 settling and 0.8 in flight.
        // The shrinking runs beside the flight and is over after its first 0.2 s.
        icon->runAction(engine::Sequence::create({
            engine::ScaleTo::create(kIconGrowTime, kIconGrowScale),
            engine::ScaleTo::create(kIconSettleTime, kIconSettleScale),
            engine::Spawn::create({
                engine::EaseAction::create(
                    ParabolicSpline1To::create(kIconFlightTime, start, end,
                                               start.y - cellSize.width),
                    engine::Easing::sineIn()),
                engine::ScaleTo::create(kIconShrinkTime, kIconEndScale),
            }),
            engine::CallFunc::create([i] {
                // The bar is fetched again on landing, since the one seen at the start may be gone
                // by then.
                if (TargetBar* shown = TargetBar::_instance) shown->notifyTargetStateChanged(i);
            }),
            engine::RemoveSelf::create(),
        }));
    }

    // The whole board is struck once the crumbs have settled.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            CandySprite* piece = pieceAt(r, c);
            if (!piece || sparedByCake(piece->type)) continue;
            // The piece is marked Exploding for the whole delay, then put back to Idle just before
            // the strike, so that explodeCandy meets it as an ordinary piece.
            piece->state = CandySprite::Exploding;
            piece->runAction(engine::Sequence::create({
                engine::DelayTime::create(kCakeStrikeDelay),
                engine::CallFunc::create([this, piece] {
                    piece->state = CandySprite::Idle;
                    explodeCandy(piece, BySpecial, false);
                }),
            }));
        }
    }
    // The strike above spares cake pieces, this cake's quarters included, so they are retired here
    // at the moment the strike falls.
    for (CakePieceCandySprite* quarter : cake->quarters) {
        quarter->state = CandySprite::Exploding;
        quarter->runAction(engine::Sequence::create({
            engine::DelayTime::create(kCakeStrikeDelay),
            engine::CallFunc::create([this, quarter] { retirePiece(quarter); }),
        }));
    }
    cakes.removeAt(index);
    // The delayed actions hold the quarters themselves and not the cake, so the cake object can go
    // now.
    delete cake;
    // Taking the larger value keeps a longer wait already running from being cut short.
    busyTime = std::max(busyTime, kCakeStrikeDelay);
}

// ---- drop items ----

bool Board::checkDropItem() {
    // Nothing is collected unless the whole board's state is 0. False therefore means either that
    // the board was not ready or that no drop item stood at an exit.
    if (getWholeCandyState() != 0) return false;
    bool collected = false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Cell* cell = cellAt(r, c);
            CandySprite* piece = pieceAt(r, c);
            if (!cell || cell->isHole || !cell->isDropExit || !piece || !isDropId(piece->type))
                continue;
            piece->explodeSelf(false, false);
            collected = true;
        }
    }
    return collected;
}

// ---- foot cloth ----

void Board::addFootCloth(Cell* cell) {
    // A cell takes cloth once at most. An empty cell may get it, but a covered or immovable piece,
    // a moving stone or a drop item standing there prevents it.
    if (!cell || cell->isHole || cell->isConveyorCell() || cell->hasFootCloth ||
        cell->lockLayers > 0 || cell->oilLayers > 0)
        return;
    if (CandySprite* piece = cell->candy) {
        if (piece->coverCount > 0 || !piece->isMovable() || isMovingStoneId(piece->type) ||
            isDropId(piece->type))
            return;
    }
    CandySprite* cloth = spawnManager ? spawnManager->spawnCandySprite(FootCloth, this, 0) : nullptr;
    if (!cloth) return;
    quiet_.untouched = false;
    cloth->setPosition(cell->x, cell->y);
    cloth->setScale(pieceScale);
    // The cloth knows its cell, but the cell's candy is left as it is: cloth lies under a piece
    // and does not replace it.
    cloth->cell = cell;
    if (clothLayer) clothLayer->addChild(cloth);
    adoptPiece(cloth);
    cell->hasFootCloth = true;

    TargetBar* bar = TargetBar::_instance;
    const int goals = level ? std::min(level->targetCount, Level::kMaxTargets) : 0;
    for (int i = 0; i < goals; ++i) {
        if (level->remainingTargets[i].id != FootCloth) continue;
        // The bar is told before the level's count drops, and also when that count is already 0;
        // the count itself stops at 0.
        if (bar) bar->notifyTargetStateChanged(i);
        if (level->remainingTargets[i].count > 0) --level->remainingTargets[i].count;
    }
}
