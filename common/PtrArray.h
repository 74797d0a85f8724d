#pragma once
// The growable pointer array shared by the layer list, the print-area list
// and a layer's object list: items, count and capacity; capacity grows in
// steps of 64 entries. Removing never frees an item: the owner frees it,
// one by one or all at once with DeleteAll.

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

template <class T>
class C_PtrArray {
public:
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCapacity() const { return static_cast<int>(m_items.capacity()); }
    // Null outside 0..count - 1.
    T* GetAt(int index) const { return index >= 0 && index < GetCount() ? m_items[index] : nullptr; }
    T* const* GetData() const { return m_items.data(); }

    // Room for n more items with at least one slot to spare: the capacity
    // grows by steps of 64 until it exceeds count + n. False when memory
    // runs out (the array unchanged).
    bool Reserve(int n) {
        const std::size_t need = m_items.size() + static_cast<std::size_t>(n < 0 ? 0 : n);
        std::size_t capacity = m_items.capacity();
        if (need < capacity)
            return true;
        capacity += (need - capacity) / 64 * 64 + 64;
        try {
            m_items.reserve(capacity);
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    }
    // After the index; -1 inserts at the front. False for another index or no memory.
    bool InsertAfter(int index, T* item) {
        if (index < -1 || index >= GetCount())
            return false;
        return InsertAt(index + 1, item);
    }
    // At 0..count (count appends).
    bool InsertAt(int index, T* item) {
        if (index < 0 || index > GetCount() || !Reserve(1))
            return false;
        m_items.insert(m_items.begin() + index, item);
        return true;
    }
    bool Add(T* item) { return InsertAt(GetCount(), item); }
    // The removed item (null for a bad index); the gap closes.
    T* RemoveAt(int index) {
        if (index < 0 || index >= GetCount())
            return nullptr;
        T* item = m_items[index];
        m_items.erase(m_items.begin() + index);
        return item;
    }
    // Count 0; nothing is freed.
    void RemoveAll() { m_items.clear(); }
    // Count 0, every item freed: for the owner of the items.
    void DeleteAll() {
        for (T* item : m_items)
            delete item;  // the array's items are raw by design: their owner asked for this
        m_items.clear();
    }
    // Replaces the item and returns the previous one (null for a bad index).
    T* SetAt(int index, T* item) {
        if (index < 0 || index >= GetCount())
            return nullptr;
        T* old = m_items[index];
        m_items[index] = item;
        return old;
    }
    // Moves an item from one index to another.
    bool Move(int from, int to) {
        if (from < 0 || from >= GetCount() || to < 0 || to >= GetCount())
            return false;
        T* item = m_items[from];
        m_items.erase(m_items.begin() + from);
        m_items.insert(m_items.begin() + to, item);
        return true;
    }

private:
    std::vector<T*> m_items;
};
