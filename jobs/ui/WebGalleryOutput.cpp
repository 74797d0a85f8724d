// The web gallery's output operations on the job list's worker: folders, the
// navigation pictures, one gallery picture as JPEG, the page text included in
// a page.
#include <QFile>
#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "common/ColorModels.h"
#include "common/Paths.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/JpgFormat.h"
#include "formats/JpgOptions.h"
#include "image/Buttonize.h"
#include "image/Image.h"
#include "jobs/JobLog.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/WebGalleryRowLog.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/StdioFile.h"
#include "resources/ids/EffectsIds.h"
#include "resources/ids/JobIds.h"

namespace web_gallery_output {

namespace fs = std::filesystem;

// The id table, the name table and the loaded pictures all have this size and share one index, so
// a new picture needs an entry in both tables at the same position.
constexpr int kNavigationPictureCount = 3;
constexpr std::array<int, kNavigationPictureCount> kNavigationIds{
    IDR_NAV_PICTURE_FIRST, IDR_NAV_PICTURE_SECOND, IDR_NAV_PICTURE_THIRD};
// Entry i is the file name for resource kNavigationIds[i]; index 2, for example, writes the third
// resource as Up.gif.
constexpr std::array<const char*, kNavigationPictureCount> kNavigationNames{"Prev.gif", "Next.gif", "Up.gif"};
// The Seamless Pattern effect's two blends.
constexpr int kSeamlessBlend = 20;

// Written on the user-interface thread (a list's construction, the main
// window's end) while no job runs; the workers only read.
std::mutex g_navigationMutex;
// A null slot means the picture has not been loaded, could not be read, or was freed.
std::array<std::unique_ptr<std::vector<std::uint8_t>>, kNavigationPictureCount> g_navigation;

// Each thread has its own pointer, so lanes collecting lines at the same time do not mix them. It
// does not own the log it points to.
thread_local GalleryRowLog* t_rowLog = nullptr;

}  // namespace web_gallery_output

using namespace web_gallery_output;

// Returned by reference so that a caller can set the pointer and put it back; an assignment
// reaches the calling thread alone. The row log must stay alive as long as it is set here.
GalleryRowLog*& CurrentGalleryRowLog() {
    return t_rowLog;
}

// For reading and writing lines the path counts and the id is ignored; for a message it is the
// other way round.
void GalleryLog(C_FileJobList& list, GalleryRowLog::Kind kind, const std::string& path, UINT id) {
    // With a row log set, neither the list nor its job log is touched, which lets steps on several
    // lanes run without sharing them.
    if (t_rowLog != nullptr) {
        t_rowLog->Add(kind, path, id);
        return;
    }
    JobLog& log = *list.GetJobLog();
    switch (kind) {
        case GalleryRowLog::kReading:
            list.SetProgressFileText(path);
            log.AddReading(path, TRUE);
            break;
        case GalleryRowLog::kWriting:
            list.SetProgressFileText(path);
            log.AddWriting(path, TRUE);
            break;
        case GalleryRowLog::kMessage:
            log.AddMessage(id, TRUE);
            break;
    }
}

// The lines go back through GalleryLog, so the calling thread's row log must be null here. If it
// were this same log, Add would grow m_lines while the loop walks it. The lines are kept, so a
// second replay repeats them.
void GalleryRowLog::Replay(C_FileJobList& list) const {
    for (const Line& line : m_lines)
        GalleryLog(list, line.kind, line.path, line.id);
}

// ---- Navigation pictures ----

void C_FileJobList::LoadNavigationPictures() {
    std::lock_guard<std::mutex> lock(g_navigationMutex);
    for (int i = 0; i < kNavigationPictureCount; ++i) {
        // Filled slots are left alone: a repeated call tries just the missing pictures, and
        // pointers already handed out stay valid.
        if (g_navigation[static_cast<size_t>(i)])
            continue;
        QFile resource(QStringLiteral(":/rcdata/%1").arg(kNavigationIds[static_cast<size_t>(i)]));
        if (!resource.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = resource.readAll();
        // An empty resource leaves the slot null, so a stored picture has at least one byte.
        if (bytes.isEmpty())
            continue;
        g_navigation[static_cast<size_t>(i)] = std::make_unique<std::vector<std::uint8_t>>(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size());
    }
}

// The lock covers the look-up, not the use of the result. The pointer stays good until
// FreeNavigationPictures, which must therefore not run while a worker still holds one.
const std::vector<std::uint8_t>* C_FileJobList::GetNavigationPicture(int index) {
    if (index < 0 || index >= kNavigationPictureCount)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_navigationMutex);
    return g_navigation[static_cast<size_t>(index)].get();
}

