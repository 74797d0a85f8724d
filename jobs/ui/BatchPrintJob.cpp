// The batch print job (kind 8): its starter, its body on the job list's
// worker, and the page of one row. The printer context is made, painted and
// deleted on the worker; the rows and the printer's records are copied at
// the start, so the worker reads nothing of the interface thread's.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "image/Image.h"
#include "jobs/BatchPrintLayout.h"
#include "jobs/BatchPrintSettings.h"
#include "jobs/ui/FileJobList.h"
#include "jobs/ui/JobHost.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PrinterSetup.h"
#include "platform/ui/Printing.h"
#include "resources/ids/BatchPrintIds.h"

// What the worker prints: a copy of the settings, the rows and the printer.
struct BatchPrintJobData {
    struct Row {
        std::string path;
        int pageIndex = 0;
        std::string outputName;  // the print document's name of the row
    };
    BatchPrintSettings settings;
    std::vector<Row> rows;
    HDevNames printerNames;
    HDevMode printerMode;
};

namespace batch_print_job {

void RunBody(C_FileJobList& list) {
    list.RunBatchPrint();
}

}  // namespace batch_print_job

bool C_FileJobList::StartPrint(BatchPrintSettings* settings, const std::string& jobText) {
    if (settings == nullptr || IsRunning())
        return false;
    auto job = std::make_shared<BatchPrintJobData>();
    job->settings = *settings;
    for (int row = 0; row < GetRowCount(); ++row) {
        const FileItemRecord* record = GetRecord(row);
        if (record == nullptr)
            continue;
        BatchPrintJobData::Row entry;
        entry.path = record->fullPath;
        entry.pageIndex = record->pageIndex;
        GetOutputName(row, entry.outputName);
        job->rows.push_back(std::move(entry));
    }
    // The main frame's printer as it stands now; Print Setup may change it while the job runs.
    C_JobHost* host = GetJobHost();
    if (C_PrinterSetup* printer = host ? host->GetPrinterSetup() : nullptr) {
        job->printerNames = CopyDevNames(printer->GetDevNames());
        job->printerMode = CopyDevMode(printer->GetDevMode());
    }
    m_pPrintSettings = settings;
    m_pPrintJob = std::move(job);
    m_strJobText = jobText;
    m_nJobKind = kJobKindBatchPrint;
    SetOutputJobBody(kJobKindBatchPrint, &batch_print_job::RunBody);
    return Start() != 0;
}

void C_FileJobList::RunBatchPrint() {
    const std::shared_ptr<BatchPrintJobData> job = m_pPrintJob;
    if (!job)
        return;
    const int count = static_cast<int>(job->rows.size());
    m_jobLog.Clear();
    m_jobLog.SetFileName(m_strJobText);
    m_jobLog.Start();
    m_jobLog.AddFileCount(count, FALSE);

    auto layered = std::make_unique<C_LayeredImage>();
    std::unique_ptr<CDC> dc = CreatePrinterDC(job->printerNames.get(), job->printerMode.get());
    if (!dc) {
        m_jobLog.AddMessage(IDS_LOG_NO_PRINTER_DC, TRUE);
    } else {
        const bool single = job->settings.singleJob != 0;
        bool documentOpen = false;
        if (single) {
            DOCINFO info;
            info.lpszDocName = m_strJobText;
            documentOpen = dc->StartDoc(info) > 0;
        }
        bool failed = false;
        if (!single || documentOpen) {
            for (int i = 0; i < count && !IsStopRequested(); ++i) {
                const std::string& path = job->rows[static_cast<size_t>(i)].path;
                SetProgressFileText(path);
                SetProgress(i + 1, count, 1, 1);
                m_jobLog.AddReading(path, TRUE);
                CallFileReadHook(path);
                if (!PrintRow(i, path, layered.get(), dc.get())) {
                    failed = true;
                    break;
                }
            }
        }
        // One document for the batch: nothing of it prints unless all of it did.
        if (documentOpen) {
            if (IsStopRequested() || failed)
                dc->AbortDoc();
            else
                dc->EndDoc();
        }
        dc.reset();
    }
    if (IsStopRequested())
        m_jobLog.FinishStopped();
    else
        m_jobLog.Finish();
    layered.reset();
}

