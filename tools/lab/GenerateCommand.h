#pragma once

#include "tools/lab/BotPolicy.h"

#include <iosfwd>
#include <string>
#include <vector>

// `sweetfall-lab generate` (docs/lab.md): new levels on the board, blockers
// and goals of a catalogue level, their moves, colours and goal counts tuned
// with the bot until its measured win rate lies near a target.
int generateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The options of `sweetfall-lab generate`, with their defaults.
struct GenerateOptions {
    std::string levelsFile = "assets/files/level/levels.json";
    int like = 0;
    double targetRate = -1;
    unsigned seed = 1;
    int count = 1;
    std::string outFile;  // empty: standard output
    int plays = 300;      // bot plays per measurement
    double tolerance = 0.05;
    int budget = 30;  // measurements per level before giving up
    int jobs = 0;     // 0: the number of cores
    BotPolicy policy = BotPolicy::Greedy;
};

// Reads the arguments that follow "generate"; false with one line in `error`.
bool parseGenerateOptions(const std::vector<std::string>& args, GenerateOptions& o,
                          std::string& error);
