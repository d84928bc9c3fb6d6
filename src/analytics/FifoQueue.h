#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Brisquel::HyperCasual {

/// First-in, first-out queue on a ring buffer: once it has grown to its working size, adding
/// and taking allocate nothing. The capacity is a power of two, so wrapping is a mask.
template <class T>
class FifoQueue {
public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    /// The i-th oldest element.
    const T& operator[](size_t i) const { return slots_[(head_ + i) & mask()]; }

    void Push(T value) {
        if (count_ == slots_.size()) Grow();
        slots_[(head_ + count_) & mask()] = std::move(value);
        ++count_;
    }

    /// Removes and returns the oldest element; the queue must not be empty.
    T Pop() {
        T value = std::move(slots_[head_]);
        slots_[head_] = T();
        head_ = (head_ + 1) & mask();
        --count_;
        return value;
    }

private:
    size_t mask() const { return slots_.size() - 1; }

    void Grow() {
        std::vector<T> bigger(slots_.empty() ? 16 : slots_.size() * 2);
        for (size_t i = 0; i < count_; ++i) bigger[i] = std::move(slots_[(head_ + i) & mask()]);
        slots_ = std::move(bigger);
        head_ = 0;
    }

    std::vector<T> slots_;
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace Brisquel::HyperCasual
