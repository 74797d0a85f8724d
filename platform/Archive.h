#pragma once
// Buffered binary streams over a CFile, in the class library's stored form:
// little-endian numbers, length-prefixed strings, counts, and objects tagged
// with their class so they can be created again by name.
//
// Loading past the end of the data throws CArchiveException endOfFile (raw
// Read returns what there is instead). Lengths and counts read from the data
// are checked against the bytes left before anything is allocated, so a
// hostile length gives endOfFile, never a huge allocation. An archive belongs
// to one thread at a time.

#include <concepts>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/Object.h"

class CArchiveException : public CException {
public:
    enum {
        none = 0,
        genericException = 1,
        readOnly = 2,   // storing into a loading archive
        endOfFile = 3,  // the data ends too early
        writeOnly = 4,  // loading from a storing archive
        badIndex = 5,   // an object or class reference that points nowhere
        badClass = 6,   // unknown class, or not the class asked for
        badSchema = 7,  // stored with another version of the class
    };

    explicit CArchiveException(int cause = none, std::string fileName = {})
        : m_cause(cause), m_strFileName(std::move(fileName)) {}
    const char* what() const noexcept override { return "CArchiveException"; }

    int m_cause;
    std::string m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, const std::string& fileName = {});

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    // The file stays the caller's and must outlive the archive; buffers
    // smaller than 128 bytes are raised to 128.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096);
    CArchive(CFile& file, UINT nMode, int nBufSize = 4096) : CArchive(&file, nMode, nBufSize) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // Unless closed or aborted: a storing archive is flushed (unless
    // bNoFlushOnDelete), errors ignored.
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // Storing: writes the buffered bytes to the file. Loading: moves the
    // file back to just after the last byte taken and empties the buffer.
    void Flush();
    // Flush, then detach from the file (which stays open).
    void Close();
    // Detach without writing what is buffered; never throws.
    void Abort();

    // Up to nMax bytes; fewer only at the end of the data.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Throws endOfFile unless at least nBytes remain (when the file's length
    // is known). For callers that allocate by a size they read.
    void EnsureAvailable(ULONGLONG nBytes);

    // Numbers, little-endian. LONG, DWORD, UINT and int are 32-bit; C++ long
    // and long long are 64-bit; bool and char are one byte.
    CArchive& operator<<(bool v);
    CArchive& operator<<(char v);
    CArchive& operator<<(signed char v);
    CArchive& operator<<(unsigned char v);
    CArchive& operator<<(short v);
    CArchive& operator<<(unsigned short v);
    CArchive& operator<<(int v);
    CArchive& operator<<(unsigned int v);
    CArchive& operator<<(long v);
    CArchive& operator<<(unsigned long v);
    CArchive& operator<<(long long v);
    CArchive& operator<<(unsigned long long v);
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator>>(bool& v);
    CArchive& operator>>(char& v);
    CArchive& operator>>(signed char& v);
    CArchive& operator>>(unsigned char& v);
    CArchive& operator>>(short& v);
    CArchive& operator>>(unsigned short& v);
    CArchive& operator>>(int& v);
    CArchive& operator>>(unsigned int& v);
    CArchive& operator>>(long& v);
    CArchive& operator>>(unsigned long& v);
    CArchive& operator>>(long long& v);
    CArchive& operator>>(unsigned long long& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);

    // Strings in the length-prefixed form, bytes as they are (the stored
    // formats hold Windows-1252; see platform/TextCodec.h). Written always
    // narrow: length < 0xFF as one byte; < 0xFFFE as 0xFF and a WORD; else
    // 0xFF, 0xFFFF and a DWORD (0xFFFFFFFF and a 64-bit length beyond).
    // Read also in the wide form (0xFF 0xFFFE, a length prefix counted in
    // UTF-16 units, the units), converted to Windows-1252.
    CArchive& operator<<(std::string_view s);
    CArchive& operator<<(const char* s) { return *this << std::string_view(s); }
    CArchive& operator>>(std::string& s);

    // Text the program holds as UTF-8: written narrow in Windows-1252 when
    // the code page has every character, else in the wide form (UTF-16),
    // which every reader of these strings takes; read back from either form
    // as UTF-8, so names outside the code page survive a round trip.
    void WriteUtf8String(std::string_view utf8);
    std::string ReadUtf8String();

    // Text lines: WriteString writes the bytes only (add "\r\n" yourself);
    // ReadString takes one line without its LF or CR LF, FALSE at the end
    // of the data when nothing was read.
    void WriteString(std::string_view s);
    BOOL ReadString(std::string& s);

    // Element counts: a WORD below 0xFFFF, else 0xFFFF and a DWORD (and
    // 0xFFFFFFFF with a 64-bit count beyond). A count read that exceeds the
    // bytes left throws endOfFile.
    void WriteCount(ULONGLONG dwCount);
    ULONGLONG ReadCount();

    // Objects. Stored as the null tag 0; a reference to an object stored
    // before (its index, or 0x7FFF and a DWORD index); or its class (new
    // class 0xFFFF, schema WORD, name length WORD, name; or a class seen
    // before as 0x8000|index, or 0x7FFF and a DWORD 0x80000000|index)
    // followed by the object's Serialize. Classes and objects share one
    // index sequence starting at 1.
    //
    // ReadObject returns a new object the caller owns (or one read before,
    // or null). It throws badClass for an unknown class, a class not derived
    // from pClassRefRequested or a class tag where a class was required,
    // badSchema for a stored schema unlike the class's unless the class is
    // VERSIONABLE_SCHEMA, badIndex for a reference to nothing. An object whose
    // Serialize throws is deleted.
    void WriteObject(const CObject* pOb);
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    void WriteClass(const CRuntimeClass* pClassRef);
    // With pObTag, an object tag comes back there with a null result; with
    // pSchema null the schema goes to m_nObjectSchema.
    const CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                                   DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // The stored schema of the object being read, once: then (UINT)-1.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    CArchive& operator<<(const CObject* pOb) {
        WriteObject(pOb);
        return *this;
    }
    CArchive& operator>>(CObject*& pOb) {
        pOb = ReadObject(nullptr);
        return *this;
    }

    // No other pointer may silently turn into a bool.
    template <class T>
    requires(!std::derived_from<T, CObject>) CArchive& operator<<(const T*) = delete;

    UINT m_nObjectSchema = static_cast<UINT>(-1);

