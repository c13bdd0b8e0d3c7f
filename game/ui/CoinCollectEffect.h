#pragma once

#include "engine/base/RefPtr.h"
#include "game/ui/Popup.h"

namespace engine {
class Node;
class Timeline;
}  // namespace engine

// Coins that burst at the centre of the screen and fly one by one to a coin
// label, which counts in steps from the number it showed to the balance and
// always ends on the exact balance. Set `targetLabel`, then show it with a
// 0.1 s move to (0, 0); it closes itself after the last coin.
class CoinCollectEffect : public Popup {
public:
    static constexpr const char* kLayoutFile = "effect/coinCollect.csb";
    static constexpr int kCoinAddSound = 50;  // "music/sound_CoinAdd.wav"
    static constexpr int kCoinPaySound = 51;  // "music/sound_CoinPay.wav"
    static constexpr float kCoinGap = 0.1f;
    static constexpr float kFlight = 0.4f;
    static constexpr float kScale = 0.5f;

    static CoinCollectEffect* create();
    // Shows the effect on `parent` at z 25 with its 0.1 s show move.
    void showOn(engine::Node* parent, int z);

    engine::RefPtr<engine::Node> targetLabel;  // kept while the coins fly

    void onShow() override;

protected:
    CoinCollectEffect() = default;
    // The back key is taken and ignored: closed early, the effect would leave
    // its label or the bag without what it was bringing.
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;

private:
    void flyCoins();

    engine::Node* coins_ = nullptr;
    int from_ = 0;
    int diff_ = 0;
};
