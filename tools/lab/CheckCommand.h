#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `sweetfall-lab check` (docs/lab.md): every malformed level of a catalogue,
// one line each on `err`; exit code 1 when there is one.
int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
