/*
 * Parses the command line, then prints the usage, runs the headless demo or runs the app, and
 * returns its status.
 */
#include "desktop/DesktopApp.h"
#include "desktop/HeadlessDemo.h"
#include "desktop/LaunchOptions.h"
#include "desktop/StartScene.h"
#include "game/host/GGBridge.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    desktop::LaunchOptions options;
    std::string error;
    // Usage after an error goes to stderr with status 1; asked for with help, it goes to stdout
    // with 0.
    if (!desktop::parseLaunchOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "sweetfall: %s\n%s", error.c_str(), desktop::launchUsage());
        return 1;
    }
    if (options.help) {
        std::fputs(desktop::launchUsage(), stdout);
        return 0;
    }
    if (options.headlessDemo) return runHeadlessDemo(std::cout, options.demoNodes);
    // The scene maker is passed uncalled; runDesktopApp() gets the function, not a scene.
    const int status = desktop::runDesktopApp(options, desktop::createStartScene,
                                              desktop::startHooks(options), std::cout, std::cerr);
    // Whatever the host still reports is dropped from here on.
    GGBridge::shutDown();
    return status;
}
