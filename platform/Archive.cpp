/*
 * Turns numbers, strings, counts and object graphs into bytes in a CFile and back, through one
 * buffer that serves either storing or loading. Typed output passes through PutLE to Write, which
 * spills the buffer to the file when it runs short of room; typed input passes through GetLE and
 * ReadExact to Read, which refills it. For objects, storing maps addresses to indices while
 * loading maps indices to entries, and both sides must number classes and objects in the same
 * order, since later tags carry only the index. Data must therefore be loaded with the same
 * sequence of calls that stored it.
 */
#include "platform/Archive.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <QString>

#include "platform/LittleEndian.h"
#include "platform/TextCodec.h"

namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// Indices from here up need the DWORD form. A class at 0x7FFF written short would give 0x8000 |
// 0x7FFF = 0xFFFF, which is the new-class tag, and an object at 0x7FFF would look like this escape
// itself.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// Keeps indices well below bit 31, which kBigClassTag uses to tell a class reference from an
// object reference.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
constexpr size_t kMaxClassName = 64;
constexpr size_t kMinBuffer = 128;
// Deeper nesting than any real document has; stops hostile data from
// exhausting the stack.
constexpr int kMaxDepth = 1000;
// Strings grow by at most this much ahead of the bytes actually read.
constexpr size_t kReadChunk = 1 << 20;

}  // namespace

void AfxThrowArchiveException(int cause, const std::string& fileName) {
    throw CArchiveException(cause, fileName);
}

// A size of zero or less becomes 0 before the maximum is taken; a negative int converted straight
// to size_t would be enormous and win over kMinBuffer.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize)
    : m_pFile(pFile), m_nMode(nMode), m_buf(std::max<size_t>(kMinBuffer, nBufSize > 0 ? nBufSize : 0)) {
    if (pFile == nullptr) {
        AfxThrowArchiveException(CArchiveException::genericException);
    }
    m_loadArray.push_back({nullptr, nullptr});  // index 0: the null object
}

// Only a storing archive is closed here. A loading one that was not closed leaves the file
// positioned after the read-ahead, not after the last byte taken.
CArchive::~CArchive() {
    if (m_pFile != nullptr && IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (...) {
            // A destructor cannot report; callers who care call Close.
        }
    }
    Abort();
}

// Fails once Close or Abort has detached the file, so later transfers throw instead of using a
// null pointer.
void CArchive::CheckFile() const {
    if (m_pFile == nullptr) {
        AfxThrowArchiveException(CArchiveException::genericException);
    }
}

std::string CArchive::FileName() const {
    return m_pFile != nullptr ? m_pFile->GetFilePath().string() : std::string();
}

void CArchive::FlushStore() {
    if (m_cur > 0) {
        const size_t n = m_cur;
        m_cur = 0;  // a throwing write does not leave the bytes to be written twice
        m_pFile->Write(m_buf.data(), static_cast<UINT>(n));
    }
}

// Clearing m_eof when loading lets the next read ask the file again, for instance after it has
// grown. With 128 bytes held and 40 taken, the seek goes back 88 bytes.
void CArchive::Flush() {
    CheckFile();
    if (IsStoring()) {
        FlushStore();
        return;
    }
    const size_t unread = m_max - m_cur;
    m_cur = m_max = 0;
    m_eof = false;
    if (unread > 0) {
        m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
    }
}

// The archive ends up detached even when flushing fails, so the destructor does not try a second
// time. The caller still gets the exception.
void CArchive::Close() {
    CheckFile();
    try {
        Flush();
    } catch (...) {
        m_pFile = nullptr;
        throw;
    }
    m_pFile = nullptr;
}

void CArchive::Abort() {
    m_pFile = nullptr;
    m_cur = m_max = 0;
}

// Call only when the held bytes are used up, since it overwrites them. A read shorter than the
// buffer counts as the end of the file, and m_max == 0 afterwards tells the caller that nothing is
// left.
void CArchive::FillBuffer() {
    m_cur = 0;
    m_max = m_eof ? 0 : m_pFile->Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
    if (m_max < m_buf.size()) {
        m_eof = true;  // the file ended; do not ask again for every byte
    }
}

