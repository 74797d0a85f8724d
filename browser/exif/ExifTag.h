#pragma once
// The Exif model: C_ExifTag is one node of the tag tree of an image's Exif
// block (TIFF tags of IFD0 and the chain behind it, Exif and GPS sub-IFD tags
// below their pointer tags, IPTC-NAA datasets under tag 33723);
// C_IptcRecord is one IPTC dataset. The tree is filled by C_ExifInfo::Parse
// (browser/exif/ExifInfo.h) and read by the Exif palette and the browser.
//
// Ownership: a tag owns its children, raw value bytes and IPTC records; the
// parent pointer, the two unit links and the root's tag index never own.
// A tree is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browser/exif/MemBuffer.h"
#include "platform/Win32Types.h"

// Tag ids the model itself acts on.
constexpr WORD EXIF_TAG_ROOT = 0xFFEF;  // pseudo id of the root node
constexpr WORD EXIF_TAG_RESOLUTION_UNIT = 296;
constexpr WORD EXIF_TAG_COPYRIGHT = 33432;
constexpr WORD EXIF_TAG_IPTC_NAA = 33723;
constexpr WORD EXIF_TAG_EXIF_IFD = 34665;
constexpr WORD EXIF_TAG_GPS_IFD = 34853;
constexpr WORD EXIF_TAG_INTEROP_IFD = 40965;
constexpr WORD EXIF_TAG_FOCAL_PLANE_UNIT = 41488;

// Byte size of one element of a TIFF field type (1..12); 0 for any other type.
std::uint32_t ExifTypeSize(unsigned type);

// Display names: TIFF and Exif tags, GPS tags, IPTC-NAA application record
// datasets; "" for a number without a name. (browser/exif/ExifText.cpp)
const char* ExifTagName(unsigned id);
const char* GpsTagName(unsigned id);
const char* IptcRecordName(unsigned dataset);

// One IPTC-NAA dataset: its number (-1 when empty) and its bytes followed by
// one NUL, so the data reads as text.
class C_IptcRecord {
public:
    // Empties the record; null bytes give 0. Else the number (one byte) and a
    // copy of the bytes plus a NUL; 0 when the copy cannot be allocated.
    int Set(int dataset, std::uint32_t length, const BYTE* bytes);

    int GetDataset() const { return m_dataset; }
    const MemBuffer& GetData() const { return m_data; }
    // The dataset's bytes without the NUL.
    std::uint32_t GetLength() const { return m_data.GetSize() > 0 ? m_data.GetSize() - 1 : 0; }
    const char* GetText() const;

    // The row texts: the dataset's name (or "%02X" of its number) and its data
    // as text (the Record Version as a version number). 1 when it has a name.
    int GetDisplayText(std::string& name, std::string& value) const;

private:
    int m_dataset = -1;
    MemBuffer m_data;
};

class C_ExifTag {
public:
    C_ExifTag() = default;
    ~C_ExifTag() = default;
    C_ExifTag(const C_ExifTag&) = delete;
    C_ExifTag& operator=(const C_ExifTag&) = delete;

    // Empties text, raw bytes, children, IPTC records and index; resets the
    // byte-order flag, entry offset, parent and unit links. Id, type, count and
    // value field are kept.
    void Clear();
    // Clears this tag, then moves the other's fields, subtree and records into
    // it (the moved children's parent becomes this tag); the other is left
    // empty with id, type, count, value and flags 0.
    void TakeFrom(C_ExifTag& other);

    // Fills the tag from one IFD entry of `block` (offsets in the value field
    // count from headerLength, the TIFF header's position). 1, or 0 when the
    // value lies outside the block or an IPTC block does not parse. The block
    // may be changed in place by the IPTC word-order retry.
    int ReadEntry(C_ExifTag* parent, DWORD entryOffset, DWORD bigEndian, WORD id, WORD type, DWORD count,
                  DWORD value, MemBuffer& block, DWORD headerLength);
    // Splits block[start, start + length) into IPTC datasets (see the .cpp).
    int ParseIptc(MemBuffer& block, DWORD start, DWORD length);
    // The same walk under the reader's name; the byte order plays no part.
    int ReadIptcRecords(MemBuffer& block, DWORD start, DWORD length, DWORD bigEndian);

    // Predicates.
    bool IsRoot() const { return m_id == EXIF_TAG_ROOT && m_parent == nullptr; }
    bool HasAncestor(WORD id) const;
    bool IsInGpsIfd() const { return HasAncestor(EXIF_TAG_GPS_IFD); }
    bool IsAsciiType() const { return m_type == 2; }
    bool IsSignedRationalType() const { return m_type == 10; }
    bool IsRationalType() const { return m_type == 5; }
    bool IsAnyRationalType() const { return m_type == 5 || m_type == 10; }
    bool IsResolutionUnitTag() const { return m_id == EXIF_TAG_RESOLUTION_UNIT; }
    bool IsFocalPlaneUnitTag() const { return m_id == EXIF_TAG_FOCAL_PLANE_UNIT; }
    bool IsIptcTag() const { return m_id == EXIF_TAG_IPTC_NAA; }

