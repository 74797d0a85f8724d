// The web gallery's page text files: made with a commentary header when
// missing, then opened with the desktop's program for text files.
#include "jobs/ui/WebGalleryFiles.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/Paths.h"
#include "formats/FormatResults.h"
#include "jobs/ui/JobHost.h"
#include "platform/StdioFile.h"
#include "platform/ui/MessageBox.h"
#include "resources/StringTable.h"

namespace web_gallery_files {

namespace fs = std::filesystem;

constexpr const char* kCommentary[] = {
    "<!--",
    "The contents of this file will be embedded, without change,",
    "in the <BODY> section of an HTML document (web page).",
    "",
    "This text is in commentary format, and will not be displayed",
    "by a web browser.",
    "",
    "You may write any text in this file, as well as HTML tags",
    "with hyperlinks, references to images, banners, email addresses,",
    "etc.",
    "-->",
};

std::string InFolder(const std::string& name, const std::string& folder) {
    return (fs::path(folder) / name).string();
}

void ShellOpen(const std::string& path) {
    if (C_JobHost* host = GetJobHost())
        host->ShowFileInViewer(path);
}

}  // namespace web_gallery_files

using namespace web_gallery_files;

namespace web_gallery_files {

// The text file made when missing (a failure shows its code's text and
// opens nothing), then opened.
void OpenTextFileAt(const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error)) {
        const int result = WritePageTextFile(path);
        if (result != FMT_OK) {
            AfxMessageBox(LoadStr(static_cast<UINT>(result)), MB_OK | MB_ICONWARNING);
            return;
        }
    }
    ShellOpen(path);
}

}  // namespace web_gallery_files

int WritePageTextFile(const std::string& path) {
    // Made under a temporary name and renamed when whole: a failed write
    // leaves no half file for the next open to take as the user's text.
    // A short name of its own, so a picture whose name is near the longest a
    // folder takes still gets its text file.
    static std::atomic<unsigned> counter{0};
    std::string temporary = path;
    StripFileName(temporary);
    temporary += ".text" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
    CStdioFile file;
    if (!file.Open(temporary,
                   CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone | CFile::typeText))
        return FMT_CREATE_ERROR;
    try {
        std::string header = "<!--\nFile: ";
        header += path;
        header += "\n-->\n\n";
        file.WriteString(header);
        for (const char* line : kCommentary) {
            file.WriteString(line);
            file.WriteString("\n");
        }
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return FMT_WRITE_ERROR;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        return FMT_CREATE_ERROR;
    }
    return FMT_OK;
}

void OpenPageTextFile(const std::string& name, const std::string& folder) {
    const std::string path = InFolder(name, folder);
    OpenTextFileAt(path);
}

void OpenIndexPageText(const std::string& folder) {
    OpenPageTextFile(kIndexTextFile, folder);
}

void OpenImagePagesText(const std::string& folder) {
    OpenPageTextFile(kImageTextFile, folder);
}

void OpenImageTextFile(const std::string& picturePath) {
    std::string path = picturePath;
    ChangeFileExtension(path, ".txt");
    OpenTextFileAt(path);
}

void OpenGalleryIndex(const std::string& folder) {
    ShellOpen(InFolder(kGalleryIndexFile, folder));
}
