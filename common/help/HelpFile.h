#pragma once
// Reader of the compiled help file: finds a context id's topic through the
// file's alias tables (#IVB: pairs of context id and offset into #STRINGS,
// which names the topic) and reads topics out of the archive. Never trusts a
// size or an offset from the file. One thread at a time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct chmFile;

// The topic name the alias tables give a context id: ivb is the #IVB object
// (a byte count, then pairs of context id and offset into #STRINGS), strings
// the #STRINGS object (NUL-ended names). Nothing when the id is not listed or
// its entry points outside the names.
std::optional<std::string> FindHelpAlias(const std::string& ivb, const std::string& strings,
                                         uint32_t contextId);

class C_HelpFile {
public:
    C_HelpFile() = default;
    ~C_HelpFile();
    C_HelpFile(const C_HelpFile&) = delete;
    C_HelpFile& operator=(const C_HelpFile&) = delete;

    // False when the file is missing or is no compiled help file, or when
    // its directory or compression headers hold values the reading library
    // cannot take safely.
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return m_pFile != nullptr; }

    // The topic's path inside the file ("/topics/1954.htm"), or nothing when
    // the id has no alias or its topic is not in the file.
    std::optional<std::string> FindContext(uint32_t contextId);
    // A whole object of the file by its path ("/a.htm", or relative to the
    // root); nothing when missing, unreadable, or claiming a length far beyond
    // what the file could hold.
    std::optional<std::string> ReadObject(const std::string& path);

private:
    std::optional<std::string> ResolveTopic(const std::string& name);

    chmFile* m_pFile = nullptr;
    uint64_t m_nFileSize = 0;
    // Uncompressed bytes the checked reset table covers.
    uint64_t m_nCompressedLimit = 0;
};
