/*
 * Shows a notice or a random compliment for a short time, with a glow effect beside it. The word
 * is a sprite on the fly layer that takes itself off when its actions end, so nothing has to keep
 * track of it. The glow comes from the spawn manager and depends neither on the word nor on its
 * layer.
 */
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/sprites/Sprite.h"
#include "game/level/Math.h"
#include "game/pieces/SpawnManager.h"

namespace {

// The words, by the frame a praise shows: 1–3 the compliments drawn at
// random, 4 the reshuffle notice, 5 the bonus-time notice.
constexpr const char* kPraiseNames[] = {
    nullptr,
    "images/plist/text/word_incredible.png",
    "images/plist/text/word_amazing .png",
    "images/plist/text/word_sweet.png",
    "images/plist/text/word_resetscreen.png",
    "images/plist/text/word_bonustime.png",
};
constexpr int kCompliment = 0;
constexpr int kCompliments = 3;
constexpr int kPraiseGlowEffect = 5;
constexpr float kPraiseGrowSeconds = 0.2f;
constexpr float kPraiseHoldSeconds = 0.4f;
constexpr float kPraiseShrinkSeconds = 0.5f;
constexpr float kPraiseShrinkScale = 0.5f;
constexpr float kPraiseGlowSeconds = 1.0f;

}  // namespace

void Board::showPraise(int textType) {
    int frame = 0;
    // The added 1 steps over the null entry at frame 0.
    if (textType == kCompliment) frame = Math::random(kCompliments) + 1;
    if (textType == 4 || textType == 5) frame = textType;
    // Any other textType leaves the frame at 0, so no word appears.
    if (frame > 0 && flyLayer) {
        if (engine::Sprite* word = engine::Sprite::createWithSpriteFrameName(kPraiseNames[frame])) {
            word->setName(kPraiseNames[frame]);
            flyLayer->addChild(word);
            word->setVisible(true);
            word->setPosition(0, 0);
            // The steps add up to 0.2 + 0.4 + 0.5 = 1.1 seconds, and removal must come last.
            word->runAction(engine::Sequence::create({
                engine::ScaleTo::create(kPraiseGrowSeconds, 1.0f),
                engine::DelayTime::create(kPraiseHoldSeconds),
                engine::ScaleTo::create(kPraiseShrinkSeconds, kPraiseShrinkScale),
                engine::RemoveSelf::create(),
            }));
        }
    }
    if (spawnManager)
        showEffect(spawnManager->spawnEffect(kPraiseGlowEffect), {0, 0}, kPraiseGlowSeconds, 1.0f,
                   true);
}
