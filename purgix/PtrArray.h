#pragma once
// PtrArray: Purgix's growable arrays of owned pointers. Each instantiation
// has one fixed grow step; one slot always stays free (an array grows when
// count + 1 reaches the capacity). Elements are destroyed with their own
// destructors, which free what each kind owns. Ownership passes in through
// unique_ptr and only on success: a failed insert leaves the pointer with the
// caller. One thread at a time.

#include <memory>
#include <utility>

// The element-independent part: storage of void pointers and its growth.
class PtrArrayBase {
public:
    PtrArrayBase(const PtrArrayBase&) = delete;
    PtrArrayBase& operator=(const PtrArrayBase&) = delete;
    virtual ~PtrArrayBase();

    // Destroys every element; count 0, the storage kept.
    virtual void Clear() = 0;

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    int GetGrowStep() const { return m_growStep; }
    // Grows until count + k < capacity; false when memory runs out.
    bool EnsureRoom(int k);
    // Frees the storage (elements must have been taken or destroyed); count
    // and capacity 0.
    void FreeStorage();

protected:
    explicit PtrArrayBase(int growStep) : m_growStep(growStep) {}
    void* GetRaw(int i) const { return i >= 0 && i < m_count ? m_data[i] : nullptr; }
    bool InsertRaw(int n, void* p);
    void* RemoveRaw(int i);
    void* SetRaw(int i, void* p);

    void** m_data = nullptr;
    int m_count = 0;
    int m_capacity = 0;

private:
    bool Grow();

    int m_growStep;
};

template <class T, int GrowStep>
class PtrArray : public PtrArrayBase {
    static_assert(GrowStep > 0);

public:
    PtrArray() : PtrArrayBase(GrowStep) {}
    ~PtrArray() override {
        PtrArray::Clear();
        FreeStorage();
    }

    void Clear() override {
        for (int i = 0; i < m_count; ++i) {
            delete static_cast<T*>(m_data[i]);
            m_data[i] = nullptr;
        }
        m_count = 0;
    }

    // Element i, or null when i is outside 0 .. count - 1.
    T* Get(int i) const { return static_cast<T*>(GetRaw(i)); }
    T* operator[](int i) const { return Get(i); }
    // Replaces element i and hands back the old one; out of range: null and
    // nothing stored (p stays with the caller).
    std::unique_ptr<T> Set(int i, std::unique_ptr<T>& p) {
        if (i < 0 || i >= m_count)
            return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(SetRaw(i, p.release())));
    }
    // n in 0 .. count; shifts the tail up. False (p kept by the caller) when
    // n is out of range or growing fails.
    bool InsertAt(int n, std::unique_ptr<T>& p) {
        if (!p || !InsertRaw(n, p.get()))
            return false;
        p.release();
        return true;
    }
    // i in -1 .. count - 1; inserts after it.
    bool InsertAfter(int i, std::unique_ptr<T>& p) { return InsertAt(i + 1, p); }
    // The new element's index, or -1 (p kept by the caller) on failure or
    // for no element.
    int Append(std::unique_ptr<T>& p) { return InsertAfter(m_count - 1, p) ? m_count - 1 : -1; }
    int Append(std::unique_ptr<T>&& p) { return Append(p); }
    // Takes element i out and closes the gap; null when out of range.
    std::unique_ptr<T> RemoveAt(int i) { return std::unique_ptr<T>(static_cast<T*>(RemoveRaw(i))); }
};
