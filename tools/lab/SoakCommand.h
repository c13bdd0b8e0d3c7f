#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `sweetfall-lab soak` (docs/reliability.md): bot plays spread over the whole
// catalogue, each in a process of its own so that a crash is counted (and
// named) rather than ending the run, with the board's invariants checked
// after every move. Reports plays, crashes, invariant violations and boards
// that did not settle; exit code 1 when any of them is not 0.
int soakCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
