#pragma once

#include <cassert>
#include <cstdint>

namespace engine {

// Intrusive reference count shared by every engine object. A new object starts
// with one reference owned by its creator; autorelease() hands that reference to
// the current frame's pool, which drops it when the frame ends.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    // Inline: every action step retains and releases its action and target.
    void release() {
        assert(refCount_ > 0 && "release of an object with no references");
        if (--refCount_ == 0) delete this;
    }
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }

    // Live engine objects in this process; tests use it to prove nothing leaks.
    static int64_t liveObjects();

protected:
    Ref();
    virtual ~Ref();

private:
    uint32_t refCount_ = 1;
};

}  // namespace engine
