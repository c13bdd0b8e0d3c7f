#pragma once

#include "game/ui/Popup.h"

#include <functional>

namespace engine {
class Timeline;
}

class Level;

// The short goal intro as the board starts: the level's goals in a centred
// row, an animation, then the dialog closes itself; the caller's
// onCloseCallback continues the level start. Its veil is invisible.
class TargetStartDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/efx_game_start.csb";
    static constexpr float kPause = 0.3f;  // before the animation and after it
    static constexpr float kTargetSpacing = 80;

    // Builds the node that shows one goal in place of the goal bar's goal
    // slot (TargetNode), which each goal gets when this is unset or gives null.
    static std::function<engine::Node*(int id, int count)> targetNodeFactory;

    // The goals are read at once; `level` need not outlive the call.
    static TargetStartDialog* createWithLevel(Level* level);

    // Where goal i of n stands in the row (x; y is 0).
    static float targetX(int i, int n) { return kTargetSpacing * i - kTargetSpacing / 2 * (n - 1); }

    engine::Node* root = nullptr;
    engine::Node* targetNodeBox = nullptr;
    engine::Timeline* timeline = nullptr;

    void onShow() override;

protected:
    TargetStartDialog() = default;
    bool initWithLevel(Level* level);
};
