// The contact-sheet job (kind 6): its starter and its body on the job list's
// worker. The layout, the rows and the host's buttonize parameters are copied
// at the start, so the worker reads nothing of the interface thread's; the
// caption font, memory context and bitmap are made, drawn and freed on the
// worker. The job shows no message box: its result code is kept for the view.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "formats/JpgFormat.h"
#include "formats/JpgOptions.h"
#include "image/Buttonize.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "jobs/ContactSheetLayout.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "platform/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/DrawTextFormats.h"
#include "platform/gdi/Font.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"

// What the worker builds from: a copy of the layout, the rows and the
// buttonize parameters of the main frame as they stood at the start.
struct ContactSheetJobData {
    struct Row {
        std::string path;
        int pageIndex = 0;
    };
    ContactSheetLayout layout;
    std::string baseName;
    std::vector<Row> rows;
    bool buttonize = false;
    ButtonizeSettings buttonizeOptions;
    bool hasStops = false;
    C_GradientStops colorStops;
    C_GradientStops opacityStops;
};

namespace contact_sheet_job {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0;

void RunBody(C_FileJobList& list) {
    list.RunContactSheets();
}

// The caption of a file: its name without the folder, cut at the first dot.
std::string CaptionOf(const std::string& path) {
    std::string name = StripFolderStr(path);
    const size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

// The caption set-up: the font, a memory context and a one-bit bitmap of the
// page's size selected into it. Each piece is undone in reverse by the
// destructor, on the thread that made it.
struct CaptionSurface {
    std::unique_ptr<CFont> font;
    std::unique_ptr<CDC> dc;
    CBitmap bitmap;
    CFont* previousFont = nullptr;
    bool fontSelected = false;
    bool bitmapSelected = false;

    bool Make(const ContactSheetLayout& layout) {
        font = layout.CreateCaptionFont();
        dc = CDC::CreateCompatibleDC(nullptr);
        if (!font || !dc)
            return false;
        previousFont = dc->SelectObject(font.get());
        fontSelected = true;
        if (!bitmap.CreateCompatibleBitmap(dc.get(), layout.PageWidth, layout.PageHeight))
            return false;
        dc->SelectObject(&bitmap);
        bitmapSelected = true;
        return true;
    }
    ~CaptionSurface() {
        if (dc) {
            if (bitmapSelected)
                dc->SelectObject(nullptr);
            if (fontSelected)
                dc->SelectObject(previousFont);
        }
        bitmap.DeleteObject();
        dc.reset();
        font.reset();
    }
};

}  // namespace contact_sheet_job

bool C_FileJobList::StartContactSheets(ContactSheetLayout* settings, const std::string& baseName) {
    if (settings == nullptr || IsRunning())
        return false;
    auto job = std::make_shared<ContactSheetJobData>();
    job->layout = *settings;
    job->baseName = baseName;
    for (int row = 0; row < GetRowCount(); ++row) {
        if (const FileItemRecord* record = GetRecord(row))
            job->rows.push_back({record->fullPath, record->pageIndex});
    }
    // The main frame's buttonize settings and gradient as they stand now: the
    // host is the interface thread's.
    if (settings->Buttonize) {
        job->buttonize = true;
        if (C_JobHost* host = GetJobHost())
            job->hasStops =
                CopyButtonizeGradient(*host, job->buttonizeOptions, job->colorStops, job->opacityStops);
    }
    m_pContactSheetSettings = settings;
    m_pContactSheetJob = std::move(job);
    m_strJobText = baseName;
    m_nJobResult = FMT_OK;
    m_bJobStopped = false;
    m_nJobKind = kJobKindContactSheets;
    SetOutputJobBody(kJobKindContactSheets, &contact_sheet_job::RunBody);
    return Start() != 0;
}

void C_FileJobList::RunContactSheets() {
    using contact_sheet_job::kBlack;
    using contact_sheet_job::kWhite;
    const std::shared_ptr<ContactSheetJobData> job = m_pContactSheetJob;
    if (!job)
        return;
    ContactSheetLayout& layout = job->layout;
    int code = FMT_OK;
    m_nJobResult = FMT_OK;
    m_bJobStopped = false;
    m_jobLog.Clear();
    m_jobLog.SetFileName(job->baseName);
    m_createdFiles.clear();
    const int n = static_cast<int>(job->rows.size());

    const bool laidOut = layout.ComputeLayout(n);
    std::unique_ptr<contact_sheet_job::CaptionSurface> captions;
    if (laidOut && layout.Captions && layout.CaptionWidth >= 1 && layout.CaptionHeight >= 1) {
        captions = std::make_unique<contact_sheet_job::CaptionSurface>();
        if (!captions->Make(layout)) {
            code = FMT_NO_MEMORY;
            captions.reset();
        }
    }
    CDC* captionDC = captions ? captions->dc.get() : nullptr;
    layout.LogSettings(m_jobLog);

    auto page = std::make_unique<C_Image>();
    auto thumb = std::make_unique<C_Image>();
    std::unique_ptr<C_LayeredImage> loader;
    std::unique_ptr<C_JpgFormat> writer;
    // The steps below leave for the end with `break`.
    do {
        if (!laidOut) {
            code = IDS_CONTACT_SHEET_TOO_SMALL;
            break;
        }
        if (code != FMT_OK)
            break;
        if (!page->Create(layout.PageWidth, layout.PageHeight, true, nullptr, 0)) {
            code = FMT_NO_MEMORY;
            break;
        }
        if (IsStopRequested())
            break;
        CBrush* fillBrush = GetStockBrush(BLACK_BRUSH);
        if (captionDC != nullptr) {
            captionDC->SetTextColor(kWhite);
            captionDC->SetBkColor(kBlack);
            captionDC->SetBkMode(TRANSPARENT);
        }
        loader = std::make_unique<C_LayeredImage>();
        writer = std::make_unique<C_JpgFormat>();
        JpgOptions options;
        options.progressive = layout.Progressive ? 1 : 0;
        options.optimize = 0;
        options.grayscale = 0;
        options.quality = layout.Quality;
        options.keepExif = 0;
        writer->SetOptions(options);
        const ButtonizeSettings* border = job->buttonize ? &job->buttonizeOptions : nullptr;
        C_GradientStops* stopsA = job->buttonize && job->hasStops ? &job->colorStops : nullptr;
        C_GradientStops* stopsB = job->buttonize && job->hasStops ? &job->opacityStops : nullptr;

        int f = 0;
        bool ended = false;
        for (int p = 0; p < layout.PageCount && !ended; ++p) {
            char title[256];
            std::snprintf(title, sizeof title, LoadStr(IDS_JOB_BUILDING_SHEET).c_str(), p + 1,
                          layout.PageCount);
            SetProgressTitleText(title);
            if (IsStopRequested() || code != FMT_OK)
                break;
            page->FillBits(255);
            if (captionDC != nullptr)
                captionDC->FillRect(RECT{0, 0, layout.PageWidth, layout.PageHeight}, fillBrush);

            for (int k = 0; f < n && k < layout.CellsPerPage; ++f, ++k) {
                if (IsStopRequested() || code != FMT_OK) {
                    ended = true;
                    break;
                }
                const ContactSheetJobData::Row& row = job->rows[static_cast<size_t>(f)];
                SetProgressFileText(row.path);
                SetProgress(f + 1, n, 1, 1);
                m_jobLog.AddReading(row.path, TRUE);
                CallFileReadHook(row.path);
                code = loader->OpenStoredImagePlain(row.path, row.pageIndex);
                if (code != FMT_OK)
                    continue;  // the next cell's check ends the job
                if (IsStopRequested()) {
                    ended = true;
                    break;
                }
                const C_Image* picture = loader->GetActiveLayerImage();
                if (picture == nullptr || !picture->IsValid())
                    continue;
                RECT placed{0, 0, 0, 0};
                if (!thumb->ComposeFitted(*picture, kWhite, layout.ThumbWidth, layout.ThumbHeight,
                                          layout.Rotate, layout.Enlarge, layout.Crop, border, &placed, stopsA,
                                          stopsB)) {
                    code = FMT_NO_MEMORY;
                    continue;
                }
                if (IsStopRequested()) {
                    ended = true;
                    break;
                }
                int pictureW = 0, pictureH = 0;
                picture->GetSize(pictureW, pictureH);
                bool cropped = false;
                if (layout.Crop &&
                    (layout.Enlarge || pictureW > layout.ThumbWidth || pictureH > layout.ThumbHeight)) {
                    if (!thumb->CropToRect(placed)) {
                        code = FMT_NO_MEMORY;
                        continue;
                    }
                    cropped = true;
                }
                if (IsStopRequested()) {
                    ended = true;
                    break;
                }
                const POINT cell = layout.CellOrigin(k);
                const int x = cell.x + layout.ThumbLeft, y = cell.y + layout.ThumbTop;
                int thumbW = 0, thumbH = 0;
                thumb->GetSize(thumbW, thumbH);
                if (!cropped || (thumbW == layout.ThumbWidth && thumbH == layout.ThumbHeight))
                    page->CopyRectFrom(x, y, thumbW, thumbH, *thumb, 0, 0);
                else
                    page->StretchRectFrom(x, y, layout.ThumbWidth, layout.ThumbHeight, *thumb, 0, 0, thumbW,
                                          thumbH);
                if (layout.Captions && captionDC != nullptr) {
                    RECT box{cell.x + layout.CaptionLeft, cell.y + layout.CaptionTop,
                             cell.x + layout.CaptionLeft + layout.CaptionWidth,
                             cell.y + layout.CaptionTop + layout.CaptionHeight};
                    captionDC->DrawText(
                        contact_sheet_job::CaptionOf(row.path), box,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP);
                }
            }
            // A stop, or a failure of the page's last cell: the page is not written.
            if (ended || IsStopRequested() || code != FMT_OK)
                break;

            if (captionDC != nullptr) {
                C_Image mask;
                captionDC->SelectObject(nullptr);
                const bool read = mask.FromBitmapAsMask(&captions->bitmap);
                captionDC->SelectObject(&captions->bitmap);
                if (read) {
                    page->SetForegroundColor(kBlack);
                    page->FillRectMasked(255, &mask, 0, 0, 0, -1, -1, 0, 0, -1, -1, POINT{0, 0});
                }
            }

            std::string pagePath;
            layout.MakePageFileName(pagePath, p, job->baseName);
            SetProgressFileText(pagePath);
            m_jobLog.AddWriting(pagePath, TRUE);
            // The page replaces its target only when it was written whole.
            CFile file;
            code = writer->OpenForWrite(file, pagePath);
            if (code != FMT_OK)
                break;
            code = writer->Write(file, *page);
            if (code != FMT_OK) {
                writer->AbortWrite(file);
                break;
            }
            if (!writer->CloseFile(file)) {
                code = FMT_WRITE_ERROR;
                break;
            }
            m_createdFiles.push_back(pagePath);
        }
    } while (false);

    loader.reset();
    writer.reset();
    thumb.reset();
    page.reset();
    if (code != FMT_OK)
        m_jobLog.AddMessage(static_cast<UINT>(code), TRUE);
    m_bJobStopped = IsStopRequested() != 0;
    if (m_bJobStopped)
        m_jobLog.FinishStopped();
    else
        m_jobLog.Finish();
    // The view shows the failure once the job has ended (it is not the worker's to show).
    m_nJobResult = code;
    captions.reset();
}
