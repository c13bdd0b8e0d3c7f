#pragma once

#include "engine/scene/Node.h"

class Level;

// The goal bar above the board: goals, moves, score and stars. This stand-in
// keeps the numbers the board needs — moves, the running score with the stars
// it earns, and the displayed count of each goal with the rule that decides
// which goal a dying piece counts for — without the layout that shows them.
// The most recently built bar is the instance.
class TargetBar : public engine::Node {
public:
    static constexpr int kMaxSlots = 3;
    static constexpr int kStars = 3;

    static TargetBar* _instance;
    static TargetBar* getInstance() { return _instance; }

    // Autoreleased; takes the level's move count, goals and star thresholds.
    static TargetBar* create(Level* level);

    Level* level = nullptr;
    int moves = 0;
    int targetCount = 0;
    int targetIds[kMaxSlots] = {};
    // The counts shown: they drop when a collected piece reaches the bar.
    int targetCounts[kMaxSlots] = {};
    int score = 0;
    int starsGained = 0;
    int starScores[kStars] = {};

    // One move is used: the level's moves left drop by one, the shown moves too
    // but not below 0.
    void notifyMovesStateChanged();
    // Five moves are added (the add-five piece, continuing after running out).
    void addMoveCount();
    // Awards the stars the score has reached; scorers call it after adding.
    void updateScore();
    // A collected piece of goal slot `slot` has arrived: its shown count drops
    // by one, never below 0.
    void notifyTargetStateChanged(int slot);
    // The first slot, in order, whose shown count is above 0 and whose goal
    // takes a piece of identifier `id`; −1 when none does.
    int acceptingSlot(int id) const;
    // Whether some slot with a shown count above 0 takes a piece of `id`
    // (a cake piece counts for the cake goal here, though not when it dies).
    bool bTargetExist(int id) const;
    // The plain-colour goal (1–6) with the most left to collect, the earlier
    // slot on a tie; 0 when there is none.
    int getMaximumNormalType() const;
    // The world point a collected piece of slot `slot` flies to.
    engine::Vec2 slotTarget(int slot) const;

    // Whether goal `goal` takes a piece of identifier `id` when dying.
    static bool goalAccepts(int goal, int id);

protected:
    TargetBar();
    ~TargetBar() override;
};
