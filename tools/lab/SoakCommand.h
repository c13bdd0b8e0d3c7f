#pragma once

#include "tools/lab/LabSession.h"

#include <iosfwd>
#include <string>
#include <vector>

// `sweetfall-lab soak` (docs/reliability.md): bot plays spread over the whole
// catalogue, each in a process of its own so that a crash is counted (and
// named) rather than ending the run, with the board's invariants checked
// after every move. Reports plays, crashes, invariant violations and boards
// that did not settle; exit code 1 when any of them is not 0.
int soakCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The options of `sweetfall-lab soak`.
struct SoakOptions {
    std::string levelsFile;
    int plays = 0;
    unsigned seed = 1;
    int jobs = 0;
    LabCatalogue catalogue;
};

// Reads the arguments that follow "soak"; false with one line in `error`.
// The catalogue is not read here.
bool parseSoakOptions(const std::vector<std::string>& args, SoakOptions& o, std::string& error);