    // The parent's unit links; null without a parent.
    C_ExifTag* GetResolutionUnitTag() const;
    C_ExifTag* GetFocalPlaneUnitTag() const;

    // Element i of a value held in the value field (0 when raw bytes exist or
    // i >= count): bytes for types 1, 6, 7; 16-bit halves for 3, 8; the whole
    // field for 4, 9, 11.
    DWORD GetInlineElement(DWORD i) const;
    // The value field cut to the type's width (0 for other types).
    DWORD GetInlineValue() const;
    // Element i of a value held in the raw bytes, in the block's byte order;
    // 0 when there are none, i >= count or the element ends past the value.
    std::int64_t GetElement(DWORD i) const;
    WORD GetElementLow16(DWORD i) const;
    // Types 5 and 10 only: 1 and the numerator and denominator of element i
    // (unsigned for 5, signed for 10); else 0 with both 0.
    int GetRational(DWORD i, std::int64_t& numerator, std::int64_t& denominator) const;
    int GetRational32(DWORD i, std::int32_t& numerator, std::int32_t& denominator) const;
    int GetRational32(std::int32_t& numerator, std::int32_t& denominator) const;
    // 1 and numerator / denominator (0.0 for a denominator of 0 or below); 0
    // when there is no such rational.
    int GetRationalValue(DWORD i, double& value) const;
    int GetRationalValue(double& value) const;

    // The tag with this id anywhere in the block (through the root's index).
    C_ExifTag* FindTag(WORD id) const;

    // Display texts (browser/exif/ExifText.cpp).
    // The row's name and value; 1 when the tag is shown, 0 for a tag without
    // a name or a value held outside the entry that nothing can put in words.
    int GetDisplayText(std::string& name, std::string& value) const;
    // 1 when the formatter knows the tag (the text may still be empty), else 0
    // with the text empty. Tags below the GPS IFD go to FormatGpsValue.
    int FormatValue(std::string& value) const;
    int FormatGpsValue(std::string& value) const;
    // Rational i reduced by small primes as "numerator/denominator"; 0 (text
    // empty) when there is no such rational.
    int GetRationalText(DWORD i, std::string& out) const;
    // "no unit", "dpi", "dpcm" or "unknown unit (XXXXh)" for tags 296 and
    // 41488; empty for any other tag.
    void GetUnitText(std::string& out) const;
    // The text of an UNDEFINED comment whose character code is ASCII; empty
    // for any other code.
    void GetCommentText(std::string& out) const;
    // The IPTC records that have a name.
    int CountIptcRows() const;

    DWORD IsBigEndian() const { return m_bigEndian; }
    WORD GetId() const { return m_id; }
    WORD GetType() const { return m_type; }
    DWORD GetCount() const { return m_count; }
    DWORD GetValue() const { return m_value; }
    DWORD GetEntryOffset() const { return m_entryOffset; }
    const std::string& GetText() const { return m_text; }
    const BYTE* GetRawBytes() const { return m_rawBytes.get(); }
    DWORD GetValueSize() const { return m_valueSize; }
    C_ExifTag* GetParent() const { return m_parent; }
    std::size_t GetChildCount() const { return m_children.size(); }
    C_ExifTag* GetChild(std::size_t i) const { return i < m_children.size() ? m_children[i].get() : nullptr; }
    std::size_t GetIptcRecordCount() const { return m_iptcRecords.size(); }
    const C_IptcRecord* GetIptcRecord(std::size_t i) const {
        return i < m_iptcRecords.size() ? m_iptcRecords[i].get() : nullptr;
    }
    const std::vector<C_ExifTag*>& GetIndex() const { return m_index; }

private:
    friend class C_ExifInfo;

    const C_ExifTag* Root() const;
    // True when the value fits in the entry's value field.
    bool IsValueInEntry() const { return std::uint64_t(ExifTypeSize(m_type)) * m_count <= 4; }
    // Integer element i from the value field or from the raw bytes.
    std::int64_t ValueElement(DWORD i) const;
    // The element's bytes in big-endian-flag order turned into host order.
    bool ElementBytes(DWORD i, DWORD size, BYTE* out) const;

    DWORD m_bigEndian = 0;
    WORD m_id = 0;
    WORD m_type = 0;
    DWORD m_count = 0;
    DWORD m_value = 0;
    DWORD m_entryOffset = 0;
    std::string m_text;
    std::unique_ptr<BYTE[]> m_rawBytes;
    DWORD m_valueSize = 0;
    C_ExifTag* m_parent = nullptr;
    C_ExifTag* m_resolutionUnitTag = nullptr;
    C_ExifTag* m_focalPlaneUnitTag = nullptr;
    std::vector<std::unique_ptr<C_ExifTag>> m_children;
    std::vector<C_ExifTag*> m_index;  // root only: every tag of the block, sorted by id
    std::vector<std::unique_ptr<C_IptcRecord>> m_iptcRecords;
};
