/*
 * Carries charge to the gauge on the booster bar and turns a plain candy into a rainbow piece.
 * Charge travels as an orb in the fly layer and counts only on landing, so the gauge lags the
 * board by the flight. The rainbow goes the other way: a candy is reserved first, a picture flies
 * from the gauge to its cell, and the swap waits for the arrival. Launching the rainbow does not
 * empty the gauge; that takes a separate call. Without a bar or a gauge, the calls change nothing
 * and the queries answer false.
 */
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/RefPtr.h"
#include "game/board/Cell.h"
#include "game/hud/BoosterBar.h"
#include "game/hud/BoosterChargeNode.h"
#include "game/pieces/CandyAndTargetID.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"

namespace {

constexpr int kChargeOrbSprite = 8;         // "effect/efx_booster_charge.csb"
constexpr int kChargingBoosterSprite = 17;  // "effect/efx_charging_node_making.csb"
constexpr int kRainbowMadeEffect = 44;
constexpr float kOrbFlightSeconds = 1.0f;
constexpr float kBoosterFlightSeconds = 1.0f;
constexpr float kRainbowMadeScale = 0.5f;
constexpr float kRainbowMadeSeconds = 1.0f;

}  // namespace

namespace {

boosterChargeNode* gaugeOf(const BoosterBar* bar) {
    return bar ? bar->chargeNode : nullptr;
}

}  // namespace

bool Board::isChargeNodeVisible() const {
    const boosterChargeNode* gauge = gaugeOf(boosterBar);
    return gauge && gauge->isVisible();
}

bool Board::isChargeGaugeFull() const {
    const boosterChargeNode* gauge = gaugeOf(boosterBar);
    // An orb adds its whole amount at once, so the charge can step over the full mark without ever
    // equalling it; hence at least, not equal.
    return gauge && gauge->charge >= boosterChargeNode::kFullCharge;
}

void Board::emptyChargeGauge() {
    if (boosterChargeNode* gauge = gaugeOf(boosterBar)) {
        gauge->charge = 0;
        gauge->updateState();
    }
}

// Where the gauge stands, in the fly layer's (the board's) coordinates.
static engine::Vec2 gaugePosition(const Board& board, const boosterChargeNode& gauge) {
    return board.flyLayer->convertToNodeSpace(gauge.convertToWorldSpace({0, 0}));
}

void Board::sendChargeOrb(engine::Vec2 from, int amount) {
    boosterChargeNode* gauge = gaugeOf(boosterBar);
    if (!gauge || amount <= 0 || !spawnManager || !flyLayer) return;
    engine::Node* orb = spawnManager->createAnimationSprite(kChargeOrbSprite);
    if (!orb) return;
    orb->setPosition(from);
    flyLayer->addChild(orb);
    // The bar outlives the flight: the game scene holds both until it goes,
    // and the flight goes with the board's fly layer.
    BoosterBar* bar = boosterBar;
    orb->runAction(engine::Sequence::create({
        engine::MoveTo::create(kOrbFlightSeconds, gaugePosition(*this, *gauge)),
        engine::CallFunc::create([orb, bar, amount] {
            orb->removeFromParent();
            // The gauge is looked up afresh on landing. If it has been hidden during the flight,
            // the orb's amount is lost.
            boosterChargeNode* arrived = gaugeOf(bar);
            if (!arrived || !arrived->isVisible()) return;
            arrived->charge += amount;
            arrived->updateState();
            arrived->playAction(1);
        }),
    }));
}

bool Board::spawnChargingBooster() {
    boosterChargeNode* gauge = gaugeOf(boosterBar);
    if (!gauge || !spawnManager || !flyLayer) return false;
    gauge->playAction(1);
    CandySprite* candy = findRandomColorCandy();
    if (!candy || !candy->cell) return false;
    // findRandomColorCandy accepts only Idle pieces, so a second booster launched during the
    // flight can't pick this candy again.
    candy->state = CandySprite::Merging;
    Cell* cell = candy->cell;
    const engine::Vec2 target{cell->x, cell->y};
    engine::Node* flight = spawnManager->createAnimationSprite(kChargingBoosterSprite);
    // The counted reference keeps the candy alive through the flight, so the pointer test below
    // can't mistake a newer piece at the same address for it.
    auto land = [this, candy = engine::RefPtr<CandySprite>(candy), cell, target] {
        // The candy waits in its cell for the flight; one that has gone
        // meanwhile is not replaced.
        if (cell->candy != candy.get()) return;
        retirePiece(candy.get());
        if (CandySprite* rainbow = addNewCandy(cell->row, cell->col, Rainbow, 0))
            rainbow->setScale(pieceScale);
        if (spawnManager)
            showEffect(spawnManager->spawnEffect(kRainbowMadeEffect), target, kRainbowMadeSeconds,
                       kRainbowMadeScale, true);
    };
    // Without a flight picture the swap happens at once and still counts as started.
    if (!flight) {
        land();
        return true;
    }
    flight->setPosition(gaugePosition(*this, *gauge));
    flyLayer->addChild(flight);
    flight->runAction(engine::Sequence::create({
        engine::MoveTo::create(kBoosterFlightSeconds, target),
        engine::CallFunc::create([flight, land] {
            flight->removeFromParent();
            land();
        }),
    }));
    return true;
}
