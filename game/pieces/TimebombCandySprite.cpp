#include "game/pieces/TimebombCandySprite.h"

#include "engine/sprites/Label.h"

#include <string>

void TimebombCandySprite::setTime(int moves) {
    timeLeft = moves;
    showTime();
}

bool TimebombCandySprite::decTime() {
    timeLeft = timeLeft >= 2 ? timeLeft - 1 : 0;
    showTime();
    return timeLeft != 0;
}

void TimebombCandySprite::showTime() {
    if (timeLabel) timeLabel->setString(std::to_string(timeLeft));
}
