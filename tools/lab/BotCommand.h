#pragma once

#include "game/board/Grid.h"
#include "tools/lab/BotPolicy.h"
#include "tools/lab/LabSession.h"

#include <functional>
#include <iosfwd>
#include <random>
#include <string>
#include <vector>

class Board;
class Level;

// `sweetfall-lab bot` (docs/lab.md): plays levels with a greedy bot through
// the touch path, in parallel worker processes, and reports per level.
int botCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The options of `sweetfall-lab bot`.
struct BotOptions {
    std::string levelsFile;
    int level = 0;
    bool all = false;
    int plays = 0;
    unsigned seed = 1;
    int jobs = 0;
    bool json = false;
    bool boosters = false;
    // Each level is played with each policy in turn; the report names the
    // policy unless greedy alone was asked for.
    std::vector<BotPolicy> policies = {BotPolicy::Greedy};
    LabClock clock = LabClock::Fast;
    LabCatalogue catalogue;  // read once, before the workers start
};

// Reads the arguments that follow "bot"; false with one line in `error`.
// The catalogue is not read here.
bool parseBotOptions(const std::vector<std::string>& args, BotOptions& o, std::string& error);

// One drag of the bot: the piece at row, col towards `dir` (Right or Down).
struct BotMove {
    int row = -1, col = -1;
    Direction dir = NoDirection;
};

// The bot's decision on a board that waits for a move: the legal swap it
// values most (docs/lab.md), ties broken by `ties`. The board is left as it
// was. False when no swap is legal. `bestGoal`, when given, gets the goal
// progress of the best swap (0 when none is legal).
bool chooseBotMove(Board& board, const Level& level, std::mt19937& ties, BotMove& out,
                   int* bestGoal = nullptr);

// One play of the bot on a fresh level, as `bot` plays it with the play's
// seed (playSeed): the game's rand() and the bot's ties both start from it.
// `afterMove`, when given, sees the session once the board has settled
// after each move (numbered from 1).
struct BotPlay {
    bool won = false;
    int moves = 0;  // swaps dragged
    int boostersUsed = 0;
    int movesAtWin = 0;  // on a win, the moves left before the bonus-time finale
    LabState final;
    std::string error;  // one line when the board did not settle or set up
};
// With `boosters` the play starts with one of each in-game booster in the
// store (a worker's own: see ScratchStore) and the bot spends them
// (BotBoosters.h).
// `policy` picks the swaps (BotPolicy.h); under a tutorial mask every policy
// makes the move the hand shows.
BotPlay playBot(Level& level, unsigned seed, LabClock clock,
                const std::function<void(LabSession&, int)>& afterMove, bool boosters = false,
                BotPolicy policy = BotPolicy::Greedy);

// The seed of play `index` of a level in a run seeded with `seed`: the three
// mixed (splitmix64), so a play's course does not depend on the worker that
// runs it.
unsigned playSeed(unsigned seed, int level, int index);
