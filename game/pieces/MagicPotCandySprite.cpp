/*
 * Runs a pot that gives up one fly per hit and is retired with its last. updateImage fills the
 * four slots of `flies`, setCount then trims them to the count, and explode takes them from the
 * highest slot down. The pot holds a reference to each fly in a slot until explode passes it to
 * the board or drops it. The count in fliesLeft, not the slots, decides when the pot goes.
 */
#include "game/pieces/MagicPotCandySprite.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Text.h"
#include "game/board/Board.h"
#include "game/pieces/AnimatedLayout.h"
#include "game/pieces/CandySpriteNames.h"
#include "game/pieces/CollectorFlight.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kFlyScore = 50;
constexpr const char* kPotLayout = "effect/Candy_init_magicPot.csb";

// A released fly grows, settles and flies to its slot.
constexpr float kGrowTime = 0.1f;
constexpr float kGrowScale = 0.56f;
constexpr float kSettleTime = 0.2f;
constexpr float kSettleScale = 0.4f;
constexpr float kFlightTime = 1.0f;

// Where the flies sit, from the pot's centre, when the layout has no
// placeholder for one: a pot never loses its flies to a missing file.
constexpr engine::Vec2 kFallbackPlaces[] = {{-34, 30}, {-12, 46}, {12, 46}, {34, 30}};
constexpr float kFallbackScale = 0.35f;

}  // namespace

MagicPotCandySprite::~MagicPotCandySprite() {
    releaseFlies(0);
}

// Drops the pot's references from slot `from` up. Nulling each slot lets a later call, the
// destructor's included, skip it.
void MagicPotCandySprite::releaseFlies(int from) {
    for (int k = from; k < kMaxFlies; ++k) {
        if (!flies[k]) continue;
        flies[k]->removeFromParent();
        flies[k]->release();
        flies[k] = nullptr;
    }
}

void MagicPotCandySprite::setCount(int n) {
    fliesLeft = std::clamp(n, 0, kMaxFlies);
    releaseFlies(fliesLeft);
}

// Fills all four slots and leaves fliesLeft alone, so setCount has to follow to drop the surplus.
void MagicPotCandySprite::updateImage(bool) {
    removeAllChildren();
    releaseFlies(0);
    showFrame(szCandySpriteNames[Empty]);
    engine::Node* layout = createAnimatedLayout(kPotLayout);
    const engine::Size size = getContentSize();
    layout->setPosition(size.width / 2, size.height / 2);
    addChild(layout);
    SpawnManager* spawner = SpawnManager::getInstance();
    for (int k = 0; k < kMaxFlies; ++k) {
        // The pot keeps the factory's reference of each fly while it holds it.
        CandySprite* fly = spawner->spawnCandySprite(MagicPotFly, board, 0);
        if (!fly) continue;
        if (engine::Node* place = layout->getChildByName("fly" + std::to_string(k + 1))) {
            fly->setPosition(place->getPosition());
            fly->setScale(place->getScaleX(), place->getScaleY());
            place->removeFromParent();
        } else {
            fly->setPosition(kFallbackPlaces[k]);
            fly->setScale(kFallbackScale);
        }
        layout->addChild(fly);
        flies[k] = fly;
    }
}

// With two flies left, the first hit takes flies[1] and returns true. The second takes flies[0],
// retires the pot and returns true as well; a further hit returns false while the state is
// Exploding.
bool MagicPotCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    if (fliesLeft > 0) {
        if (board) board->addScore(kFlyScore);
        CandySprite* fly = flies[fliesLeft - 1];
        // The slot is cleared here so that releaseFlies cannot release a fly that has already left
        // the pot.
        flies[fliesLeft - 1] = nullptr;
        --fliesLeft;
        const int slot = board ? collector_flight::claimSlot(*board, type) : -1;
        engine::Node* sky = board ? board->flyLayer : nullptr;
        if (fly && slot >= 0 && sky) {
            goalSlot = slot;
            fly->goalSlot = slot;
            collector_flight::moveToLayer(fly, sky);
            // The board holds the flying fly from here and lets go of it on landing.
            board->adoptPiece(fly);
            const engine::Vec2 end = collector_flight::slotPoint(sky, slot);
            // The goal bar is told after 0.1 + 0.2 + 1.0 = 1.3 s, once the fly has reached its
            // slot.
            fly->runAction(engine::Sequence::create({
                engine::ScaleTo::create(kGrowTime, kGrowScale),
                engine::ScaleTo::create(kSettleTime, kSettleScale),
                engine::MoveTo::create(kFlightTime, end),
                engine::CallFunc::create([fly] { fly->notifyTargetBar(nullptr); }),
            }));
        } else if (fly) {
            // With no slot or layer to fly to, the fly goes at once, and the hit still counts.
            fly->removeFromParent();
            fly->release();
        }
    }
    if (fliesLeft > 0) return true;
    if (state == Exploding) return false;
    state = Exploding;
    if (board) {
        board->retirePiece(this);
    } else {
        removeFromParent();
    }
    return true;
}
