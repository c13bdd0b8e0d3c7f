/*
 * Counts live objects in an atomic that construction and destruction adjust, and hands
 * autoreleased references to the current pool.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int64_t> gLive{0};
}

Ref::Ref() {
    ++gLive;
}

Ref::~Ref() {
    --gLive;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

int64_t Ref::liveObjects() {
    return gLive.load();
}

}  // namespace engine
