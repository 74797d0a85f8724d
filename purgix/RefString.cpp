#include "purgix/RefString.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/ResourceModule.h"

struct RefString::Header {
    std::atomic<int> references;
    int length;
    int capacity;
};

namespace {

// The shared empty string: a header of zeros followed by its NUL. Nothing
// ever writes to it.
struct EmptyBlock {
    RefString::Header header{};
    char nul = 0;
};
EmptyBlock g_empty;

char* EmptyChars() {
    return &g_empty.nul;
}

RefString::Header* HeaderOf(char* chars) {
    return reinterpret_cast<RefString::Header*>(chars - sizeof(RefString::Header));
}

// A new block for capacity characters and a NUL, counted once, holding the
// first length bytes of text (when given).
char* NewBlock(int capacity, const char* text, int length) {
    auto* raw = new unsigned char[sizeof(RefString::Header) + std::size_t(capacity) + 1];
    auto* header = new (raw) RefString::Header{};
    header->references.store(1);
    header->length = length;
    header->capacity = capacity;
    char* chars = reinterpret_cast<char*>(raw + sizeof(RefString::Header));
    if (text != nullptr && length > 0)
        std::memcpy(chars, text, std::size_t(length));
    chars[length] = '\0';
    return chars;
}

void FreeBlock(char* chars) {
    auto* header = HeaderOf(chars);
    header->~Header();
    delete[] reinterpret_cast<unsigned char*>(header);
}

int ClampedLength(const char* text) {
    if (text == nullptr)
        return 0;
    const std::size_t n = std::strlen(text);
    if (n > std::size_t(INT32_MAX - 64))
        throw std::bad_alloc();
    return int(n);
}

}  // namespace

static_assert(sizeof(std::atomic<int>) == sizeof(int) && sizeof(RefString::Header) == 3 * sizeof(int));

RefString::Header* RefString::GetHeader() const {
    return HeaderOf(m_chars);
}

bool RefString::IsSharedEmpty() const {
    return m_chars == EmptyChars();
}

RefString::RefString() : m_chars(EmptyChars()) {}

RefString::RefString(const char* text) : m_chars(EmptyChars()) {
    AssignText(text, ClampedLength(text));
}

RefString::RefString(const RefString& other) : m_chars(EmptyChars()) {
    *this = other;
}

RefString::~RefString() {
    Release();
}

RefString& RefString::operator=(const RefString& other) {
    if (m_chars == other.m_chars)
        return *this;
    if (other.IsSharedEmpty()) {
        Release();
        return *this;
    }
    const bool locked =
        other.GetHeader()->references.load() < 0 || (!IsSharedEmpty() && GetHeader()->references.load() < 0);
    if (locked) {
        AssignText(other.m_chars, other.GetLength());
        return *this;
    }
    other.GetHeader()->references.fetch_add(1);
    Release();
    m_chars = other.m_chars;
    return *this;
}

RefString& RefString::operator=(const char* text) {
    AssignText(text, ClampedLength(text));
    return *this;
}

void RefString::AssignText(const char* text, int length) {
    // The text may lie inside this string's own block: copy before releasing.
    char* fresh = length > 0 ? NewBlock(length, text, length) : EmptyChars();
    Release();
    m_chars = fresh;
}

void RefString::Release() {
    if (IsSharedEmpty())
        return;
    Header* header = GetHeader();
    // A locked block (negative count) has one holder: fetch_sub takes it to
    // or below 0 and it is freed, as for the last shared holder.
    if (header->references.fetch_sub(1) - 1 <= 0)
        FreeBlock(m_chars);
    m_chars = EmptyChars();
}

int RefString::GetLength() const {
    return GetHeader()->length;
}

int RefString::GetRefCount() const {
    return IsSharedEmpty() ? 0 : GetHeader()->references.load();
}

void RefString::MakeUnique(int n) {
    const int length = GetLength();
    n = std::max(n, length);
    // The shared empty string is never written: it always gets a block.
    if (!IsSharedEmpty()) {
        Header* header = GetHeader();
        const int refs = header->references.load();
        if ((refs == 1 || refs < 0) && header->capacity >= n)
            return;
    }
    char* fresh = NewBlock(n, m_chars, length);
    Release();
    m_chars = fresh;
}

char* RefString::GetBuffer(int n) {
    MakeUnique(std::max(n, 0));
    GetHeader()->references.store(-1);
    return m_chars;
}

char* RefString::GetBufferSetLength(int n) {
    n = std::max(n, 0);
    char* chars = GetBuffer(n);
    GetHeader()->length = n;
    chars[n] = '\0';
    return chars;
}

void RefString::ReleaseBuffer(int n) {
    if (IsSharedEmpty())
        return;
    // Without a GetBuffer before, the block may be shared: never change the
    // other holders' text.
    if (GetHeader()->references.load() > 1)
        MakeUnique(0);
    Header* header = GetHeader();
    if (n < 0)
        n = int(strnlen(m_chars, std::size_t(header->capacity)));
    n = std::min(n, header->capacity);
    header->length = n;
    m_chars[n] = '\0';
    header->references.store(1);
}

int RefString::Insert(int position, const char* text) {
    const int add = ClampedLength(text);
    const int length = GetLength();
    if (add == 0)
        return length;
    position = std::clamp(position, 0, length);
    const bool wasLocked = !IsSharedEmpty() && GetHeader()->references.load() < 0;
    // The text may be this string's own characters.
    RefString copy(text);
    MakeUnique(length + add);
    std::memmove(m_chars + position + add, m_chars + position, std::size_t(length - position));
    std::memcpy(m_chars + position, copy.m_chars, std::size_t(add));
    GetHeader()->length = length + add;
    m_chars[length + add] = '\0';
    if (!wasLocked)
        GetHeader()->references.store(1);
    return length + add;
}

int RefString::Find(char c, int start) const {
    const int length = GetLength();
    if (start < 0)
        start = 0;
    if (start > length)
        return -1;
    // Windows-1252 and UTF-8 texts: a byte below 0x80 never occurs inside a
    // multibyte character, so a plain byte search is exact.
    const void* hit = std::memchr(m_chars + start, c, std::size_t(length - start));
    return hit == nullptr ? -1 : int(static_cast<const char*>(hit) - m_chars);
}

RefString RefString::Mid(int first, int count) const {
    const int length = GetLength();
    first = std::clamp(first, 0, length);
    count = std::clamp(count, 0, length - first);
    RefString result;
    result.AssignText(m_chars + first, count);
    return result;
}

RefString RefString::Mid(int first) const {
    return Mid(first, GetLength());
}

void RefString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void RefString::FormatV(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed <= 0) {
        AssignText(nullptr, 0);
        return;
    }
    RefString result;
    char* chars = result.GetBuffer(needed);
    std::vsnprintf(chars, std::size_t(needed) + 1, format, args);
    result.ReleaseBuffer(needed);
    *this = result;
}

bool RefString::LoadString(const ResourceModule* module, UINT id) {
    const char* text = FindModuleString(module, id);
    AssignText(text, ClampedLength(text));
    return text != nullptr;
}
