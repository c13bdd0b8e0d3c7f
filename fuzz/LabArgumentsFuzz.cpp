// sweetfall-lab's option parsing: the input is an argument list, one
// argument a line; its first line picks the command whose options are read
// (play, bot or soak).
// Only the parsing runs, never a play (a fuzzed --plays would run for ever).

#include "fuzz/FuzzSupport.h"

#include "tools/lab/BotCommand.h"
#include "tools/lab/PlayCommand.h"
#include "tools/lab/SoakCommand.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    const fuzz::CommandLine line = fuzz::commandLine(data, size);
    const std::string& command = line.command;
    const std::vector<std::string>& args = line.args;
    std::string error;
    bool parsed = false;
    if (command == "bot") {
        BotOptions options;
        parsed = parseBotOptions(args, options, error);
    } else if (command == "soak") {
        SoakOptions options;
        parsed = parseSoakOptions(args, options, error);
    } else {
        PlayOptions options;
        parsed = parsePlayOptions(args, options, error);
    }
    if (!parsed && error.empty()) __builtin_trap();  // a refusal is one line that says why
    return 0;
}
