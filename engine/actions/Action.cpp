#include "engine/actions/Action.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Below this length (s), elapsed / duration stays under 1 in float for every
// elapsed time short of duration - kTimeEpsilon: kTimeEpsilon / duration is
// above the float step below 1 (2^-24) up to about 167 s.
constexpr float kPureLeafDuration = 100;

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

uint32_t bitsOf(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

float floatOf(uint32_t bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// The least elapsed time at which an action of `duration` (> 0) reaches the
// impure moment `from` by update()'s test, t >= 1 || t * duration >= from
// with t = max(0, elapsed / duration). Each operation of the test rounds
// monotonically, so the test only turns true as the time grows: one
// comparison per frame then finds the same frame. Searched in the order of
// the non-negative floats (their bit patterns), from a guess within a few
// roundings of the answer.
float firstImpureElapsed(float duration, float from) {
    const auto holds = [duration, from](float elapsed) {
        const float t = std::max(0.f, elapsed / duration);
        return t >= 1 || t * duration >= from;
    };
    // It holds at every time that rounds to no progress (a negative frame of a
    // reversed speed included): every sum reaches it.
    if (holds(0.f)) return -std::numeric_limits<float>::infinity();
    const uint32_t kInfinity = bitsOf(std::numeric_limits<float>::infinity());
    // Invariant: the test fails at lo and holds at hi (it holds at infinity).
    uint32_t lo = 0, hi = kInfinity;
    const float guess = std::min(from, duration);
    if (guess > 0 && guess < std::numeric_limits<float>::infinity()) {
        constexpr uint32_t kNear = 8;
        const uint32_t g = bitsOf(guess);
        const uint32_t below = g > kNear ? g - kNear : 0, above = std::min(g + kNear, kInfinity);
        if (!holds(floatOf(below))) lo = below;
        if (holds(floatOf(above))) hi = above;
    }
    while (hi - lo > 1) {
        const uint32_t mid = lo + (hi - lo) / 2;
        (holds(floatOf(mid)) ? hi : lo) = mid;
    }
    return floatOf(hi);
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
    // The same sums and tests as step(), so the step found is the one that ends.
    const float endAt = duration_ - kTimeEpsilon;
    float elapsed = elapsed_;
    float from = 0;
    if (duration_ > 0 && impureFrom(from)) {
        // A pure leaf (no impure moment) reaches its end before the test of
        // an impure one could hold: below kPureLeafDuration no elapsed time
        // under endAt rounds to a progress of 1, so every step is quiet, as
        // the walk below would find.
        if (pure && from == std::numeric_limits<float>::infinity() &&
            duration_ <= kPureLeafDuration)
            return limit;
        // A fixed time of its first impure moment: the frames' sums need
        // only be compared with the elapsed time that reaches it.
        const float impureAt = firstImpureElapsed(duration_, from);
        for (int n = 0; n < limit; ++n) {
            elapsed += dt;
            if (elapsed >= endAt) return pure ? limit : n;
            if (elapsed >= impureAt) return n;
        }
        return limit;
    }
    for (int n = 0; n < limit; ++n) {
        elapsed += dt;
        if (duration_ <= 0 || elapsed >= endAt) return pure ? limit : n;
        if (reachesImpure(std::max(0.f, elapsed / duration_))) return n;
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
    if (done_) return;
    const float endAt = duration_ - kTimeEpsilon;
    float elapsed = elapsed_;
    for (int n = 0; n < count; ++n) {
        elapsed += dt;
        // Only a pure action is skipped to its end: it shows its end values.
        if (duration_ <= 0 || elapsed >= endAt) {
            elapsed_ = elapsed;
            done_ = true;
            update(1.f);
            return;
        }
    }
    elapsed_ = elapsed;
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
