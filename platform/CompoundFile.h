#pragma once
// CompoundFile: a structured storage file (version 3: 512-byte sectors, a FAT
// reached through the header's DIFAT and DIFAT sectors, a mini FAT for
// streams under 4096 bytes kept in the root entry's mini stream, and a
// directory of 128-byte entries whose siblings form a red-black tree).
//
// Direct mode: writes to a stream go to the file at once; the allocation
// tables, the directory and the header follow at Flush and Close. Streams are
// created, replaced and grown in place; they never shrink. Any number of
// different streams may be open at once.
//
// Reading trusts nothing of the file: at Open every chain (DIFAT, FAT,
// directory, mini FAT, mini stream, each stream) is followed with its sectors
// checked against the file's length, cycles and sectors claimed twice are
// refused, every directory entry reachable from the root is checked (type,
// name, size against its chain, siblings visited once) and the sizes of all
// tables are bounded by the file's length. A file that fails a check opens as
// Corrupt; nothing is allocated from a size the file states unchecked.
//
// Safety of the old file: sectors freed by a replace or a remove are not
// reused before the next successful Flush, and Flush first extends the file
// to hold every new sector and writes those, then the tables in place, then
// the header. A write that fails (disk full, file-size limit) therefore
// leaves the file as the last Flush left it, readable.
//
// Sharing: Open and Create take platform/File's share modes, which hold
// between the program's own openers too. Exclusive admits no other opener.
// Without it an open denies others write access: read-only opens share the
// file with each other, and a read-write open admits no other open.
//
// Ownership and threads: CompoundFile owns the descriptor and the tables;
// folders and streams are handed out as unique_ptrs owned by the caller and
// may outlive the file, after whose Close they answer NotOpen. Calls may come
// from any thread: one lock in the file serializes them.
//
// Errors are codes; nothing here throws.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class CompoundError {
    None,
    NotOpen,           // the file was closed, or the handle is empty
    FileNotFound,      // no file at the path, or a missing folder on the way
    AccessDenied,      // the system refused the access asked for
    SharingViolation,  // another opener's share mode refuses this open
    NotCompoundFile,   // no compound file signature (an empty file included)
    Unsupported,       // a compound file of another version or sector size
    Corrupt,           // a chain, size or entry failed a check
    NotFound,          // no element of that name (or it was removed)
    AlreadyExists,     // CreateFolder over an existing element
    WrongType,         // a stream asked for by a storage's name, or the reverse
    InvalidName,       // empty, longer than 31 UTF-16 units, bad UTF-8, or one of / \ : !
    InvalidArgument,   // a size that would shrink a stream, a null buffer
    InUse,             // the stream is open (exclusively, or at all for replace and remove)
    ReadOnly,          // a change through a file opened read-only
    TooLarge,          // past 4 GiB - 1 for a stream, or past the sector numbers
    DiskFull,          // no space, or the file-size limit
    Io,                // any other failure of the system
};

// A short English name of the code, for logs and test messages.
const char* CompoundErrorName(CompoundError error);

enum class CompoundAccess { ReadOnly, ReadWrite };

// One element of a folder as List reports it.
struct CompoundEntry {
    std::string name;  // UTF-8
    bool isFolder = false;
    std::uint64_t size = 0;  // streams only
};

namespace compound_detail {
struct FileState;
}

// An open stream. Reads and writes take an offset: the stream keeps no
// position of its own. The handle closes the stream when destroyed.
class CompoundStream {
public:
    ~CompoundStream();
    CompoundStream(const CompoundStream&) = delete;
    CompoundStream& operator=(const CompoundStream&) = delete;

