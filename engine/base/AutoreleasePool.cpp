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
}  // namespace

AutoreleasePool::AutoreleasePool() {
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
    drain();
    auto& stack = poolStack();
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void AutoreleasePool::drain() {
    // Swap first: a destructor that autoreleases must not touch the vector we walk.
    std::vector<Ref*> held;
    held.swap(objects_);
    for (Ref* object : held) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    if (stack.empty()) {
        // Never destroyed: objects may be autoreleased from static destructors.
        static AutoreleasePool* root = new AutoreleasePool();
        (void)root;
    }
    return *stack.back();
}

}  // namespace engine
