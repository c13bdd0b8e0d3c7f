/*
 * Wears chocolate down by layers and draws what is left, with the type deciding between two layers
 * (Chocolate2) and one.
 */
#include "game/pieces/FrozenCandySprite.h"

#include "game/app/SoundManager.h"
#include "game/board/Board.h"
#include "game/pieces/AnimatedLayout.h"
#include "game/pieces/BlockerLayers.h"
#include "game/pieces/CandySpriteNames.h"

using namespace blocker_sound;

namespace {

constexpr const char* kChocolateGrowth = "effect/Candy_init_frozen.csb";

}  // namespace

bool FrozenCandySprite::explode(ExplosionReason reason, CandyAndTargetID by) {
    // Comes before the sound and the board flag, so a piece already exploding sets off neither
    // again.
    if (state == Exploding) return false;
    SoundManager::playEffectSound(kOil);
    // A move that hit chocolate lets none spread after it.
    if (board) board->chocolateHit = true;
    // The last layer goes through the ordinary explosion; a two-layer piece becomes Chocolate1 and
    // stays.
    if (type != Chocolate2) return CandySprite::explode(reason, by);
    takeBlockerLayer(*this, Chocolate1, true);
    return true;
}

void FrozenCandySprite::updateImage(bool keepStill) {
    if (keepStill || type == Chocolate2) {
        // A growth layout added earlier would otherwise stay over the still picture.
        removeAllChildren();
        showFrame(candyPictureOf(type == Chocolate2 ? Chocolate2 : Chocolate1));
        return;
    }
    showFrame(szCandySpriteNames[Empty]);
    engine::Node* growth = createAnimatedLayout(kChocolateGrowth, false);
    const engine::Size size = getContentSize();
    growth->setPosition(size.width / 2, size.height / 2);
    addChild(growth);
}
