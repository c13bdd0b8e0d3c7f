// sweetfall-lab's option parsing for check and level: the input is an
// argument list, one argument a line; its first line picks the command
// (check, otherwise level). Only the parsing runs: the files named are never
// opened.

#include "fuzz/FuzzSupport.h"

#include "tools/lab/CheckCommand.h"
#include "tools/lab/LevelCommand.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool isArgument(const std::vector<std::string>& args, const std::string& value) {
    return std::find(args.begin(), args.end(), value) != args.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    const fuzz::CommandLine line = fuzz::commandLine(data, size);
    const std::string& command = line.command;
    const std::vector<std::string>& args = line.args;
    std::string error;
    bool parsed = false;
    if (command == "check") {
        CheckOptions options;
        parsed = parseCheckOptions(args, options, error);
        // An accepted list names the catalogue, taken as it was given.
        if (parsed && (options.levelsFile.empty() || !isArgument(args, options.levelsFile)))
            __builtin_trap();
    } else {
        LevelOptions options;
        parsed = parseLevelOptions(args, options, error);
        if (parsed && (options.sourceFile.empty() || !isArgument(args, options.sourceFile) ||
                       (!options.ontoFile.empty() && !isArgument(args, options.ontoFile))))
            __builtin_trap();
    }
    // A refusal is one line that says why.
    if (!parsed && (error.empty() || error.find('\n') != std::string::npos)) __builtin_trap();
    return 0;
}
