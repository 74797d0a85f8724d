/*
 * Manages a growable array of untyped pointers, moving the slots but never deleting what they
 * point to. Insertion makes room through EnsureRoom and Grow before shifting anything, so a failed
 * allocation leaves the contents as they were.
 */
#include "purgix/PtrArray.h"

#include <climits>
#include <cstring>
#include <new>

PtrArrayBase::~PtrArrayBase() {
    // The derived destructor has destroyed the elements.
    FreeStorage();
}

void PtrArrayBase::FreeStorage() {
    delete[] m_data;
    m_data = nullptr;
    m_count = 0;
    m_capacity = 0;
}

bool PtrArrayBase::Grow() {
    if (m_capacity > INT_MAX - m_growStep)
        return false;
    const int capacity = m_capacity + m_growStep;
    // The parentheses zero the new slots, so those past the count start as null.
    void** data = new (std::nothrow) void*[capacity]();
    if (data == nullptr)
        return false;
    if (m_count != 0)
        std::memcpy(data, m_data, sizeof(void*) * std::size_t(m_count));
    delete[] m_data;
    m_data = data;
    m_capacity = capacity;
    return true;
}

bool PtrArrayBase::EnsureRoom(int k) {
    if (k < 0)
        k = 0;
    // The comparison keeps one slot spare: 3 elements plus 1 in a capacity of 4 already grows. The
    // wider type prevents overflow.
    while (static_cast<long long>(m_count) + k >= m_capacity) {
        if (!Grow())
            return false;
    }
    return true;
}

bool PtrArrayBase::InsertRaw(int n, void* p) {
    // An index equal to the count appends.
    if (n < 0 || n > m_count || !EnsureRoom(1))
        return false;
    std::memmove(m_data + n + 1, m_data + n, sizeof(void*) * std::size_t(m_count - n));
    m_data[n] = p;
    ++m_count;
    return true;
}

void* PtrArrayBase::RemoveRaw(int i) {
    if (i < 0 || i >= m_count)
        return nullptr;
    void* p = m_data[i];
    std::memmove(m_data + i, m_data + i + 1, sizeof(void*) * std::size_t(m_count - i - 1));
    --m_count;
    // Clears the vacated last slot; the caller now holds the removed pointer.
    m_data[m_count] = nullptr;
    return p;
}

void* PtrArrayBase::SetRaw(int i, void* p) {
    void* old = m_data[i];
    m_data[i] = p;
    return old;
}
