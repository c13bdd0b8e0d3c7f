#include "engine/actions/Action.h"

#include <algorithm>
#include <limits>
#include <new>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Blocks of 16-byte steps up to kLargest bytes; larger ones come from the heap.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;

struct FreeBlock {
    FreeBlock* next;
};

// Per thread, so no lock is needed; a block freed on another thread than the
// one that made it joins that thread's list.
FreeBlock*& freeList(std::size_t size) {
    thread_local FreeBlock* lists[kLargest / kStep] = {};
    return lists[(size - 1) / kStep];
}

}  // namespace

void* Action::operator new(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    FreeBlock*& list = freeList(size);
    if (FreeBlock* block = list) {
        list = block->next;
        return block;
    }
    return ::operator new((size + kStep - 1) / kStep * kStep);
}

void Action::operator delete(void* block, std::size_t size) {
    if (!block) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    FreeBlock*& list = freeList(size);
    free->next = list;
    list = free;
}

void Action::startWithTarget(Node* target) {
    target_ = target;
    forgetQuietSteps();
}

void Action::stop() {
    target_ = nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    if (done_) return;
    elapsed_ += dt;
    if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
        done_ = true;
        update(1.f);
        return;
    }
    update(std::max(0.f, elapsed_ / duration_));
}

int ActionInterval::quietSteps(float dt, int limit) const {
    if (done_) return 0;
    // A pure action changes its target's properties and nothing else, to its
    // end: its last step is as quiet as the others (skipSteps ends it). Not so
    // a part of it that ends or starts before then (see reachesImpure).
    const bool pure = isPure();
    // The same sums and tests as step(), so the step found is the one that ends;
    // with a fixed time of its first impure moment, without asking each frame.
    float from = 0;
    const bool fixed = impureFrom(from);
    float elapsed = elapsed_;
    for (int n = 0; n < limit; ++n) {
        elapsed += dt;
        if (duration_ <= 0 || elapsed >= duration_ - kTimeEpsilon) return pure ? limit : n;
        const float t = std::max(0.f, elapsed / duration_);
        if (fixed ? t >= 1 || t * duration_ >= from : reachesImpure(t)) return n;
    }
    return limit;
}

bool FiniteTimeAction::impureFrom(float& time) const {
    // A leaf that only moves its target: nothing impure, ever. Composites
    // that are pure still have parts that end and start: they answer alone.
    if (!isPure()) return false;
    time = std::numeric_limits<float>::infinity();
    return true;
}

void ActionInterval::skipSteps(int count, float dt) {
    for (int n = 0; n < count && !done_; ++n) {
        elapsed_ += dt;
        // Only a pure action is skipped to its end: it shows its end values.
        if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
            done_ = true;
            update(1.f);
        }
    }
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    if (done_) return;
    done_ = true;
    update(1.f);
}

}  // namespace engine
