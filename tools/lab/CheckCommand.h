#pragma once

#include "tools/lab/LabSession.h"

#include <iosfwd>
#include <string>
#include <vector>

// `sweetfall-lab check` (docs/lab.md): every malformed level of a catalogue,
// one line each on `err`; exit code 1 when there is one.
int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The options of `sweetfall-lab check`.
struct CheckOptions {
    std::string levelsFile;
    LabClock clock = LabClock::Fast;
};

// Reads the arguments that follow "check"; false with one line in `error`.
// The catalogue is not read here.
bool parseCheckOptions(const std::vector<std::string>& args, CheckOptions& o, std::string& error);