// Drains the buffer first, then refills it or bypasses it. With a 4096-byte buffer holding 10
// bytes, a request for 5000 copies those 10 and reads the other 4990 directly into the caller's
// memory. A short result is not an error here; ReadExact makes it one.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
    CheckFile();
    if (!IsLoading()) {
        AfxThrowArchiveException(CArchiveException::writeOnly, FileName());
    }
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    while (done < nMax) {
        if (m_cur == m_max) {
            const UINT left = nMax - done;
            if (left >= m_buf.size() && !m_eof) {
                // Large reads go straight to the caller.
                const UINT n = m_pFile->Read(out + done, left);
                done += n;
                if (n < left) {
                    m_eof = true;
                }
                break;
            }
            FillBuffer();
            if (m_max == 0) {
                break;
            }
        }
        const size_t n = std::min<size_t>(nMax - done, m_max - m_cur);
        std::memcpy(out + done, m_buf.data() + m_cur, n);
        m_cur += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::ReadExact(void* lpBuf, size_t n) {
    auto* out = static_cast<BYTE*>(lpBuf);
    while (n > 0) {
        // Read counts in a 32-bit UINT, so larger sizes go in parts of at most 1 GiB.
        const UINT part = static_cast<UINT>(std::min<size_t>(n, 0x40000000));
        if (Read(out, part) != part) {
            AfxThrowArchiveException(CArchiveException::endOfFile, FileName());
        }
        out += part;
        n -= part;
    }
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    CheckFile();
    if (!IsStoring()) {
        AfxThrowArchiveException(CArchiveException::readOnly, FileName());
    }
    // What is buffered must reach the file before a direct write, or the bytes would land out of
    // order. With 100 of 128 bytes used, a 50-byte write flushes the 100 and buffers the 50; a
    // 200-byte write flushes and then goes straight to the file.
    if (nMax > m_buf.size() - m_cur) {
        FlushStore();
        if (nMax >= m_buf.size()) {
            m_pFile->Write(lpBuf, nMax);
            return;
        }
    }
    std::memcpy(m_buf.data() + m_cur, lpBuf, nMax);
    m_cur += nMax;
}

// Consumes nothing. Bytes already buffered count toward the request: with 20 held and 100 wanted,
// the file must still have 80 past its current position.
void CArchive::EnsureAvailable(ULONGLONG nBytes) {
    CheckFile();
    if (!IsLoading()) {
        AfxThrowArchiveException(CArchiveException::writeOnly, FileName());
    }
    const size_t held = m_max - m_cur;
    if (nBytes <= held) {
        return;
    }
    // The file has already come up short, so the held bytes are all there is and its length need
    // not be asked.
    if (m_eof) {
        AfxThrowArchiveException(CArchiveException::endOfFile, FileName());
    }
    std::optional<ULONGLONG> rest;
    try {
        const ULONGLONG len = m_pFile->GetLength();
        const ULONGLONG pos = m_pFile->GetPosition();
        rest = len > pos ? len - pos : 0;
    } catch (const CFileException&) {
        // Length unknown (a stream): reads still allocate only as data arrives.
    }
    // The subtraction cannot wrap, because the early return above leaves nBytes greater than held.
    if (rest && *rest < nBytes - held) {
        AfxThrowArchiveException(CArchiveException::endOfFile, FileName());
    }
}

template <class T>
void CArchive::PutLE(T v) {
    BYTE bytes[sizeof(T)];
    StoreLE(bytes, v);
    Write(bytes, sizeof(T));
}

template <class T>
T CArchive::GetLE() {
    BYTE bytes[sizeof(T)];
    ReadExact(bytes, sizeof(T));
    return LoadLE<T>(bytes);
}

// bool is stored as one byte, 0 or 1.
CArchive& CArchive::operator<<(bool v) {
    PutLE<BYTE>(v ? 1 : 0);
    return *this;
}
CArchive& CArchive::operator>>(bool& v) {
    v = GetLE<BYTE>() != 0;
    return *this;
}

// Defines the storing and loading operator for one type together, so both use the same width,
// sizeof(T). The static_assert after the list stops the build where those widths would change the
// stored format.
#define QV_ARCHIVE_NUMBER(T)               \
    CArchive& CArchive::operator<<(T v) {  \
        PutLE<T>(v);                       \
        return *this;                      \
    }                                      \
    CArchive& CArchive::operator>>(T& v) { \
        v = GetLE<T>();                    \
        return *this;                      \
    }
QV_ARCHIVE_NUMBER(char)
QV_ARCHIVE_NUMBER(signed char)
QV_ARCHIVE_NUMBER(unsigned char)
QV_ARCHIVE_NUMBER(short)
QV_ARCHIVE_NUMBER(unsigned short)
QV_ARCHIVE_NUMBER(int)
QV_ARCHIVE_NUMBER(unsigned int)
QV_ARCHIVE_NUMBER(long)
QV_ARCHIVE_NUMBER(unsigned long)
QV_ARCHIVE_NUMBER(long long)
QV_ARCHIVE_NUMBER(unsigned long long)
QV_ARCHIVE_NUMBER(float)
QV_ARCHIVE_NUMBER(double)
#undef QV_ARCHIVE_NUMBER

static_assert(sizeof(int) == 4 && sizeof(long) == 8 && sizeof(float) == 4 && sizeof(double) == 8);

// Each escape value is excluded from the shorter form before it, so the reader can tell them
// apart. A length of 300 becomes FF 2C 01. With wordLimit 0xFFFE, a length of 0xFFFE skips the
// WORD form and becomes FF FF FF FE FF 00 00.
void CArchive::PutStringLength(ULONGLONG n, WORD wordLimit) {
    if (n < 0xFF) {
        PutLE<BYTE>(static_cast<BYTE>(n));
        return;
    }
    PutLE<BYTE>(0xFF);
    if (n < wordLimit) {
        PutLE<WORD>(static_cast<WORD>(n));
        return;
    }
    PutLE<WORD>(0xFFFF);
    if (n < 0xFFFFFFFF) {
        PutLE<DWORD>(static_cast<DWORD>(n));
    } else {
        PutLE<DWORD>(0xFFFFFFFF);
        PutLE<ULONGLONG>(n);
    }
}

CArchive& CArchive::operator<<(std::string_view s) {
    // A narrow length never takes 0xFFFE: that word marks the wide form.
    PutStringLength(s.size(), 0xFFFE);
    for (size_t done = 0; done < s.size();) {
        const UINT part = static_cast<UINT>(std::min<size_t>(s.size() - done, 0x40000000));
        Write(s.data() + done, part);
        done += part;
    }
    return *this;
}

// Mirrors PutStringLength and returns characters, not bytes. The bytes FF FE FF 03 set charSize to
// 2 and return 3, which means 6 bytes of text follow.
ULONGLONG CArchive::ReadStringLength(int& charSize) {
    charSize = 1;
    BYTE b = GetLE<BYTE>();
    if (b < 0xFF) {
        return b;
    }
    WORD w = GetLE<WORD>();
    if (w == 0xFFFE) {
        // Wide string: the real length prefix follows, in UTF-16 units.
        charSize = 2;
        b = GetLE<BYTE>();
        if (b < 0xFF) {
            return b;
        }
        // After the wide marker, 0xFFFE is an ordinary length, so this second word is not tested
        // for the marker again.
        w = GetLE<WORD>();
    }
    if (w < 0xFFFF) {
        return w;
    }
    const DWORD d = GetLE<DWORD>();
    if (d < 0xFFFFFFFF) {
        return d;
    }
    return GetLE<ULONGLONG>();
}

std::string CArchive::ReadStringBytes(int& charSize) {
    const ULONGLONG n = ReadStringLength(charSize);
    // Half the 64-bit range is the most that can be doubled for the wide form without wrapping to
    // a small byte count.
    if (n > (~0ULL) / 2) {
        AfxThrowArchiveException(CArchiveException::endOfFile, FileName());
    }
    const ULONGLONG bytes = n * static_cast<ULONGLONG>(charSize);
    EnsureAvailable(bytes);
    std::string raw;
    // Growing chunk by chunk matters when EnsureAvailable could not learn the file's length: a
    // false length then costs at most one chunk beyond the data that really arrived.
    while (raw.size() < bytes) {
        const size_t old = raw.size();
        const size_t part = static_cast<size_t>(std::min<ULONGLONG>(bytes - old, kReadChunk));
        raw.resize(old + part);
        ReadExact(raw.data() + old, part);
    }
    return raw;
}

namespace {

// Expects an even number of bytes, which ReadStringBytes gives for charSize 2. Units are assembled
// from bytes, so neither the host's byte order nor the alignment of raw matters.
std::u16string WideUnits(const std::string& raw) {
    std::u16string units(raw.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(LoadU16LE(reinterpret_cast<const BYTE*>(raw.data()) + 2 * i));
    }
    return units;
}

}  // namespace

// The target is assigned only after the whole string has been read, so a failed read leaves its
// old value.
CArchive& CArchive::operator>>(std::string& s) {
    int charSize = 1;
    std::string raw = ReadStringBytes(charSize);
    s = charSize == 1 ? std::move(raw) : Utf16ToCp1252(WideUnits(raw));
    return *this;
}

// The wide form writes the marker first and then a length in UTF-16 units, so a character outside
// the BMP counts as two. A lone U+0394, absent from Windows-1252, is stored as FF FE FF 01 94 03.
void CArchive::WriteUtf8String(std::string_view utf8) {
    bool lossless = false;
    const std::string narrow = Utf8ToCp1252(utf8, &lossless);
    if (lossless) {
        *this << std::string_view(narrow);
        return;
    }
    const std::u16string units =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
    PutLE<BYTE>(0xFF);
    PutLE<WORD>(0xFFFE);
    // The limit is 0xFFFF here because the marker has already been written, so a length of 0xFFFE
    // is no longer ambiguous.
    PutStringLength(units.size(), 0xFFFF);
    for (char16_t unit : units) {
        PutLE<WORD>(static_cast<WORD>(unit));
    }
}

std::string CArchive::ReadUtf8String() {
    int charSize = 1;
    const std::string raw = ReadStringBytes(charSize);
    if (charSize == 1) {
        return Cp1252ToUtf8(raw);
    }
    return QString::fromStdU16String(WideUnits(raw)).toStdString();
}

void CArchive::WriteString(std::string_view s) {
    for (size_t done = 0; done < s.size();) {
        const UINT part = static_cast<UINT>(std::min<size_t>(s.size() - done, 0x40000000));
        Write(s.data() + done, part);
        done += part;
    }
}

// Gathers one line across as many buffer refills as it needs. A last line without LF still returns
// TRUE, and "any" separates an empty line, which is TRUE, from the end of the data.
BOOL CArchive::ReadString(std::string& s) {
    CheckFile();
    if (!IsLoading()) {
        AfxThrowArchiveException(CArchiveException::writeOnly, FileName());
    }
    s.clear();
    bool any = false;
    for (;;) {
        if (m_cur == m_max) {
            FillBuffer();
            if (m_max == 0) {
                break;
            }
        }
        any = true;
        const BYTE* start = m_buf.data() + m_cur;
        const auto* nl = static_cast<const BYTE*>(std::memchr(start, '\n', m_max - m_cur));
        if (nl == nullptr) {
            s.append(reinterpret_cast<const char*>(start), m_max - m_cur);
            m_cur = m_max;
            continue;
        }
        s.append(reinterpret_cast<const char*>(start), static_cast<size_t>(nl - start));
        m_cur += static_cast<size_t>(nl - start) + 1;
        break;
    }
    // Done after the loop so that a CR ending one buffer is still removed when its LF starts the
    // next.
    if (!s.empty() && s.back() == '\r') {
        s.pop_back();
    }
    return any ? TRUE : FALSE;
}

// 0xFFFF itself cannot use the short form, since it announces the DWORD. A count of 70000 is
// written as the WORD 0xFFFF and then the DWORD 70000.
void CArchive::WriteCount(ULONGLONG dwCount) {
    if (dwCount < 0xFFFF) {
        PutLE<WORD>(static_cast<WORD>(dwCount));
        return;
    }
    PutLE<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFF) {
        PutLE<DWORD>(static_cast<DWORD>(dwCount));
        return;
    }
    PutLE<DWORD>(0xFFFFFFFF);
    PutLE<ULONGLONG>(dwCount);
}

