#pragma once

#include "tools/lab/LabSession.h"

#include <random>
#include <string>
#include <vector>

class Level;

// How the bot picks its swap (docs/lab.md): greedy values each swap off the
// board as it stands; random takes any legal swap; lookahead plays each legal
// swap out on a copy of the play and takes the one that got furthest.
enum class BotPolicy { Greedy, Random, Lookahead };

// "greedy", "random", "lookahead".
const char* policyName(BotPolicy policy);
// A comma-separated list of policy names, each once; false with one line in
// `error`.
bool parsePolicies(const std::string& text, std::vector<BotPolicy>& out, std::string& error);

// Any legal swap, each as likely; `legal` is not empty.
const LegalSwap& pickRandomSwap(const std::vector<LegalSwap>& legal, std::mt19937& ties);

// What one swap achieved once its turn settled on a copy of the play.
// Compared in field order: a win, then goal progress, then the special
// pieces left on the board, then the points scored.
struct LookaheadValue {
    bool won = false;
    long long progress = -1;  // millionths of each open goal's count, summed
    int specials = 0;         // line and fly 1, bomb 2, rainbow 3
    int points = 0;
    bool operator<(const LookaheadValue& o) const;
};

// Each swap of `legal` played out in a forked copy of this process, so the
// copy holds the session, the level and the engine as they are; the copy
// reseeds rand() with `lookSeed` before its swap, the same for every swap of
// the move, so the play-outs see one refill the game might give, not the
// game's own coming one. The best swap's index, ties broken by `ties`;
// `legal` is not empty. A copy that cannot be made or dies values its swap
// lowest.
size_t chooseLookaheadSwap(LabSession& session, const Level& level,
                           const std::vector<LegalSwap>& legal, unsigned lookSeed,
                           std::mt19937& ties);

// The rand() seed of the play-outs before move `move` (from 1) of a play
// seeded with `playSeed`.
unsigned lookaheadSeed(unsigned playSeed, int move);

// Of `movesLeft` per play (a loss as -1), the plays ranked by moves left,
// the best `share` of them (at least one): the share of them that were won
// and their mean moves left on the wins (0 without one).
struct BestShare {
    int plays = 0, wins = 0;
    double winRate = 0, movesLeftOnWins = 0;
};
BestShare bestShare(const std::vector<int>& movesLeft, double share);
