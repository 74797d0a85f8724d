#pragma once
// A file that replaces its target whole or not at all. Open creates a
// temporary file beside the target; Close syncs it to the disk and renames it
// over the target. Abort, a failed Close, or destruction without Close remove
// the temporary file and leave the target as it was.

#include <string>

#include "platform/File.h"

class CAtomicFile : public CFile {
public:
    CAtomicFile() = default;
    // Removes the temporary file unless Close succeeded.
    ~CAtomicFile() override;

    // The temporary file is always open for reading and writing, whatever
    // the access flags say. With modeNoTruncate it starts as a copy of an
    // existing target; otherwise it starts empty. A new target gets the
    // default permissions, a replaced one keeps its own. Sharing flags are
    // not applied: the target itself is never opened for writing.
    BOOL Open(const std::filesystem::path& fileName, UINT nOpenFlags,
              CFileException* pError = nullptr) override;
    // Commits: fsync, rename over the target, fsync of the folder. Throws
    // CFileException when any step fails; the target is then unchanged.
    void Close() override;
    // Discards everything written; never throws.
    void Abort() override;

    // The target's path (the temporary file's path is internal).
    std::filesystem::path GetFilePath() const override { return m_strFileName; }

private:
    std::filesystem::path m_targetPath;  // a symbolic link's destination is replaced, not the link
    std::filesystem::path m_tempPath;
};

// Writes the bytes as the whole file through a CAtomicFile: the target is
// replaced whole or stays as it was. False on any failure; never throws.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);
