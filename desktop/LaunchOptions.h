#pragma once

#include <string>

namespace desktop {

// What the command line asks of `sweetfall` (docs: the command-line contract):
//   sweetfall [--data-dir DIR] [--window WxH] [--level N] [--assets DIR]
//             [--simulate-purchases] [--simulate-videos]
//   sweetfall --headless [--frames N] [--screenshot FILE.png] [...]
//   sweetfall --headless-demo [--nodes N]
//   sweetfall --showcase [same options]
struct LaunchOptions {
    std::string dataDir;   // the store's folder; empty: the default data folder
    std::string assetDir;  // the asset tree; empty: $SWEETFALL_ASSETS, else the baked tree
    int windowWidth = 480;
    int windowHeight = 800;
    int level = 0;           // 0: none asked; the game starts where it would
    bool headless = false;   // no display: SDL's offscreen driver
    int frames = 60;         // headless: frames of 1/60 s to run
    std::string screenshot;  // headless: where the last frame goes (PNG)
    bool showcase = false;   // the engine showcase instead of the game
    bool headlessDemo = false;
    int demoNodes = 300;
    bool help = false;
    // The desktop host completes every purchase, and has a rewarded video
    // ready that is always watched (docs/desktop.md).
    bool simulatePurchases = false;
    bool simulateVideos = false;
};

// False, with one line in `error`, for an unknown option, a missing value or
// a value out of range.
bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, std::string& error);

const char* launchUsage();

}  // namespace desktop
