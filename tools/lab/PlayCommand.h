#pragma once

#include "game/board/Grid.h"
#include "tools/lab/LabSession.h"

#include <iosfwd>
#include <string>
#include <vector>

// One step of a play: a drag of one cell, or a tap.
struct PlayAction {
    enum Kind { Swap, Tap };
    Kind kind = Tap;
    int row = 0, col = 0;
    Direction dir = NoDirection;
    std::string text;  // as given, for messages
};

// The options of `sweetfall-lab play` (docs/lab.md).
struct PlayOptions {
    std::string levelsFile;
    int level = 0;
    unsigned seed = 1;  // the C library's own start, as if unseeded
    std::string dataDir;
    std::vector<PlayAction> actions;
    bool trace = false;
    bool check = false;  // check the board's invariants after every action
    LabClock clock = LabClock::Fast;
    float settleSeconds = 300;
};

// Reads the arguments that follow "play"; false with one line in `error`.
bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& out, std::string& error);

// Builds the level's board in a scene on the headless engine, lets the goal
// dialog close, performs the actions through the real touch handlers and
// writes the final state as one JSON object on `out`. Problems go to `err`,
// one line each, and give exit code 1.
int runPlay(const PlayOptions& options, std::ostream& out, std::ostream& err);

// parsePlayOptions, then runPlay: the whole command.
int playCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
