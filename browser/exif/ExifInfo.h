#pragma once
// C_ExifInfo: the Exif metadata of one image: the tag tree below a root node,
// the path of the image it came from, and the raw APP1 payload ("Exif" NUL
// NUL + TIFF structure) kept byte for byte so that the JPEG writer can store
// it back. Owned by the layered image, the job file list and the browser's
// preview pane; used by one thread at a time.

#include <string>

#include "browser/exif/ExifTag.h"
#include "browser/exif/MemBuffer.h"

class C_ExifInfo {
public:
    C_ExifInfo();
    ~C_ExifInfo();
    C_ExifInfo(const C_ExifInfo&) = delete;
    C_ExifInfo& operator=(const C_ExifInfo&) = delete;

    // Parses the block; on success the path becomes `path` (empty for null).
    // 1 on success, 0 on failure (the information is then empty).
    int Load(const char* path, MemBuffer* block);
    // Builds the tree from an APP1 payload. Never reads outside the block and
    // always ends (an IFD offset met before ends its chain). An entry whose
    // value lies outside the block is skipped; other damage fails the parse:
    // the path, tree and raw block are then all empty and 0 is returned. The
    // caller's block may be changed in place by the IPTC word-order retry.
    int Parse(MemBuffer* block);
    // Empties this information and moves the other's path, tree and raw block
    // into it; the other is left empty.
    void TakeFrom(C_ExifInfo& other);
    // Path "", tree cleared, raw block freed.
    void Empty();

    C_ExifTag& GetRoot() { return m_root; }
    const C_ExifTag& GetRoot() const { return m_root; }
    const std::string& GetPath() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }
    const MemBuffer& GetRawBlock() const { return m_rawBlock; }
    // True when the image has Exif data (the root has children).
    bool HasTags() const { return m_root.GetChildCount() > 0; }

private:
    bool Walk(MemBuffer& block, bool bigEndian, DWORD ifd0);

    C_ExifTag m_root;
    std::string m_path;
    MemBuffer m_rawBlock{1000};
};

// Bounded readers on a block: each copies or decodes at the position and
// advances it, or fails without moving when the bytes would pass the end.
bool ExifReadBytes(const MemBuffer& block, DWORD& position, DWORD count, void* out);
bool ExifReadU16(const MemBuffer& block, DWORD& position, bool bigEndian, WORD& out);
bool ExifReadU32(const MemBuffer& block, DWORD& position, bool bigEndian, DWORD& out);
