/*
 * Picks the subcommand named by the first argument and hands it the rest. Each command reads its
 * own options, writes results to standard output and problems to standard error, and its return
 * value becomes the exit code.
 */
#include "tools/lab/BotCommand.h"
#include "tools/lab/CheckCommand.h"
#include "tools/lab/GenerateCommand.h"
#include "tools/lab/LevelCommand.h"
#include "tools/lab/PlayCommand.h"
#include "tools/lab/PlotCommand.h"
#include "tools/lab/SoakCommand.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Kept by hand beside the parsers of the commands, so a new option has to be added here as well.
constexpr const char* kUsage =
    "usage: sweetfall-lab play --levels FILE --level N [--seed S] [--data-dir DIR]\n"
    "                          [--swap R,C,DIR]... [--tap R,C]... [--trace] [--check]\n"
    "       sweetfall-lab bot --levels FILE (--level N | --all) --plays K [--seed S]\n"
    "                         [--jobs J] [--json] [--every-frame] [--boosters]\n"
    "                         [--policy greedy|random|lookahead[,...]]\n"
    "       sweetfall-lab check --levels FILE [--every-frame]\n"
    "       sweetfall-lab level --source FILE [--onto CATALOGUE]\n"
    "       sweetfall-lab generate --like N --target-rate R --seed S [--count K] [--out FILE]\n"
    "                              [--levels FILE] [--plays P] [--budget B] [--jobs J]\n"
    "                              [--policy P] [--tolerance T]\n"
    "       sweetfall-lab plot --out FILE.png (--levels FILE --plays K | --report FILE)\n"
    "                          [--policy P[,...]] [--seed S] [--jobs J]\n"
    "       sweetfall-lab soak --levels FILE --plays K [--seed S] [--jobs J]\n"
    "  (see docs/lab.md)\n";

}  // namespace

// The level lab: plays levels headless through the real board and prints
// what happened as JSON (docs/lab.md).
int main(int argc, char** argv) {
    // Usage goes to standard error with code 1 when the command is missing, but to standard output
    // with code 0 when it was asked for.
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The program's name and the command are left out. argc is at least 2 here, so the range is
    // valid, and empty when nothing follows the command.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "play") return playCommand(args, std::cout, std::cerr);
    if (command == "bot") return botCommand(args, std::cout, std::cerr);
    if (command == "check") return checkCommand(args, std::cout, std::cerr);
    if (command == "level") return levelCommand(args, std::cout, std::cerr);
    if (command == "generate") return generateCommand(args, std::cout, std::cerr);
    if (command == "plot") return plotCommand(args, std::cout, std::cerr);
    if (command == "soak") return soakCommand(args, std::cout, std::cerr);
    // Reached only when no name matched, since each branch above returns.
    std::fprintf(stderr, "sweetfall-lab: there is no command '%s'\n", command.c_str());
    return 1;
}