void C_FileJobList::FreeNavigationPictures() {
    std::lock_guard<std::mutex> lock(g_navigationMutex);
    for (auto& picture : g_navigation)
        picture.reset();
}

// ---- Folders and files ----

bool C_FileJobList::CreateFolder(const std::string& path) {
    // An existing folder counts as success and leaves no log line. The error_code forms report
    // failure through the return value instead of throwing.
    std::error_code error;
    if (fs::is_directory(path, error))
        return true;
    // Goes straight to the list's log even when the calling thread has a row log, unlike the lines
    // sent through GalleryLog.
    m_jobLog.AddFormatted(IDS_LOG_CREATING_FOLDER, path, TRUE);
    // One level only: the parent must exist.
    return fs::create_directory(path, error) && !error;
}

void C_FileJobList::WriteNavigationImages(const std::string& folder) {
    // All the pictures must be loaded before the first is written, so a missing one means no file
    // at all rather than an incomplete set.
    for (int i = 0; i < kNavigationPictureCount; ++i) {
        if (GetNavigationPicture(i) == nullptr)
            return;
    }
    for (int i = 0; i < kNavigationPictureCount; ++i) {
        const fs::path target = fs::path(folder) / kNavigationNames[static_cast<size_t>(i)];
        // symlink_status looks at the link itself, so even a link whose target is gone counts as
        // an existing file and is left alone.
        std::error_code error;
        // An existing file (perhaps the user's own picture) is never replaced.
        if (fs::exists(fs::symlink_status(target, error)))
            continue;
        // Whole or not at all: a failure leaves no file, so a later run tries again.
        const std::vector<std::uint8_t>& bytes = *GetNavigationPicture(i);
        WriteWholeFile(target, std::string(bytes.begin(), bytes.end()));
    }
}

// ---- Gallery pictures ----

bool C_FileJobList::WriteGalleryImage(int& result, C_Image* source, COLORREF colour, C_JpgFormat* jpg,
                                      BOOL resize, int size, BOOL seamless, int opacity, int quality,
                                      const std::string& outputPath, const ButtonizeSettings* buttonize,
                                      C_GradientStops* colorStops, C_GradientStops* opacityStops) {
    if (source == nullptr || jpg == nullptr || !source->IsValid()) {
        result = FMT_NO_MEMORY;
        return false;
    }
    // The later steps work through this pointer: it stays on the source when nothing has to change
    // and moves to the local copy otherwise.
    C_Image* image = source;
    C_Image made;
    if (resize) {
        RECT placed{0, 0, 0, 0};
        // Buttonize is handed to the composition here, which is why the effect is applied
        // separately only in the branch without resizing.
        if (!made.ComposeFitted(*source, colour, size, size, FALSE, FALSE, FALSE, buttonize, &placed,
                                colorStops, opacityStops)) {
            result = FMT_NO_MEMORY;
            return false;
        }
        // The picture may sit inside the square with a margin; a placed top of 20, for example,
        // leads to a crop to the placed rectangle. With left and top both 0 the composed picture
        // is used as it is.
        if ((placed.left != 0 || placed.top != 0) && !made.CropToRect(placed)) {
            result = FMT_NO_MEMORY;
            return false;
        }
        image = &made;
    } else if (buttonize != nullptr || seamless || opacity != 100) {
        // The source is the caller's picture (a row's full picture is made from
        // it next): the changes go to a copy.
        if (!made.Copy(source)) {
            result = FMT_NO_MEMORY;
            return false;
        }
        image = &made;
        if (buttonize != nullptr) {
            COLORREF foreground = 0, background = 0;
            ContrastColors(colour, foreground, background);
            image->SetForegroundColor(foreground);
            image->SetBackgroundColor(background);
            image->FillRectBorderGradient(*buttonize, nullptr, colorStops, opacityStops);
        }
    }
    // A stop returns false without touching result, so false together with FMT_OK means stopped,
    // not failed, if the caller passed FMT_OK in, as WriteGalleryImageFromFile does.
    if (IsStopRequested())
        return false;
    if (seamless) {
        if (image->SeamlessPattern(kSeamlessBlend, kSeamlessBlend) == 0) {
            result = FMT_NO_MEMORY;
            return false;
        }
        if (IsStopRequested())
            return false;
    }
    // 100 means the picture is not mixed with the colour at all, so both the widening and the
    // blend are skipped.
    if (opacity != 100) {
        // The mix is made on 24-bit pixels; a palette or grey picture is widened first.
        if (!image->Is24Bit() && !image->ConvertTo24Bit()) {
            result = FMT_NO_MEMORY;
            return false;
        }
        image->BlendWithColor(colour, opacity);
        if (IsStopRequested())
            return false;
    }
    JpgOptions options;
    options.progressive = 0;
    options.optimize = 0;
    options.grayscale = 0;
    options.quality = quality;
    options.keepExif = 0;
    // Set again for each picture, so one format object can serve pictures of different quality.
    jpg->SetOptions(options);
    // Logged before the open, so a file that cannot be opened still has its line.
    GalleryLog(*this, GalleryRowLog::kWriting, outputPath);
    CFile file;
    result = jpg->OpenForWrite(file, outputPath);
    if (result != FMT_OK)
        return false;
    result = jpg->Write(file, *image);
    if (result != FMT_OK) {
        jpg->AbortWrite(file);
        return false;
    }
    // Write has left FMT_OK in result, so a failure on closing needs its own code.
    if (!jpg->CloseFile(file)) {
        result = FMT_WRITE_ERROR;
        return false;
    }
    // A stop this late still returns false, though the file is complete and closed and result is
    // FMT_OK.
    return !IsStopRequested();
}

