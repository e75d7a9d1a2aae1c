#ifndef RELAXEDATOMICINT_H
#define RELAXEDATOMICINT_H

#include <atomic>

// An int that one thread may change while others read it, used as a plain
// int: every load and store is atomic and orders nothing else, so a reader
// sees the old value or the new one, never a torn one. Copies take the
// value only. The int constructor is explicit so that `cond ? field : 0`
// has one type.
class RelaxedAtomicInt
{
public:
    explicit RelaxedAtomicInt(int value = 0) noexcept : m_value(value) {}
    RelaxedAtomicInt(const RelaxedAtomicInt &other) noexcept : m_value(int(other)) {}

    RelaxedAtomicInt &operator=(const RelaxedAtomicInt &other) noexcept { return *this = int(other); }
    RelaxedAtomicInt &operator=(int value) noexcept
    {
        m_value.store(value, std::memory_order_relaxed);
        return *this;
    }

    operator int() const noexcept { return m_value.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_value;
};

#endif // RELAXEDATOMICINT_H
