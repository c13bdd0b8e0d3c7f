#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `sweetfall-lab level` (docs/lab.md): catalogue entries written from a text
// source of boards in board notation with their moves, colours, goals and
// stars; printed alone or put into a catalogue at their level numbers.
// Problems go to `err`, one line each, with exit code 1.
int levelCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The options of `sweetfall-lab level`.
struct LevelOptions {
    std::string sourceFile;
    std::string ontoFile;  // empty: the levels alone, as a catalogue of their own
};

// Reads the arguments that follow "level"; false with one line in `error`.
// Neither file is read here.
bool parseLevelOptions(const std::vector<std::string>& args, LevelOptions& o, std::string& error);
