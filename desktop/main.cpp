#include "desktop/HeadlessDemo.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: sweetfall --headless-demo [--nodes N]\n"
                 "       (the window, --data-dir, --window WxH, --level N and the headless\n"
                 "        screenshot path arrive with the renderer)\n");
}

}  // namespace

int main(int argc, char** argv) {
    bool demo = false;
    int nodes = 300;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--headless-demo") {
            demo = true;
        } else if (arg == "--nodes" && i + 1 < argc) {
            nodes = std::atoi(argv[++i]);
            if (nodes <= 0 || nodes > 100000) {
                std::fprintf(stderr, "sweetfall: --nodes wants a number from 1 to 100000\n");
                return 1;
            }
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "sweetfall: unknown argument '%s'\n", arg.c_str());
            usage(stderr);
            return 1;
        }
    }
    if (!demo) {
        std::fprintf(stderr, "sweetfall: no window yet; running the headless demo\n");
    }
    return runHeadlessDemo(std::cout, nodes);
}
