/*
 * Adds line handling to CFile: Open settles the text flag, and WriteString and ReadString consult
 * it to decide whether line ends are converted.
 */
#include "platform/StdioFile.h"

BOOL CStdioFile::Open(const std::filesystem::path& fileName, UINT nOpenFlags, CFileException* pError) {
    // typeBinary wins when both are given.
    m_bText = (nOpenFlags & typeText) != 0 && (nOpenFlags & typeBinary) == 0;
    return CFile::Open(fileName, nOpenFlags, pError);
}

void CStdioFile::WriteString(std::string_view text) {
    if (!m_bText) {
        Write(text.data(), static_cast<UINT>(text.size()));
        return;
    }
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    Write(out.data(), static_cast<UINT>(out.size()));
}

BOOL CStdioFile::ReadString(std::string& line) {
    line.clear();
    char buffer[4096];
    bool any = false;
    for (;;) {
        const UINT got = Read(buffer, sizeof buffer);
        if (got == 0)
            break;
        any = true;
        const std::string_view chunk(buffer, got);
        const size_t end = chunk.find('\n');
        if (end == std::string_view::npos) {
            line.append(chunk);
            continue;
        }
        line.append(chunk.substr(0, end));
        // The bytes read past the line are read again by the next call.
        const LONGLONG unread = static_cast<LONGLONG>(got - end - 1);
        // With "ab\r\ncd" read at once, got is 6 and end is 3, so the file position moves back 2
        // bytes to "cd".
        if (unread > 0)
            Seek(-unread, current);
        break;
    }
    // Stripped only once the line is whole, because the CR may end one chunk and the LF begin the
    // next.
    if (m_bText && !line.empty() && line.back() == '\r')
        line.pop_back();
    return any ? TRUE : FALSE;
}
