#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Holds the references handed over by autorelease() until the end of the frame.
// The director drains the pool as the last step of every tick; pools can nest
// (a tool or a test pushes its own around a block of work).
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void add(Ref* object) { objects_.push_back(object); }
    // Releases every held reference; objects released during the drain that
    // autorelease again land in the pool for the next drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

    // The innermost pool; a process-wide pool exists from first use.
    static AutoreleasePool& current();

private:
    std::vector<Ref*> objects_;
    // The list of the last drain, emptied, kept for its room: a frame's
    // objects then cost no growing of the list.
    std::vector<Ref*> spare_;
};

}  // namespace engine
