#pragma once

#include "engine/scene/Node.h"

class Level;

// The goal bar above the board: goals, moves, score and stars. So far it only
// keeps the moves shown to the player; the goals, score and layout come with
// the rest of the bar. The most recently built bar is the instance.
class TargetBar : public engine::Node {
public:
    static TargetBar* _instance;
    static TargetBar* getInstance() { return _instance; }

    // Autoreleased; shows the level's move count.
    static TargetBar* create(Level* level);

    Level* level = nullptr;
    int moves = 0;

    // One move is used: the level's moves left drop by one, the shown moves too
    // but not below 0.
    void notifyMovesStateChanged();

protected:
    TargetBar();
    ~TargetBar() override;
};
