#pragma once

#include <algorithm>
#include <memory>

// The game's growable array: items, capacity and count. An append to a full
// list moves the items to a new array `growBy` entries larger. There is no
// removal by value; owners remove by index or reset the count.
template <typename T>
class List {
public:
    explicit List(int capacity = 8, int growBy = 8)
        : items_(new T[capacity > 0 ? capacity : 1]()),
          capacity_(capacity > 0 ? capacity : 1),
          growBy_(growBy > 0 ? growBy : 8) {}
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    List(List&&) noexcept = default;
    List& operator=(List&&) noexcept = default;

    void add(const T& item) {
        if (count_ == capacity_) grow();
        items_[count_++] = item;
    }
    // Removes the entry at `index`; the entries behind it move up one place.
    void removeAt(int index) {
        if (index < 0 || index >= count_) return;
        std::move(items_.get() + index + 1, items_.get() + count_, items_.get() + index);
        --count_;
    }
    // Takes the last entry off; the list must not be empty.
    T removeLast() { return items_[--count_]; }
    void clear() { count_ = 0; }
    // Back to an empty list of the given room (the old storage is freed).
    void reset(int capacity) {
        capacity_ = capacity > 0 ? capacity : 1;
        items_.reset(new T[capacity_]());
        count_ = 0;
    }
    bool contains(const T& item) const {
        return std::find(items_.get(), items_.get() + count_, item) != items_.get() + count_;
    }

    T& operator[](int index) { return items_[index]; }
    const T& operator[](int index) const { return items_[index]; }
    int count() const { return count_; }
    int capacity() const { return capacity_; }
    bool empty() const { return count_ == 0; }
    T* begin() { return items_.get(); }
    T* end() { return items_.get() + count_; }
    const T* begin() const { return items_.get(); }
    const T* end() const { return items_.get() + count_; }

private:
    void grow() {
        std::unique_ptr<T[]> bigger(new T[capacity_ + growBy_]());
        std::move(items_.get(), items_.get() + count_, bigger.get());
        items_ = std::move(bigger);
        capacity_ += growBy_;
    }

    std::unique_ptr<T[]> items_;
    int capacity_;
    int growBy_;
    int count_ = 0;
};
