#pragma once

#include "game/board/Grid.h"

#include <iosfwd>
#include <random>
#include <string>
#include <vector>

class Board;
class Level;

// `sweetfall-lab bot` (docs/lab.md): plays levels with a greedy bot through
// the touch path, in parallel worker processes, and reports per level.
int botCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// One drag of the bot: the piece at row, col towards `dir` (Right or Down).
struct BotMove {
    int row = -1, col = -1;
    Direction dir = NoDirection;
};

// The bot's decision on a board that waits for a move: the legal swap it
// values most (docs/lab.md), ties broken by `ties`. The board is left as it
// was. False when no swap is legal.
bool chooseBotMove(Board& board, const Level& level, std::mt19937& ties, BotMove& out);
