/*
 * Plays a burst of coins, then sends them to a label that counts up as they land. The balance in
 * GameData is expected to be updated already: onShow() takes the difference between it and the
 * number still on the label, and flyCoins() splits that difference among the coins. The burst's
 * last frame starts the flight, and the last coin's landing writes the exact balance and closes
 * the effect. Nodes removed from inside their own actions are kept alive until the frame ends.
 */
#include "game/ui/CoinCollectEffect.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/sprites/Label.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "game/app/SoundManager.h"
#include "game/progress/GameData.h"
#include "game/ui/UiHelpers.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr engine::Vec2 kDesignCentre{240, 400};

// Reads the leading digits, so "1200" gives 1200. A null label, another node type or text that
// does not start with a number gives 0.
int labelNumber(engine::Node* label) {
    std::string text;
    if (auto* bm = dynamic_cast<engine::TextBMFont*>(label))
        text = bm->getString();
    else if (auto* widget = dynamic_cast<engine::Text*>(label))
        text = widget->getString();
    else if (auto* plain = dynamic_cast<engine::Label*>(label))
        text = plain->getString();
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

CoinCollectEffect* CoinCollectEffect::create() {
    auto* effect = new CoinCollectEffect();
    effect->initWithMask(false, kVeilColor);
    effect->autorelease();
    return effect;
}

void CoinCollectEffect::showOn(engine::Node* parent, int z) {
    show(parent, z, engine::MoveTo::create(0.1f, {0, 0}));
}

void CoinCollectEffect::onShow() {
    Popup::onShow();
    // Has to be read before anything writes the new balance to the label, or there would be no
    // difference left to count.
    from_ = labelNumber(targetLabel.get());
    diff_ = GameData::getInstance()->getTotalGold() - from_;

    engine::Layout layout = engine::LayoutReader::loadWithTimeline(kLayoutFile);
    coins_ = layout.root.get();
    coins_->setScale(kScale);
    coins_->setPosition(kDesignCentre);
    addChild(coins_);
    SoundManager::playEffectSound(kCoinAddSound);
    engine::Timeline* timeline = layout.timeline.get();
    // With no frames to play there may be no last frame to wait for, so the flight starts
    // directly.
    if (timeline->getDuration() <= 0) {
        flyCoins();
        return;
    }
    timeline->setLastFrameCallback([this] { flyCoins(); });
    coins_->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
}

void CoinCollectEffect::flyCoins() {
    // Drops the last-frame callback so that it cannot start the flight again.
    if (auto* timeline = engine::Timeline::attachedTo(coins_)) timeline->clearCallbacks();
    const std::vector<engine::Node*> coins = coins_->getChildren();
    const int n = static_cast<int>(coins.size());
    engine::Node* label = targetLabel.get();
    auto finish = [this] {
        // close() and the node removal happen while a coin's action may still be running this
        // code, so the effect has to outlast the frame.
        keepUntilFrameEnd();
        SoundManager::playEffectSound(kCoinPaySound);
        ui::setText(targetLabel.get(), ui::format("%d", GameData::getInstance()->getTotalGold()));
        // The retain is balanced by the autorelease: removal from the parent then does not free
        // the node on the spot.
        coins_->retain();
        coins_->autorelease();
        coins_->removeFromParent();
        close();
    };
    // Without coins to wait for the effect would never close and keep
    // swallowing touches: the label takes the balance at once.
    if (n == 0) {
        finish();
        return;
    }
    // Whole-number division drops the remainder. From 250 to 350 with 8 coins the step is 12, so
    // the last coin shows 346 and finish() corrects it to 350.
    const int step = diff_ / n;
    engine::Vec2 end = coins_->getPosition();
    // The coins move in the space of their scaled parent, so the label's position goes through
    // world space into that space.
    if (label && label->getParent())
        end = coins_->convertToNodeSpace(
            label->getParent()->convertToWorldSpace(label->getPosition()));
    for (int i = 0; i < n; ++i) {
        engine::Node* coin = coins[i];
        const bool last = i == n - 1;
        const int shown = from_ + step * (i + 1);
        // Starts are staggered by 0.1 s: the fourth coin waits 0.3 s, flies for 0.4 s and lands at
        // 0.7 s. Equal flight times make the last coin in the list also the last to land.
        coin->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kCoinGap * i), engine::MoveTo::create(kFlight, end),
             engine::CallFunc::create([this, coin, shown, last, finish] {
                 // Alive until the frame ends: this runs inside its own action.
                 coin->retain();
                 coin->autorelease();
                 coin->removeFromParent();
                 // Comes before finish(), whose exact balance must be the final text.
                 ui::setText(targetLabel.get(), ui::format("%d", shown));
                 if (last) finish();
             })}));
    }
}

void CoinCollectEffect::onKeyReleased(engine::KeyCode, engine::Event* event) {
    // Stopping the event here also keeps the back key from reaching the screens beneath.
    if (event) event->stopPropagation();
}
