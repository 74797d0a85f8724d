#pragma once
// CStdioFile: a CFile that reads and writes lines. Opened with typeText, a
// line feed written reaches the disk as CR LF and a CR LF read comes back as
// a line feed, as page and text files of the program are kept; otherwise the
// bytes pass unchanged. Failures are thrown as CFileException, as by CFile.

#include <string>
#include <string_view>

#include "platform/File.h"

class CStdioFile : public CFile {
public:
    CStdioFile() = default;

    BOOL Open(const std::filesystem::path& fileName, UINT nOpenFlags,
              CFileException* pError = nullptr) override;

    // Writes the text; in text mode each "\n" as "\r\n".
    void WriteString(std::string_view text);
    // The next line without its line end ("\n", in text mode also "\r\n");
    // FALSE at the end of the file with nothing read.
    BOOL ReadString(std::string& line);

    bool IsTextMode() const { return m_bText; }

private:
    bool m_bText = false;
};
