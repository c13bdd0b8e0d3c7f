/*
 * Applies one hit to a layered blocker. hitBlockerLayer either hands the last layer to the common
 * explosion or lets takeBlockerLayer score, show the burst and switch to the next identifier;
 * seenAt places that burst in board coordinates.
 */
#include "game/pieces/BlockerLayers.h"

#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/hud/EffectNode.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/SpawnManager.h"

namespace {

constexpr int kLayerScore = 50;
// A layer's burst: shorter than a death's, and twice the piece's size.
constexpr float kLayerBurstTime = 0.5f;
constexpr float kLayerBurstScale = 2.0f;

bool isCoverId(int id) {
    return id == MoveOil1 || id == MoveOil2;
}

// Where the blocker is seen on the board: a cover rides on its host.
engine::Vec2 seenAt(const CandySprite& blocker, const Board& board) {
    // A cover without a host, or hosted by itself, is placed by its own node.
    const engine::Node* node = &blocker;
    if (isCoverId(blocker.type) && blocker.host && blocker.host != &blocker) node = blocker.host;
    const engine::Node* parent = node->getParent();
    if (!parent) return node->getPosition();
    return board.convertToNodeSpace(parent->convertToWorldSpace(node->getPosition()));
}

}  // namespace

bool hitBlockerLayer(CandySprite& blocker, ExplosionReason reason, CandyAndTargetID by,
                     const BlockerLayers& rules) {
    if (blocker.state == CandySprite::Exploding) return false;
    if (rules.everyHitSound != blocker_sound::kNone)
        SoundManager::playEffectSound(rules.everyHitSound);
    // With last layer L, a blocker at L + 2 loses layers on two hits and dies on the third. The
    // qualified call skips virtual dispatch, so an override that calls this function is not
    // entered again.
    if (blocker.type <= rules.lastLayer) return blocker.CandySprite::explode(reason, by);
    if (rules.layerHitSound != blocker_sound::kNone)
        SoundManager::playEffectSound(rules.layerHitSound);
    takeBlockerLayer(blocker, static_cast<CandyAndTargetID>(blocker.type - 1), false);
    return true;
}

void takeBlockerLayer(CandySprite& blocker, CandyAndTargetID next, bool withBackground) {
    // Score and burst need a board; without one only the identifier changes. The burst reads the
    // old type, so setType must come last.
    if (Board* board = blocker.board) {
        board->addScore(kLayerScore);
        SpawnManager* spawner = SpawnManager::getInstance();
        if (EffectNode* burst =
                spawner->spawnCandyExplosionEffect(blocker.explosionAnimType, blocker.type)) {
            burst->particleId = blocker.type;  // the fragments of the layer that went
            board->showEffect(burst, seenAt(blocker, *board), kLayerBurstTime, kLayerBurstScale,
                              false);
        }
    }
    blocker.setType(next, withBackground);
}

// Identifiers outside the list get false.
bool countsAsBuilt(int builtAs) {
    switch (builtAs) {
        case Chocolate2:
        case Jelly2:
        case Lock2:
        case Oil2:
        case MoveOil2:
            return true;
        default:
            return false;
    }
}
