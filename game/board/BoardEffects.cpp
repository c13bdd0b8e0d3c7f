// The three board operations that place an effect, play it and retire it,
// and the clipping that keeps effects off the goal bar.
#include "game/board/Board.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "engine/sprites/ClippingNode.h"
#include "game/hud/EffectNode.h"
#include "game/hud/TargetBar.h"
#include "game/pieces/SpawnManager.h"

namespace {

// The panel's soft shadow and rounded corners are not the bar: only its
// pixels of some opacity stop an effect.
constexpr float kGoalBarAlphaThreshold = 0.05f;

// An empty clip draws nothing, so it costs no stencil pass either.
void showWhileNotEmpty(engine::ClippingNode* clip) {
    if (clip) clip->setVisible(clip->getChildrenCount() > 0);
}

}  // namespace

engine::ClippingNode* Board::newEffectClip(engine::Node* layer) {
    engine::ClippingNode* clip = engine::ClippingNode::create();
    clip->setInverted(true);
    clip->setAlphaThreshold(kGoalBarAlphaThreshold);
    clip->setVisible(false);
    layer->addChild(clip);
    return clip;
}

void Board::clipEffectsToGoalBar() {
    // The bar is built after the board, and a later play builds its own:
    // asked each time an effect goes up.
    TargetBar* bar = TargetBar::getInstance();
    engine::Node* panel = bar && bar->getParent() ? bar->panel : nullptr;
    for (engine::ClippingNode* clip : {topEffects, brightEffects})
        if (clip && clip->getStencil() != panel) clip->setStencil(panel);
}

void Board::placeEffect(engine::Node* layer, EffectNode* effect, engine::Vec2 at, float scale,
                        float seconds, bool loop, bool pooled, std::function<void()> done) {
    if (!effect) return;
    SpawnManager* spawner = SpawnManager::getInstance();
    // A board without its layers shows nothing, nor does fast-forward play;
    // an effect that times nothing of the game is given back at once.
    const bool unseen = engine::Director::getInstance().isFastForward() && !done;
    if (!layer || unseen) {
        if (pooled)
            spawner->returnEffect(effect);
        else
            effect->release();
        return;
    }
    // An effect already showing keeps its own time.
    if (effect->getParent()) return;
    clipEffectsToGoalBar();
    effect->stopAllActions();
    if (scale > 0) effect->setScale(scale);
    effect->setPosition(at);
    effect->setVisible(true);
    layer->addChild(effect);
    if (auto* clip = dynamic_cast<engine::ClippingNode*>(layer)) showWhileNotEmpty(clip);
    // The layer's reference stands in for the caller's while the effect shows:
    // a board torn down meanwhile takes the effect with it.
    effect->release();
    effect->showEffect(loop);
    effect->runAction(engine::Sequence::create({
        engine::DelayTime::create(seconds),
        engine::CallFunc::create([effect, pooled, done = std::move(done)] {
            if (done) done();
            effect->retain();
            auto* clip = dynamic_cast<engine::ClippingNode*>(effect->getParent());
            effect->removeFromParent();
            showWhileNotEmpty(clip);
            effect->setVisible(false);
            if (pooled)
                SpawnManager::getInstance()->returnEffect(effect);
            else
                effect->release();
        }),
    }));
}

void Board::showEffect(EffectNode* effect, engine::Vec2 at, float seconds, float scale, bool pooled,
                       std::function<void()> done) {
    placeEffect(topEffects, effect, at, scale * pieceScale, seconds, false, pooled,
                std::move(done));
}

void Board::showBright(EffectNode* effect, engine::Vec2 at, float seconds, float scale, bool pooled,
                       std::function<void()> done) {
    placeEffect(brightEffects, effect, at, scale * pieceScale, seconds, false, pooled,
                std::move(done));
}

void Board::showRainBow(EffectNode* effect, engine::Vec2 at, float seconds, float, bool pooled,
                        std::function<void()> done) {
    // The caller has stretched and turned it already.
    placeEffect(topEffects, effect, at, 0, seconds, true, pooled, std::move(done));
}
