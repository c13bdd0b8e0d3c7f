#include "game/hud/TargetBar.h"

#include "game/level/Level.h"

TargetBar* TargetBar::_instance = nullptr;

TargetBar::TargetBar() {
    _instance = this;
}

TargetBar::~TargetBar() {
    if (_instance == this) _instance = nullptr;
}

TargetBar* TargetBar::create(Level* level) {
    auto* bar = new TargetBar();
    bar->init();
    bar->level = level;
    bar->moves = level ? level->moveCount : 0;
    bar->autorelease();
    return bar;
}

void TargetBar::notifyMovesStateChanged() {
    if (level) --level->movesLeft;
    if (moves > 0) --moves;
}
