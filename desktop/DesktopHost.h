#pragma once

#include "game/host/HostChannel.h"

namespace desktop {

// The host of the desktop game, which has no JVM: no ads, no store, no
// analytics. For trying the flows by hand it can act as a host that
// completes every purchase at once (`--simulate-purchases`) and has a
// rewarded video ready that is always watched to the end
// (`--simulate-videos`); each simulated step logs a line.
class DesktopHost : public HostChannel {
public:
    struct Options {
        bool purchases = false;
        bool videos = false;
    };

    explicit DesktopHost(Options options) : options_(options) {}

    bool callStaticVoid(const char* classPath, const char* method, const char* signature,
                        const std::vector<HostArg>& args) override;
    std::optional<bool> callStaticBool(const char* classPath, const char* method) override;

private:
    Options options_;
};

}  // namespace desktop