ULONGLONG CArchive::ReadCount() {
    ULONGLONG count = GetLE<WORD>();
    if (count == 0xFFFF) {
        count = GetLE<DWORD>();
        if (count == 0xFFFFFFFF) {
            count = GetLE<ULONGLONG>();
        }
    }
    // Every element takes at least one byte.
    EnsureAvailable(count);
    return count;
}

// ---- Objects ----

void CArchive::MapStored(const void* p) {
    if (m_nMapCount >= kMaxMapCount) {
        AfxThrowArchiveException(CArchiveException::badIndex, FileName());
    }
    m_storeMap.emplace(p, m_nMapCount++);
}

// Keeps m_loadArray.size() equal to m_nMapCount: the null entry fills slot 0 and the count starts
// at 1, so a new entry lands at the index the storing side gave it.
void CArchive::MapLoaded(LoadEntry entry) {
    if (m_nMapCount >= kMaxMapCount) {
        AfxThrowArchiveException(CArchiveException::badIndex, FileName());
    }
    m_loadArray.push_back(entry);
    ++m_nMapCount;
}

// Writes the full description the first time and a reference afterwards. A class at index 5 is
// later written as 0x8005; one at index 0x7FFF as the WORD 0x7FFF and the DWORD 0x80007FFF.
void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
    CheckFile();
    if (!IsStoring()) {
        AfxThrowArchiveException(CArchiveException::readOnly, FileName());
    }
    if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF) {
        AfxThrowArchiveException(CArchiveException::badClass, FileName());  // not a stored class
    }
    const auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end()) {
        if (it->second < kBigObjectTag) {
            PutLE<WORD>(static_cast<WORD>(kClassTag | it->second));
        } else {
            PutLE<WORD>(kBigObjectTag);
            PutLE<DWORD>(kBigClassTag | it->second);
        }
        return;
    }
    const std::string_view name(pClassRef->m_lpszClassName);
    // Matches the limit in ReadClass, whose name buffer has 64 bytes, so a name that could not be
    // loaded is refused while storing.
    if (name.size() >= kMaxClassName) {
        AfxThrowArchiveException(CArchiveException::badClass, FileName());
    }
    PutLE<WORD>(kNewClassTag);
    // The versionable flag is a property of the running class, not part of its stored number, and
    // ReadClass masks it off before comparing.
    PutLE<WORD>(static_cast<WORD>(pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA));
    PutLE<WORD>(static_cast<WORD>(name.size()));
    Write(name.data(), static_cast<UINT>(name.size()));
    MapStored(pClassRef);
}

