#pragma once
// CompoundStorage: the catalog's one root storage, a compound file in direct
// mode (platform/CompoundFile), and the streams and archives the catalog puts
// over it. A stream comes back as a CFile, so CArchive runs over it as over
// any file. The storage owns the compound file; the streams and archives it
// hands out belong to the caller, who gives them back through CloseStream and
// CloseArchive before the storage is released. Nothing here lets an exception
// out: failures come back as FALSE or null, and the closing calls swallow
// errors so that a damaged file can still be closed. One thread at a time;
// the catalog document serialises its worker and its user-interface thread.

#include <memory>
#include <string>

#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/Win32Types.h"

class CompoundStorage {
public:
    // Archives over catalog streams buffer this many bytes.
    static constexpr int kArchiveBufferSize = 4096;

    CompoundStorage();
    CompoundStorage(const CompoundStorage&) = delete;
    CompoundStorage& operator=(const CompoundStorage&) = delete;
    // Releases the storage.
    ~CompoundStorage();

    // Releases what is held, then creates (or replaces) the compound file for
    // reading and writing, exclusive when asked (no other opener, this
    // process included). Clears the temporary flag. TRUE on success.
    BOOL Create(const std::string& path, BOOL exclusive);
    // Releases what is held, then opens an existing compound file for reading
    // and writing, exclusive when asked. FALSE for a missing file, one that
    // is not a compound file, or one open exclusively elsewhere.
    BOOL Open(const std::string& path, BOOL exclusive);
    // Closes the compound file if one is held; the storage is then empty.
    void Release();
    BOOL IsOpen() const;
    BOOL IsTemporary() const { return m_bTemporary; }

    // The named stream of the root storage, created (an existing one is
    // replaced, its length becomes 0) or opened, read/write, exclusive when
    // asked; null on failure (the cause is dropped). Several streams may be
    // open at once; each stays valid until given back or the storage goes.
    std::unique_ptr<CFile> CreateStream(const std::string& name, BOOL exclusive);
    std::unique_ptr<CFile> OpenStream(const std::string& name, BOOL exclusive);
    // Closes the stream ignoring errors and resets the pointer; nothing for null.
    void CloseStream(std::unique_ptr<CFile>& stream);

    // A loading or storing archive over the stream with a 4096-byte buffer;
    // null when it cannot be made. The stream must outlive the archive.
    std::unique_ptr<CArchive> MakeArchive(CFile* stream, BOOL loading);
    // Closes the archive (a storing one is flushed) ignoring errors and
    // resets the pointer; nothing for null.
    void CloseArchive(std::unique_ptr<CArchive>& archive);

private:
    struct Root;                   // the open compound file of platform/CompoundFile
    std::unique_ptr<Root> m_root;  // none when nothing is open
    BOOL m_bTemporary = TRUE;
};
