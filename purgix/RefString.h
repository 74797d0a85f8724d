#pragma once
// RefString: Purgix's reference-counted, copy-on-write string of bytes. The
// characters are preceded by a header {references, length, capacity} and
// followed by a NUL. Every empty string shares one static header that is
// never counted or freed. A negative reference count marks a buffer handed
// out for writing: copies of such a string copy the characters.
// Counts change atomically; any other use is one thread at a time.

#include <cstdarg>

#include "platform/Win32Types.h"

struct ResourceModule;

class RefString {
public:
    RefString();
    RefString(const char* text);  // NOLINT: converts like the text it holds
    RefString(const RefString& other);
    ~RefString();
    RefString& operator=(const RefString& other);
    RefString& operator=(const char* text);

    const char* c_str() const { return m_chars; }
    operator const char*() const { return m_chars; }  // NOLINT
    int GetLength() const;
    bool IsEmpty() const { return GetLength() == 0; }

    // A private block of at least n characters holding the text, for writing;
    // the string stays locked until ReleaseBuffer.
    char* GetBuffer(int n);
    // GetBuffer(n), then length n with a NUL at n.
    char* GetBufferSetLength(int n);
    // Length n (strlen when n is -1, clamped to the block), NUL at the end.
    void ReleaseBuffer(int n = -1);

    // Inserts text at position (clamped to 0 .. length); the new length.
    int Insert(int position, const char* text);
    // Index of the first c at or after start, or -1 (also when start is past
    // the end).
    int Find(char c, int start = 0) const;
    // Substring clamped to the string; without a count, up to the end.
    RefString Mid(int first, int count) const;
    RefString Mid(int first) const;

    // printf-style formatting; the text is exactly as long as the result.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);

    // The string id of a module; false (string emptied) when it has none.
    bool LoadString(const ResourceModule* module, UINT id);

    // Reference count of the block (0 for the shared empty string); for tests
    // and diagnostics.
    int GetRefCount() const;

    // The block's header, just before the characters.
    struct Header;

private:
    Header* GetHeader() const;
    bool IsSharedEmpty() const;
    void AssignText(const char* text, int length);
    void Release();
    // Makes the block unshared and able to hold n characters, keeping the text.
    void MakeUnique(int n);

    char* m_chars;
};
