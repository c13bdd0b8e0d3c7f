#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

#include <atomic>
#include <cassert>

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

void Ref::release() {
    assert(refCount_ > 0 && "release of an object with no references");
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

int64_t Ref::liveObjects() {
    return gLive.load();
}

}  // namespace engine