private:
    struct LoadEntry {
        const CRuntimeClass* cls;  // set for a class entry
        CObject* obj;              // set for an object entry (null: index 0, or discarded)
    };

    void CheckFile() const;
    std::string FileName() const;
    void ReadExact(void* lpBuf, size_t n);
    void FillBuffer();
    void FlushStore();
    template <class T>
    void PutLE(T v);
    template <class T>
    T GetLE();
    // A string's length prefix: a byte below 0xFF, a WORD below wordLimit,
    // else 0xFFFF and a DWORD (0xFFFFFFFF and a 64-bit length beyond).
    void PutStringLength(ULONGLONG n, WORD wordLimit);
    ULONGLONG ReadStringLength(int& charSize);
    // One length-prefixed string's stored bytes; charSize 2 for the wide form.
    std::string ReadStringBytes(int& charSize);
    void MapStored(const void* p);
    void MapLoaded(LoadEntry entry);

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buf;
    size_t m_cur = 0;  // next byte to take (load) or free slot (store)
    size_t m_max = 0;  // end of the bytes held (load)
    bool m_eof = false;

    DWORD m_nMapCount = 1;
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
    std::unordered_map<const CRuntimeClass*, UINT> m_loadSchemas;
    int m_nDepth = 0;
};

// ar >> pShape reads an object that must be a C_Shape (or derived).
template <class T>
requires(std::derived_from<T, CObject> && !std::same_as<T, CObject>) CArchive& operator>>(CArchive& ar,
                                                                                          T*& pOb) {
    pOb = static_cast<T*>(ar.ReadObject(T::GetThisClass()));
    return ar;
}
