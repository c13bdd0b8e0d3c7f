/*
 * Counts the hits a scoop takes and spends them by recolouring candies elsewhere on the board. A
 * hit raises the charge count and redraws the stage picture; shooting resets the count, picks
 * targets one at a time and sends a flier to each. A target is reserved and merging while its
 * flier travels, which keeps later searches off it. The caller decides when to shoot, as the
 * charge count is not tested here.
 */
#include "game/pieces/ScoopCandySprite.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/level/Math.h"
#include "game/pieces/AnimatedLayout.h"
#include "game/pieces/BlockerLayers.h"
#include "game/pieces/CandySpriteNames.h"
#include "game/pieces/LineStrikes.h"
#include "game/pieces/SpawnManager.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kChargeScore = 50;
constexpr float kShotTime = 1.0f;
// A shot looks at no more cells than the largest board holds.
constexpr int kShotSearchCells = kGridCells;

}  // namespace

bool ScoopCandySprite::explode(ExplosionReason, CandyAndTargetID) {
    if (board) board->addScore(kChargeScore);
    ++hitCount;
    // The full scoop says so by its picture; only the charges before it ring.
    if (hitCount < kFullCharge) SoundManager::playEffectSound(blocker_sound::kStone);
    updateImage(false);
    return true;
}

void ScoopCandySprite::updateImage(bool) {
    for (engine::Node* child : getChildren()) child->setVisible(false);
    showFrame(szCandySpriteNames[Empty]);
    // Counts 0, 1 and 2 show stages 1, 2 and 3; a count of 3 would give 4, so it is held at 3.
    const int stage = std::min(hitCount + 1, kFullCharge);
    const std::string layout = std::string(candyPictureOf(type)) + std::to_string(stage) + ".csb";
    engine::Node* picture = createAnimatedLayout(layout, true);
    const engine::Size size = getContentSize();
    picture->setPosition(size.width / 2, size.height / 2);
    addChild(picture);
}

void ScoopCandySprite::shootCandies() {
    hitCount = 0;
    if (board) {
        CandySprite* previous = nullptr;
        for (int shot = 0; shot < kShots; ++shot) {
            CandySprite* target = findShotTarget();
            // With no candy left to take, the last one is coloured again.
            if (!target) target = previous;
            // With two free candies A and B the shots go to A, B, B, B; with none at all, previous
            // is still null and no shot is made.
            if (!target) continue;
            shootAt(target);
            previous = target;
        }
    }
    // Each charge only hid the layouts before it; this drops the pile before the first stage is
    // drawn.
    removeAllChildren();
    updateImage(false);
}

CandySprite* ScoopCandySprite::findShotTarget() const {
    const Board& b = *board;
    if (b.rows <= 0 || b.cols <= 0) return nullptr;
    int r = Math::random(b.rows);
    int c = Math::random(b.cols);
    for (int n = 0; n < kShotSearchCells; ++n) {
        const Cell* at = b.cellAt(r, c);
        CandySprite* piece = b.pieceAt(r, c);
        if (at && !at->isHole && piece && !piece->reserved && isPlainId(piece->type) &&
            piece->state == Idle)
            return piece;
        if (++c >= b.cols) {
            c = 0;
            if (++r >= b.rows) r = 0;
        }
    }
    return nullptr;
}

void ScoopCandySprite::shootAt(CandySprite* target) {
    // The landing callback captures this copy and not the scoop, so it does not reach through the
    // scoop a second later.
    Board* owner = board;
    engine::Node* sky = owner->flyLayer;
    // Leaves before the target is marked, since only a landing flier clears the marks.
    if (!sky) return;
    const auto colour = static_cast<CandyAndTargetID>(colorOf(type));
    target->reserved = true;
    target->state = Merging;
    CandySprite* flier = SpawnManager::getInstance()->spawnCandySprite(colour, owner, 1);
    owner->adoptPiece(flier);
    flier->setScale(owner->pieceScale);
    flier->setPosition(line_strikes::boardPosition(*this));
    sky->addChild(flier);
    // The target holds the board (it is merging) until the candy lands on it.
    flier->runAction(engine::Sequence::create({
        engine::MoveTo::create(kShotTime, line_strikes::boardPosition(*target)),
        engine::CallFunc::create([owner, target, flier, colour] {
            // A target that lost its cell in the meantime is not recoloured; the flier is retired
            // either way.
            if (target->cell) {
                target->reserved = false;
                target->setType(colour, false);
                target->state = Idle;
            }
            owner->retirePiece(flier);
        }),
    }));
}
