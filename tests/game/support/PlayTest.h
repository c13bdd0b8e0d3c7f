#pragma once

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/hud/TargetBar.h"
#include "game/level/Level.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game_test {

// Tests of a board in play with its goal bar: a text board set up through
// the real scene (PlayFixture), and what they read of it most.
class PlayTest : public ::testing::Test {
protected:
    void play(const std::string& text, const TextBoardOptions& options = {}) {
        play_ = std::make_unique<PlayFixture>(text, options);
        ASSERT_TRUE(play_->ready);
    }
    Board* board() const { return play_->board(); }
    CandySprite* piece(int r, int c) const { return play_->piece(r, c); }
    Cell* cell(int r, int c) const { return board()->cellAt(r, c); }
    int score() const { return play_->bar->score; }
    int goalLeft(int slot = 0) const { return play_->fixture.level->remainingTargets[slot].count; }
    void frames(int n) { play_->frames(n); }

    std::unique_ptr<PlayFixture> play_;
};

}  // namespace game_test
