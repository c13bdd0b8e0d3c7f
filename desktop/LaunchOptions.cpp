/*
 * Parses the command line in one pass from left to right and stops at the first bad argument with
 * a message in `error`. Values gather in a local LaunchOptions that is copied to `out` only at the
 * end, so a failed parse leaves `out` as it was. When an option is repeated, the last one wins.
 */
#include "desktop/LaunchOptions.h"

#include <cerrno>
#include <cstdlib>

namespace desktop {
namespace {

// Accepts a decimal number from lo to hi, both included, and leaves `out` alone on failure.
// strtol() stops at the first character it cannot use, so "12a" is caught by the test for the
// terminator, while "+12" passes.
bool parseInt(const std::string& text, long lo, long hi, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol() signals overflow through errno but never clears it; a stale error would make a good
    // number fail.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

const char* launchUsage() {
    return "usage: sweetfall [--data-dir DIR] [--window WxH] [--level N] [--assets DIR]\n"
           "                 [--simulate-purchases] [--simulate-videos]\n"
           "       sweetfall --headless [--frames N] [--screenshot FILE.png] [same options]\n"
           "       sweetfall --headless-demo [--nodes N]\n"
           "       sweetfall --showcase [same options]\n";
}

bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, std::string& error) {
    auto fail = [&error](const std::string& why) {
        error = why;
        return false;
    };
    LaunchOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves `i` past it, so a value that
        // begins with dashes is not read as an option.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) return fail(arg + " needs a value");
            v = argv[++i];
            return true;
        };
        std::string v;
        long n = 0;
        // Parsing goes on after this, so a bad argument further along still fails.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--simulate-purchases") {
            o.simulatePurchases = true;
        } else if (arg == "--simulate-videos") {
            o.simulateVideos = true;
        } else if (arg == "--showcase") {
            o.showcase = true;
        } else if (arg == "--headless-demo") {
            o.headlessDemo = true;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return false;
            if (o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (arg == "--assets") {
            if (!value(o.assetDir)) return false;
            if (o.assetDir.empty()) return fail("--assets needs a folder");
        } else if (arg == "--window") {
            if (!value(v)) return false;
            const size_t x = v.find('x');
            long w = 0, h = 0;
            // Splits at the first x: "480x800" gives 480 and 800, "480x" fails on its empty second
            // half and "480x800x2" on the text left after 800.
            if (x == std::string::npos || !parseInt(v.substr(0, x), 64, 8192, w) ||
                !parseInt(v.substr(x + 1), 64, 8192, h))
                return fail("--window wants WIDTHxHEIGHT, each from 64 to 8192 (e.g. 480x800)");
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        } else if (arg == "--level") {
            if (!value(v)) return false;
            if (!parseInt(v, 1, 100000, n)) return fail("--level wants a level number from 1");
            o.level = static_cast<int>(n);
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            if (!parseInt(v, 1, 10000000, n))
                return fail("--frames wants a number of frames from 1");
            o.frames = static_cast<int>(n);
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot)) return false;
            if (o.screenshot.empty()) return fail("--screenshot needs a file name");
        } else if (arg == "--nodes") {
            if (!value(v)) return false;
            if (!parseInt(v, 1, 100000, n)) return fail("--nodes wants a number from 1 to 100000");
            o.demoNodes = static_cast<int>(n);
        } else {
            return fail("unknown argument '" + arg + "'");
        }
    }
    // Tested after the loop because the two options may come in either order.
    if (!o.screenshot.empty() && !o.headless) return fail("--screenshot works with --headless");
    out = o;
    return true;
}

}  // namespace desktop
