#pragma once

#include "engine/scene/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class TargetBar;

// What the goal bar shows above the board, drawn from the goal bar's own
// numbers: moves left, each goal's picture with its count (a tick once
// reached), the score and the stars. It only reads the bar, every frame, so
// it can be thrown away and rebuilt at any time. It stands in for the goal
// bar's layout until that exists; the goal pictures sit where the bar sends
// collected pieces (TargetBar::slotTarget). Placed at the design origin.
class GoalBarView : public engine::Node {
public:
    static constexpr const char* kFont = "Font/fnt_common.fnt";
    static constexpr engine::Vec2 kPanelAt{240, 730};
    static constexpr engine::Vec2 kMovesAt{66, 728};
    static constexpr engine::Vec2 kMovesTitleAt{66, 752};
    static constexpr engine::Vec2 kMovesCountAt{66, 718};
    static constexpr engine::Vec2 kGoalStripAt{276, 738};
    static constexpr float kGoalCountDrop = 34;  // below the goal's picture
    static constexpr float kGoalPictureScale = 0.42f;
    static constexpr engine::Vec2 kScoreAt{414, 734};
    static constexpr float kScoreRingScale = 0.9f;
    static constexpr float kStarsY = 682;
    static constexpr float kStarsX = 386;
    static constexpr float kStarSpacing = 28;
    static constexpr float kStarScale = 0.55f;
    static constexpr float kTitleScale = 0.25f;
    static constexpr float kCountScale = 0.3f;
    static constexpr float kMovesScale = 0.5f;
    static constexpr float kScoreScale = 0.32f;

    // Shows `bar`, which must outlive the view (the game scene holds both).
    static GoalBarView* create(TargetBar* bar);

    // Brings the labels, ticks and stars in line with the bar now.
    void refresh();
    void update(float dt) override;
    void onEnter() override;

    engine::Label* movesLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Sprite* goalPictures[3] = {};
    engine::Label* goalCounts[3] = {};
    engine::Sprite* goalTicks[3] = {};
    engine::Sprite* stars[3] = {};

protected:
    GoalBarView() = default;
    bool initWithBar(TargetBar* bar);

private:
    TargetBar* bar_ = nullptr;
};