bool C_FileJobList::WriteGalleryImageFromFile(int& result, COLORREF colour, const std::string& sourcePath,
                                              C_LayeredImage* scratch, C_JpgFormat* jpg, BOOL resize,
                                              int size, BOOL seamless, int opacity, int quality,
                                              const std::string& outputPath,
                                              const ButtonizeSettings* buttonize, C_GradientStops* colorStops,
                                              C_GradientStops* opacityStops) {
    GalleryLog(*this, GalleryRowLog::kReading, sourcePath);
    if (scratch == nullptr) {
        result = FMT_NO_MEMORY;
        return false;
    }
    // The picture used below belongs to scratch, which must stay unchanged until WriteGalleryImage
    // returns.
    result = scratch->OpenPlain(sourcePath);
    if (result != FMT_OK)
        return false;
    C_Image* picture = scratch->GetActiveLayerImage();
    if (picture == nullptr || !picture->IsValid()) {
        result = FMT_NO_MEMORY;
        return false;
    }
    return WriteGalleryImage(result, picture, colour, jpg, resize, size, seamless, opacity, quality,
                             outputPath, buttonize, colorStops, opacityStops);
}

// ---- Page text ----

void C_FileJobList::IncludeTextFile(CStdioFile& page, const std::string& path,
                                    const std::string* secondPath) {
    m_jobLog.AddReading(path, TRUE);
    CStdioFile text;
    if (!text.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText)) {
        m_jobLog.AddMessage(IDS_ERROR_OPENING, TRUE);
        // The second file is a fallback, not an addition: it is read when the first cannot be
        // opened. Passing null ends the recursion after that one try.
        if (secondPath != nullptr)
            IncludeTextFile(page, *secondPath, nullptr);
        return;
    }
    // A failure of the page's own writes goes to the page's writer.
    page.WriteString("<P>\n");
    std::string line;
    for (;;) {
        bool read = false;
        // The try covers reading alone, so an exception from the page's own writes passes through
        // to the caller. A read error ends the inclusion quietly and leaves the lines copied so
        // far in the page.
        try {
            read = text.ReadString(line) != FALSE;
        } catch (const CFileException&) {
            text.Abort();
            return;
        }
        if (!read)
            break;
        page.WriteString(line);
        // ReadString drops the line end, so it is put back here.
        page.WriteString("\n");
    }
    page.WriteString("<P>\n");
    text.Abort();
}
