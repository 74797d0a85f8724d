/*
 * Keeps strings sorted and free of duplicates under the comparison chosen at construction. Lookup
 * and insertion share one binary search, which is right only while the list stays in that order,
 * so new items should come in through InsertSorted or AddExtension.
 */
#include "purgix/SortedStringList.h"

#include <cstring>
#include <memory>

namespace {

unsigned char FoldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

int CompareNoCase(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        const unsigned char p = FoldAscii(*x);
        const unsigned char q = FoldAscii(*y);
        // A shorter string ends first and sorts first: "ab" against "abc" gives 0 - 'c', below
        // zero.
        if (p != q || p == 0)
            return int(p) - int(q);
    }
}

int CompareCase(const char* a, const char* b) {
    return std::strcmp(a, b);
}

int SortedStringList::LowerBound(const char* text) const {
    int low = 0;
    int high = GetCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (m_compare(Get(middle)->c_str(), text) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int SortedStringList::Find(const char* text) const {
    if (text == nullptr)
        text = "";
    const int i = LowerBound(text);
    // The bound equals the count when every element is smaller, so it is tested before Get.
    return i < GetCount() && m_compare(Get(i)->c_str(), text) == 0 ? i : -1;
}

int SortedStringList::InsertSorted(const char* text) {
    if (text == nullptr)
        text = "";
    const int i = LowerBound(text);
    if (i < GetCount() && m_compare(Get(i)->c_str(), text) == 0)
        return -1;
    auto item = std::make_unique<RefString>(text);
    return InsertAt(i, item) ? i : -1;
}

bool SortedStringList::AddExtension(const char* text) {
    if (text == nullptr)
        return false;
    // Only leading dots go: "..tar.gz" is stored as "tar.gz".
    while (*text == '.')
        ++text;
    if (*text == '\0')
        return false;
    return InsertSorted(text) >= 0;
}
