#pragma once

#include <cstdint>

// Counts every change of a value the board's frame step reads off the grid:
// while it stands still, no cell and no piece of it has changed, and the step
// need not read them to know. Changes of any board count (one board at a
// time in play, and a needless count only costs a reading).
inline uint64_t g_gridChanges = 0;

// A field whose every change is counted in g_gridChanges; reads and writes
// as the plain value. Writing the value it holds changes nothing and counts
// nothing. Construction is not counted: a new cell or piece counts once it
// is placed, through the fields that place it.
template <typename T>
class Tracked {
public:
    constexpr Tracked() = default;
    constexpr explicit Tracked(T value) : value_(value) {}
    Tracked(const Tracked&) = default;
    Tracked& operator=(const Tracked& other) { return *this = other.value_; }
    Tracked& operator=(T value) {
        if (value != value_) {
            value_ = value;
            ++g_gridChanges;
        }
        return *this;
    }

    operator T() const { return value_; }
    T get() const { return value_; }
    // For pointers: reads through as the pointer would.
    T operator->() const { return value_; }

    Tracked& operator++() { return *this = static_cast<T>(value_ + 1); }
    Tracked& operator--() { return *this = static_cast<T>(value_ - 1); }
    T operator++(int) {
        const T was = value_;
        ++*this;
        return was;
    }
    T operator--(int) {
        const T was = value_;
        --*this;
        return was;
    }
    template <typename U>
    Tracked& operator+=(U by) {
        return *this = static_cast<T>(value_ + by);
    }
    template <typename U>
    Tracked& operator-=(U by) {
        return *this = static_cast<T>(value_ - by);
    }

private:
    T value_{};
};
