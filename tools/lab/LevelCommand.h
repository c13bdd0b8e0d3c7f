#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `sweetfall-lab level` (docs/lab.md): catalogue entries written from a text
// source of boards in board notation with their moves, colours, goals and
// stars; printed alone or put into a catalogue at their level numbers.
// Problems go to `err`, one line each, with exit code 1.
int levelCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