    // Copies up to count bytes from offset; *done (when given) is what was
    // copied, short only at the end of the stream (0 at or past it).
    CompoundError Read(std::uint64_t offset, void* buffer, std::size_t count, std::size_t* done = nullptr);
    // Writes count bytes at offset, growing the stream when they pass its end
    // (a gap before offset reads as zeros). On failure the stream keeps its
    // old size; bytes inside the old size may have been written.
    CompoundError Write(std::uint64_t offset, const void* data, std::size_t count);
    // The size in bytes; 0 once the file is closed.
    std::uint64_t GetSize() const;
    // Grows the stream to size with zeros; a smaller size is InvalidArgument,
    // the same size does nothing.
    CompoundError SetSize(std::uint64_t size);
    // The stream's name (UTF-8).
    const std::string& GetName() const { return name_; }

private:
    friend class CompoundFolder;
    CompoundStream(std::shared_ptr<compound_detail::FileState> file, std::uint32_t node, std::uint32_t serial,
                   std::string name);

    std::shared_ptr<compound_detail::FileState> file_;
    std::uint32_t node_;
    std::uint32_t serial_;
    std::string name_;
};

// A storage: the root or a nested one. Names are compared as the format
// orders them (case-insensitively). Every call returns null or an error when
// the storage was removed.
class CompoundFolder {
public:
    ~CompoundFolder();
    CompoundFolder(const CompoundFolder&) = delete;
    CompoundFolder& operator=(const CompoundFolder&) = delete;

    // Creates an empty stream, or empties (replaces) an existing stream of
    // that name when it is not open; a storage of that name is WrongType.
    // exclusive: no other open of the stream is admitted while this one lasts.
    std::unique_ptr<CompoundStream> CreateStream(std::string_view name, bool exclusive,
                                                 CompoundError* error = nullptr);
    // Opens an existing stream. An exclusive open fails (InUse) while the
    // stream is open at all; any open fails while it is open exclusively.
    std::unique_ptr<CompoundStream> OpenStream(std::string_view name, bool exclusive,
                                               CompoundError* error = nullptr);
    // Creates an empty storage; AlreadyExists when the name is taken.
    std::unique_ptr<CompoundFolder> CreateFolder(std::string_view name, CompoundError* error = nullptr);
    std::unique_ptr<CompoundFolder> OpenFolder(std::string_view name, CompoundError* error = nullptr);
    // The elements in the format's order of names.
    CompoundError List(std::vector<CompoundEntry>* entries) const;
    // Removes a stream, or a storage with everything in it; InUse while the
    // stream or a stream below the storage is open.
    CompoundError Remove(std::string_view name);
    // The storage's name (UTF-8; "Root Entry" for the root).
    const std::string& GetName() const { return name_; }

private:
    friend class CompoundFile;
    CompoundFolder(std::shared_ptr<compound_detail::FileState> file, std::uint32_t node, std::uint32_t serial,
                   std::string name);

    std::shared_ptr<compound_detail::FileState> file_;
    std::uint32_t node_;
    std::uint32_t serial_;
    std::string name_;
};

class CompoundFile {
public:
    // Creates the file, or replaces an existing one (once its share modes
    // admit us), read-write, with an empty root storage written at once.
    static std::unique_ptr<CompoundFile> Create(const std::filesystem::path& path, bool exclusive,
                                                CompoundError* error = nullptr);
    // Opens an existing file and checks it whole before answering.
    static std::unique_ptr<CompoundFile> Open(const std::filesystem::path& path, CompoundAccess access,
                                              bool exclusive, CompoundError* error = nullptr);

    // Closes, ignoring a failure of the last Flush.
    ~CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    // The root storage; valid for the object's lifetime.
    CompoundFolder& Root() { return *root_; }
    // Writes the tables, the directory and the header and syncs the file to
    // the disk. None for a read-only file; NotOpen after Close.
    CompoundError Flush();
    // Flushes and releases the file (and its share locks); open streams and
    // folders answer NotOpen from then on. The file is released even when the
    // Flush fails; that failure is returned. A second Close does nothing.
    CompoundError Close();
    bool IsOpen() const;

private:
    explicit CompoundFile(std::shared_ptr<compound_detail::FileState> file);

    std::shared_ptr<compound_detail::FileState> file_;
    std::unique_ptr<CompoundFolder> root_;
};