// In a fresh archive the first object gives its class index 1 and itself index 2. A second object
// of that class is written as 0x8001 plus its contents and gets index 3, and storing the first
// again writes just 0x0002.
void CArchive::WriteObject(const CObject* pOb) {
    CheckFile();
    if (!IsStoring()) {
        AfxThrowArchiveException(CArchiveException::readOnly, FileName());
    }
    if (pOb == nullptr) {
        PutLE<WORD>(kNullTag);
        return;
    }
    const auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end()) {
        if (it->second < kBigObjectTag) {
            PutLE<WORD>(static_cast<WORD>(it->second));
        } else {
            PutLE<WORD>(kBigObjectTag);
            PutLE<DWORD>(it->second);
        }
        return;
    }
    // The class has to be mapped before the object, since ReadObject registers them in that order.
    WriteClass(pOb->GetRuntimeClass());
    // Mapped before its contents so that references back to it resolve.
    MapStored(pOb);
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Returns the class when the tag stands for one, or null with the index in pObTag when it names an
// object or null. A new class joins the load table before the check against the requested class.
const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema,
                                         DWORD* pObTag) {
    CheckFile();
    if (!IsLoading()) {
        AfxThrowArchiveException(CArchiveException::writeOnly, FileName());
    }
    const WORD tag = GetLE<WORD>();
    DWORD obTag = 0;
    if (tag == kBigObjectTag) {
        obTag = GetLE<DWORD>();
    } else {
        // Widens a short tag to the DWORD layout so both forms share the tests below: 0x8003
        // becomes 0x80000003, class 3, while 0x0003 stays object 3.
        obTag = (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    }

    const CRuntimeClass* cls = nullptr;
    UINT schema = 0;
    // Must be tested before the class bit, because 0xFFFF has that bit set too and would be taken
    // for class index 0x7FFF.
    if (tag == kNewClassTag) {
        const WORD storedSchema = GetLE<WORD>();
        const WORD nameLen = GetLE<WORD>();
        if (nameLen >= kMaxClassName) {
            AfxThrowArchiveException(CArchiveException::badClass, FileName());
        }
        char name[kMaxClassName];
        ReadExact(name, nameLen);
        cls = CRuntimeClass::FromName(std::string_view(name, nameLen));
        if (cls == nullptr || cls->m_wSchema == 0xFFFF) {
            AfxThrowArchiveException(CArchiveException::badClass, FileName());
        }
        if ((cls->m_wSchema & ~VERSIONABLE_SCHEMA) != storedSchema &&
            !(cls->m_wSchema & VERSIONABLE_SCHEMA)) {
            AfxThrowArchiveException(CArchiveException::badSchema, FileName());
        }
        schema = storedSchema;
        // A later reference to this class carries no schema, so the stored one is kept to be
        // returned then.
        m_loadSchemas[cls] = storedSchema;
        MapLoaded({cls, nullptr});
    } else if (obTag & kBigClassTag) {
        const DWORD index = obTag & ~kBigClassTag;
        // Slot 0 is the null object, and an entry without cls is an object, so neither can serve
        // as a class.
        if (index == 0 || index >= m_loadArray.size() || m_loadArray[index].cls == nullptr) {
            AfxThrowArchiveException(CArchiveException::badIndex, FileName());
        }
        cls = m_loadArray[index].cls;
        schema = m_loadSchemas[cls];
    } else {
        // An object reference (or null) where a class may stand.
        if (pObTag == nullptr) {
            AfxThrowArchiveException(CArchiveException::badClass, FileName());
        }
        *pObTag = obTag;
        return nullptr;
    }
    if (pClassRefRequested != nullptr && !cls->IsDerivedFrom(pClassRefRequested)) {
        AfxThrowArchiveException(CArchiveException::badClass, FileName());
    }
    if (pSchema != nullptr) {
        *pSchema = schema;
    } else {
        m_nObjectSchema = schema;
    }
    return cls;
}

// Either resolves a reference to an object read earlier or creates one, registers it and lets it
// load itself. Repeated references return the same pointer, so a caller must not delete it once
// for each reference. The load table does not own its objects.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(m_nDepth);
    // The guard has already counted this call, so 1000 nested reads pass and the next throws; its
    // destructor lowers the count on that path too.
    if (m_nDepth > kMaxDepth) {
        AfxThrowArchiveException(CArchiveException::genericException, FileName());
    }

    UINT schema = 0;
    DWORD obTag = 0;
    const CRuntimeClass* cls = ReadClass(pClassRefRequested, &schema, &obTag);
    if (cls == nullptr) {
        // Accepts only index 0 or an entry with a live object. Class entries and objects whose
        // loading failed are refused.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].cls != nullptr ||
            (obTag != 0 && m_loadArray[obTag].obj == nullptr)) {
            AfxThrowArchiveException(CArchiveException::badIndex, FileName());
        }
        CObject* pOb = m_loadArray[obTag].obj;
        if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested)) {
            AfxThrowArchiveException(CArchiveException::badClass, FileName());
        }
        return pOb;
    }

    CObject* pOb = cls->CreateObject();
    if (pOb == nullptr) {
        AfxThrowArchiveException(CArchiveException::badClass, FileName());
    }
    // An index is kept rather than a reference to the entry, because Serialize may load more
    // objects and make the vector reallocate.
    const size_t index = m_loadArray.size();
    try {
        // Registered before Serialize so that its contents can refer back to it and nested objects
        // get the indices after it.
        MapLoaded({nullptr, pOb});
    } catch (...) {
        delete pOb;
        throw;
    }
    // Serialize may read other objects, each setting its own schema. Saving and restoring gives
    // the outer object its value back, even when an inner read throws.
    const UINT savedSchema = m_nObjectSchema;
    m_nObjectSchema = schema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        m_loadArray[index].obj = nullptr;  // later references to it are bad indices
        m_nObjectSchema = savedSchema;
        delete pOb;
        throw;
    }
    m_nObjectSchema = savedSchema;
    return pOb;
}

// When loading, the schema goes to m_nObjectSchema, where GetObjectSchema can fetch it, and an
// object tag in this place throws badClass.
void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
    if (IsStoring()) {
        WriteClass(pClassRef);
    } else {
        ReadClass(pClassRef);
    }
}

// Resetting the field means a second call cannot mistake an old value for a fresh one, so callers
// should keep the result in a variable.
UINT CArchive::GetObjectSchema() {
    const UINT schema = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return schema;
}