bool C_FileJobList::PrintRow(int row, const std::string& path, C_LayeredImage* image, CDC* dc) {
    const std::shared_ptr<BatchPrintJobData> job = m_pPrintJob;
    if (!job || image == nullptr || dc == nullptr || row < 0 || row >= static_cast<int>(job->rows.size()))
        return false;
    const BatchPrintJobData::Row& entry = job->rows[static_cast<size_t>(row)];
    int result = image->OpenStoredImagePlain(path, entry.pageIndex);
    if (result != FMT_OK) {
        m_jobLog.AddMessage(static_cast<UINT>(result), TRUE);
        return false;
    }
    m_jobLog.AddPrinting(path, TRUE);
    C_Image* picture = image->GetActiveLayerImage();
    if (picture == nullptr || !picture->IsValid())
        return false;

    const bool single = job->settings.singleJob != 0;
    bool documentOpen = false;
    if (!single) {
        DOCINFO info;
        info.lpszDocName = entry.outputName;
        documentOpen = dc->StartDoc(info) > 0;
        if (!documentOpen)
            result = FMT_NO_MEMORY;
    }
    if (result == FMT_OK) {
        if (dc->StartPage() <= 0) {
            result = FMT_NO_MEMORY;
        } else {
            result = PrintImage(image, picture, dc);
            dc->EndPage();
        }
    }
    if (documentOpen) {
        if (IsStopRequested() || result != FMT_OK)
            dc->AbortDoc();
        else
            dc->EndDoc();
    }
    if (result != FMT_OK)
        m_jobLog.AddMessage(static_cast<UINT>(result), TRUE);
    return result == FMT_OK;
}

int C_FileJobList::PrintImage(C_LayeredImage* layered, C_Image* image, CDC* dc) {
    const std::shared_ptr<BatchPrintJobData> job = m_pPrintJob;
    if (!job || layered == nullptr || image == nullptr || !image->IsValid() || dc == nullptr)
        return FMT_NO_MEMORY;
    int width = 0, height = 0;
    image->GetSize(width, height);
    BatchPrintDevice device;
    device.logPixelsX = dc->GetDeviceCaps(LOGPIXELSX);
    device.logPixelsY = dc->GetDeviceCaps(LOGPIXELSY);
    device.pageWidth = dc->GetDeviceCaps(HORZRES);
    device.pageHeight = dc->GetDeviceCaps(VERTRES);
    const BatchPrintPlacement place =
        PlaceBatchPrintImage(job->settings, width, height, layered->GetResolutionPerInch(), device);
    if (place.rotate) {
        if (!image->Rotate270())
            return FMT_NO_MEMORY;
        image->GetSize(width, height);
    }
    dc->SetStretchBltMode(COLORONCOLOR);

    // A small image is enlarged for the printer; when that fails it prints as it is.
    const C_Image* source = image;
    C_Image enlarged;
    if (place.enlarge &&
        enlarged.EnlargeFrom(*image, place.enlargeWidth, place.enlargeHeight, GetStopFlag())) {
        source = &enlarged;
        source->GetSize(width, height);
    }
    if (IsStopRequested())
        return FMT_OK;

    // The driver never gets the whole image: overlapping tiles through one scratch image.
    C_Image tile;
    const SIZE tileSize{kBatchPrintTileSize, kBatchPrintTileSize};
    if (!tile.CreateCompatible(*source, &tileSize))
        return FMT_NO_MEMORY;
    for (int y = 0; y < height; y += kBatchPrintTileStep) {
        for (const BatchPrintTile& piece : BatchPrintTileRow(y, width, height, place)) {
            tile.CopyRectFrom(0, 0, piece.sourceWidth, piece.sourceHeight, *source, piece.sourceX,
                              piece.sourceY);
            // The piece sits at the scratch's top; a blit counts source rows from the bottom.
            const RECT& to = piece.destination;
            tile.StretchDraw(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0,
                             kBatchPrintTileSize - piece.sourceHeight, piece.sourceWidth, piece.sourceHeight);
        }
        if (IsStopRequested())
            break;
    }
    return FMT_OK;
}
