#pragma once

#include <atomic>

// A value shared between the parameter handler and the audio thread. Each load and store is a single
// relaxed atomic access: a change appears whole between two samples and never tears.
template <typename T>
class Relaxed
{
public:
    constexpr Relaxed (T initial = T()) noexcept
        : value (initial)
    {
    }
    Relaxed (const Relaxed& other) noexcept
        : value (other.load())
    {
    }
    Relaxed& operator= (const Relaxed& other) noexcept
    {
        store (other.load());
        return *this;
    }
    Relaxed& operator= (T newValue) noexcept
    {
        store (newValue);
        return *this;
    }

    operator T() const noexcept { return load(); }
    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};
