/*
 * Answers the game's calls to its host by comparing class path and method name as text. With
 * simulation on, a purchase or a reward video reports its result through HostEntryPoints, the way
 * a real host would; other calls get false or an empty optional.
 */
#include "desktop/DesktopHost.h"

#include "engine/base/Log.h"
#include "game/host/HostClasses.h"
#include "game/host/HostEntryPoints.h"

#include <cstring>

namespace desktop {
namespace {

// Null on either side counts as no match and never reaches strcmp().
bool is(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

}  // namespace

bool DesktopHost::callStaticVoid(const char* classPath, const char* method, const char* signature,
                                 const std::vector<HostArg>& args) {
    if (is(classPath, host_classes::kActivity) && is(method, "buyProduct")) {
        // The count is checked here because args[0] is read below.
        if (!options_.purchases || args.size() != 1) return false;
        const std::string& product = args[0].text;
        engine::Log::writef(engine::LogLevel::Info, "desktop host: purchase of \"%s\" completed",
                            product.c_str());
        // The report takes the way a real host's does: through the game
        // thread's queue, a frame later.
        HostEntryPoints::onNativePayFinish(product.c_str());
        return true;
    }
    if (is(classPath, host_classes::kAds) && is(method, "showRewardVideoAds")) {
        if (!options_.videos || args.size() != 1) return false;
        engine::Log::writef(engine::LogLevel::Info, "desktop host: video of kind %d watched",
                            args[0].number);
        HostEntryPoints::rewardedVideoOnRedward(0, args[0].number);
        return true;
    }
    // Banners, interstitials, analytics and the pop-ups do not exist here.
    return false;
}

// With videos off, even the known method gets an empty optional, which is distinct from a definite
// false.
std::optional<bool> DesktopHost::callStaticBool(const char* classPath, const char* method) {
    if (is(classPath, host_classes::kAds) && is(method, "hasRewardVideoAds") && options_.videos)
        return true;
    return std::nullopt;
}

}  // namespace desktop
