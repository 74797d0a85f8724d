// The web gallery's page text files: made with a commentary header when
// missing, then opened with the desktop's program for text files.
#include "jobs/ui/WebGalleryFiles.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "common/Paths.h"
#include "formats/FormatResults.h"
#include "jobs/ui/JobHost.h"
#include "platform/AtomicFile.h"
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
    // Replaced whole or not at all: a failed write leaves no half file for
    // the next open to take as the user's text. Lines end in CR LF.
    std::string text = "<!--\r\nFile: " + path + "\r\n-->\r\n\r\n";
    for (const char* line : kCommentary) {
        text += line;
        text += "\r\n";
    }
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return FMT_CREATE_ERROR;
    try {
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
        return FMT_WRITE_ERROR;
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
