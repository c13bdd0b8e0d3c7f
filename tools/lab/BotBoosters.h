#pragma once

#include "game/progress/BoosterType.h"

class Board;
class Level;

// When asked (`bot --boosters`), the bot holds one of each in-game booster
// per play and spends them where its swaps make no headway, or in the last
// moves: the strongest it holds first (colour, bomb, line, hammer), on the
// cell where the strike clears most of what the goals still ask for.
struct BotBoosterUse {
    BoosterType type = BoosterType::Hammer;
    int row = -1, col = -1;
};

// The moves left at or below which the bot spends what it holds.
constexpr int kBotBoosterMoves = 3;

// The booster to use now and its target, read off the board's public state;
// false when none is held or none would clear anything a goal counts.
// `held` are the counts by BoosterType − 1.
bool chooseBotBooster(const Board& board, const Level& level, const int held[kBoosterTypeCount],
                      BotBoosterUse& out);

// What the goals still open would count of the cell's piece and layers.
int goalWorth(const Board& board, const Level& level, int row, int col);
