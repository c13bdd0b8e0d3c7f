#pragma once

#include "game/pieces/CandySprite.h"

namespace engine {
class Label;
}

// A time bomb (61–66): a coloured piece with a count of moves; the level is
// lost when a move brings the count to zero.
class TimebombCandySprite : public CandySprite {
public:
    engine::Label* timeLabel = nullptr;
    int timeLeft = 0;

    // The bomb's layout: the colour's clock in "sprite", the count in "lbl".
    void updateImage(bool withBackground) override;
    virtual void setTime(int moves);
    // One move passes; false when the time is up.
    virtual bool decTime();
    virtual bool isTimeOver() { return timeLeft < 1; }

protected:
    TimebombCandySprite() : CandySprite(PieceClass::Timebomb) {}

private:
    friend class SpawnManager;
    void showTime();
};
