#include <cstdio>
#include <string>

// The level lab: headless player, bot and catalogue checker. Its commands
// arrive with the board; until then it names them and refuses to run.
int main(int argc, char** argv) {
    const char* usage =
        "usage: sweetfall-lab play|bot|check [options]\n"
        "  (no command is available yet: the board engine is not built)\n";
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fputs(usage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 1 : 0;
    }
    std::fprintf(stderr, "sweetfall-lab: command '%s' is not available yet\n", argv[1]);
    return 1;
}
