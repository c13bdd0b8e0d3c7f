#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `sweetfall-lab bot` (docs/lab.md): plays levels with a greedy bot through
// the touch path, in parallel worker processes, and reports per level.
int botCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
