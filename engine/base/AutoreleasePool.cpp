#include "engine/base/AutoreleasePool.h"

#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<AutoreleasePool*>& poolStack() {
    // Never destroyed, like the root pool it holds: a stack torn down at exit
    // would drop the only pointer to that pool (a leak to LeakSanitizer).
    static auto* stack = new std::vector<AutoreleasePool*>();
    return *stack;
}

// The top of the stack, asked for by every autorelease.
AutoreleasePool* gCurrent = nullptr;
}  // namespace

AutoreleasePool::AutoreleasePool() {
    poolStack().push_back(this);
    gCurrent = this;
}

AutoreleasePool::~AutoreleasePool() {
    drain();
    auto& stack = poolStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    gCurrent = stack.empty() ? nullptr : stack.back();
}

void AutoreleasePool::drain() {
    // Swap first: a destructor that autoreleases must not touch the vector we walk.
    if (objects_.empty()) return;
    std::vector<Ref*> held;
    held.swap(objects_);
    objects_.swap(spare_);
    for (Ref* object : held) object->release();
    held.clear();
    // A drain from inside a release may have left a list here already.
    if (spare_.capacity() < held.capacity()) spare_.swap(held);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

AutoreleasePool& AutoreleasePool::current() {
    if (gCurrent) return *gCurrent;
    auto& stack = poolStack();
    if (stack.empty()) {
        // Never destroyed: objects may be autoreleased from static destructors.
        static AutoreleasePool* root = new AutoreleasePool();
        (void)root;
    }
    return *stack.back();
}

}  // namespace engine
