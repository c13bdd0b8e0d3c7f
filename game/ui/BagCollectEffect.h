#pragma once

#include "engine/math/Geometry.h"
#include "game/ui/Popup.h"

#include <functional>
#include <string>

// A booster icon that flies from where it was won to the map's booster bag,
// then closes itself. Set the fields, then show it with a 0.1 s move to (0, 0);
// it swallows touches while the icon flies.
class BagCollectEffect : public Popup {
public:
    static constexpr const char* kTrailParticleFile = "effect/particle/booster_fly_to_bag.plist";
    static constexpr float kStartScale = 0.5f;
    static constexpr float kWait = 0.5f;
    static constexpr float kFlight = 0.4f;

    static BagCollectEffect* create();
    // Shows the effect on `parent` at z 25 with its 0.1 s show move.
    void showOn(engine::Node* parent, int z);

    engine::Node* target = nullptr;
    std::string iconFrameName;
    engine::Vec2 startPosition;  // in the effect's own space
    std::function<void()> onArrive;

    void onShow() override;

protected:
    BagCollectEffect() = default;
    // The back key is taken and ignored: closed early, the effect would leave
    // its label or the bag without what it was bringing.
    void onKeyReleased(engine::KeyCode code, engine::Event* event) override;
};
