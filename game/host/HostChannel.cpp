/*
 * Holds one plain pointer, null until a channel is installed.
 */
#include "game/host/HostChannel.h"

namespace {
HostChannel* installed = nullptr;
}

HostChannel* HostChannel::current() {
    return installed;
}

void HostChannel::install(HostChannel* channel) {
    installed = channel;
}
