#pragma once

#include "engine/math/Geometry.h"
#include "engine/scene/Scene.h"

#include <cstdint>

namespace engine {
class ProgressTimer;
}

class Level;
class TargetNode;

// The goal bar across the top of the game scene: the level number, the moves
// left, the score on a ring with three star marks, and up to three goal slots
// with the count still to collect. It keeps the play's running score and the
// stars gained, and shows the goal and move counting; every part of the game
// reaches it through getInstance(). Owns its layout's nodes, the ring and the
// goal slots. The most recently constructed bar is the instance.
class TargetBar : public engine::Layer {
public:
    static constexpr int kMaxSlots = 3;
    static constexpr int kStars = 3;
    static constexpr const char* kLayoutFile = "dialog/TargetBar.csb";
    static constexpr const char* kRingPicture = "images/plist/dialog1/panel_up_bar1.png";
    static constexpr const char* kStarEffectFile = "effect/efx_particle_star_win.csb";
    static constexpr int kAddedMoves = 5;
    // The ring covers 43.5 % at score 0 and 85 % once the third star is in.
    static constexpr double kRingStart = 43.5;
    static constexpr double kRingSpan = 41.5;
    // Stars after the first need this share of their threshold.
    static constexpr float kLaterStarShare = 0.85f;
    // Goal slots sit this far apart, centred on their box.
    static constexpr float kSlotSpacing = 70;
    // Where a collected piece flies when the layout has no slot to show: the
    // slot box's place on the design screen.
    static constexpr engine::Vec2 kSlotBoxOffset{276, 759};

    static constexpr int kZPanel = 2;
    static constexpr int kZMoves = 3;
    static constexpr int kZRing = 4;
    static constexpr int kZScore = 5;
    static constexpr int kZStarMark = 100;
    static constexpr int kZStarEarned = 101;

    // Cleared when that bar goes; read it directly where a missing bar must
    // not be made.
    static TargetBar* _instance;
    // The current bar; with none, a new uninitialised one (kept until the next
    // bar replaces it), so callers never meet a null bar.
    static TargetBar* getInstance();

    // Autoreleased and uninitialised.
    static TargetBar* create();
    // Autoreleased and initialised with `level`.
    static TargetBar* create(Level* level);

    // Builds the display for `level`, which must outlive the bar. A missing
    // layout or picture costs a log line; the numbers are kept all the same.
    bool initWithLevel(Level* level);

    Level* level = nullptr;
    TargetNode* targetNodes[kMaxSlots] = {};
    int targetCount = 0;
    // The goal of each slot, as the level gives it.
    int targetIds[kMaxSlots] = {};
    // The counts shown: they drop when a collected piece reaches the bar.
    int targetCounts[kMaxSlots] = {};
    // The moves shown, never below 0.
    int moves = 0;
    int score = 0;
    int starsGained = 0;
    int starScores[kStars] = {};

    // The named parts of the layout; null where it has none.
    engine::Node* root = nullptr;
    engine::Node* panel = nullptr;
    engine::Node* lblMoveCount = nullptr;
    engine::Node* progressBar = nullptr;
    engine::Node* lblScore = nullptr;
    engine::Node* targetNodeBox = nullptr;
    engine::Node* lblLevel = nullptr;
    engine::Node* starDone[kStars] = {};
    engine::Node* starUndone[kStars] = {};
    engine::ProgressTimer* progress = nullptr;

    // One move is used: the level's moves left drop by one (without bound),
    // the shown moves too but not below 0.
    void notifyMovesStateChanged();
    // Five moves are added (the add-five piece, continuing after running out).
    void addMoveCount();
    // Shows the score, awards the stars it has reached and moves the ring;
    // scorers call it right after adding to `score`. The stars come at once;
    // in a frame the label and the ring follow later in that frame, once for
    // all the points the frame adds.
    void updateScore();
    // The earned-star animation of star `index` (0–2).
    void showStarGainAnim(int index);
    // A collected piece of goal slot `slot` has arrived: its shown count drops
    // by one, never below 0.
    void notifyTargetStateChanged(int slot);
    // One more item of goal slot `slot` is needed (chocolate spreading).
    void notifyTargetIncreased(int slot);

    // The first slot, in order, whose shown count is above 0 and whose goal
    // takes a piece of identifier `id`; −1 when none does.
    int acceptingSlot(int id) const { return acceptingSlot(id, id); }
    // The same for a dying blocker built as `builtAs` with several layers: a
    // slot takes it when its goal takes either identifier, so a goal of
    // two-layer jelly (128) counts the jellies that started with two layers.
    int acceptingSlot(int id, int builtAs) const;
    // Whether some slot with a shown count above 0 takes a piece of `id`
    // (a cake piece counts for the cake goal here, though not when it dies).
    bool bTargetExist(int id) const;
    // The plain-colour goal (1–6) with the most left to collect, the earlier
    // slot on a tie; 0 when there is none.
    int getMaximumNormalType() const;
    // The world point a collected piece of slot `slot` flies to: the slot's
    // own place on the screen.
    engine::Vec2 slotTarget(int slot) const;
    // The ring's percentage for a score against the bar's thresholds.
    double ringPercentFor(int points) const;

    // Whether goal `goal` takes a piece of identifier `id` when dying.
    static bool goalAccepts(int goal, int id);
    // Where goal slot i of n stands in its box (x; y is 0).
    static float slotX(int i, int n) { return kSlotSpacing * i - kSlotSpacing / 2 * (n - 1); }

protected:
    TargetBar();
    ~TargetBar() override;

private:
    void buildLayout();
    void placeStarMarks();
    void showMoves();
    uint64_t scoreShownTick_ = 0;  // the frame whose label update is on its way
    // The score's label and ring.
    void showScore();
    void showScoreOncePerFrame();
    bool validSlot(int slot) const { return slot >= 0 && slot < targetCount; }
};
