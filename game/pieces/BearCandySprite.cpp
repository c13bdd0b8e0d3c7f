/*
 * Decides when a bear is free and sends it off to a goal slot. onDeath takes it off its cell
 * unless it is already detached, then claims a slot, moves it to the flying layer and runs the
 * flight; the target bar is told only when the flight ends. Without a slot or a layer the bear is
 * retired at once.
 */
#include "game/pieces/BearCandySprite.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Easing.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/CollectorFlight.h"

namespace {

// The flight: shrink, turn upright, shrink again, glide to the slot.
constexpr float kStepTime = 0.1f;
constexpr float kFirstScale = 0.2f;
constexpr float kSecondScale = 0.1f;
// Three steps of 0.1 s and this glide make a flight of 0.9 s.
constexpr float kGlideTime = 0.6f;

// The turn that brings a bear of each orientation upright (index = orientation).
constexpr float kUprightTurn[5] = {0, -90, 90, 0, 0};

}  // namespace

bool BearCandySprite::isUncovered() const {
    // A null entry counts as still covered; an empty list counts as uncovered.
    for (const Cell* c : coveredCells)
        if (!c || c->jellyLayers >= 1 || c->lockLayers + c->oilLayers >= 1) return false;
    return true;
}

void BearCandySprite::onDeath(bool detached, bool quiet) {
    if (!board) {
        removeFromParent();
        return;
    }
    if (!detached) board->leaveCell(this);
    if (detached && quiet) {
        board->retirePiece(this);
        return;
    }
    leaving = true;
    const int slot = collector_flight::claimSlot(*board, type);
    engine::Node* sky = board->flyLayer;
    if (slot < 0 || !sky) {
        board->retirePiece(this);
        return;
    }
    goalSlot = slot;
    collector_flight::moveToLayer(this, sky);
    // An orientation outside 1 to 4 turns by 0, which also keeps the table index in range.
    const float turn = orientation >= 1 && orientation <= 4 ? kUprightTurn[orientation] : 0;
    const engine::Vec2 end = collector_flight::slotPoint(sky, slot);
    runAction(engine::Sequence::create({
        engine::ScaleTo::create(kStepTime, kFirstScale),
        engine::RotateBy::create(kStepTime, turn),
        engine::ScaleTo::create(kStepTime, kSecondScale),
        engine::EaseAction::create(engine::MoveTo::create(kGlideTime, end),
                                   engine::Easing::sineIn()),
        engine::CallFunc::create([this] { notifyTargetBar(nullptr); }),
    }));
}
