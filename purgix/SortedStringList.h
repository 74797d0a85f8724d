#pragma once
// SortedStringList: a PtrArray of RefStrings kept in the order of its
// comparison: case-insensitive (ASCII letters) for the lists of extensions,
// byte order for the list of file types by ProgID.

#include "purgix/PtrArray.h"
#include "purgix/RefString.h"

using StringCompare = int (*)(const char* a, const char* b);

// Case-insensitive over ASCII letters; other bytes compare by value.
int CompareNoCase(const char* a, const char* b);
// Plain byte order.
int CompareCase(const char* a, const char* b);

class SortedStringList : public PtrArray<RefString, 10> {
public:
    explicit SortedStringList(StringCompare compare = CompareNoCase) : m_compare(compare) {}

    // Index of an element equal to text (binary search), or -1.
    int Find(const char* text) const;
    // -1 when an equal text is present; else inserts a copy before the first
    // element that compares greater or equal and returns its index (-1 also
    // when memory runs out).
    int InsertSorted(const char* text);
    // Drops leading '.' characters; false when nothing remains or the rest is
    // already present; else inserts it in order.
    bool AddExtension(const char* text);

private:
    // Index of the first element that compares greater or equal (count when none).
    int LowerBound(const char* text) const;

    StringCompare m_compare;
};
