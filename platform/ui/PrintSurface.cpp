/*
 * Runs print jobs on a QPrinter and reports its page metrics. BeginJob hands the printer out as
 * the paint device, NewPage separates pages, and EndJob or AbortJob closes the job. A job with a
 * named output is diverted to a temporary PDF, and a non-empty m_partial marks that state until
 * Restore puts the printer's own format and file back. CreatePrinterDC builds the printer from the
 * records, wraps it in an owning surface and attaches that to a new context.
 */
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "platform/gdi/DC.h"
#include "platform/ui/Printing.h"

namespace print_surface {

// A printer context's pages on a QPrinter, in device pixels from the
// printable top-left. Touches no widget, so a context may paint on a worker
// thread.
class PrinterSurface final : public CPrintSurface {
public:
    // One of the two pointers must be set, since the body dereferences the result. m_printer may
    // be read from m_owned here because m_owned is declared first and so initialised first.
    PrinterSurface(std::unique_ptr<QPrinter> owned, QPrinter* printer)
        : m_owned(std::move(owned)), m_printer(printer ? printer : m_owned.get()) {
        // Puts the origin at the printable top-left, in line with the paint rectangle that
        // GetDeviceCaps reports.
        m_printer->setFullPage(false);
    }

    // Sizes follow the current layout and resolution. Letter paper, 8.5 inches wide, at 600 dpi
    // gives PHYSICALWIDTH 5100; with quarter-inch side margins PHYSICALOFFSETX is 150 and HORZRES
    // 4800. An index not listed gives 0.
    int GetDeviceCaps(int index) const override {
        const int dpi = m_printer->resolution();
        const QPageLayout layout = m_printer->pageLayout();
        switch (index) {
            case LOGPIXELSX:
            case LOGPIXELSY:
                return dpi;
            case HORZRES:
                return layout.paintRectPixels(dpi).width();
            case VERTRES:
                return layout.paintRectPixels(dpi).height();
            case PHYSICALWIDTH:
                return layout.fullRectPixels(dpi).width();
            case PHYSICALHEIGHT:
                return layout.fullRectPixels(dpi).height();
            case PHYSICALOFFSETX:
                return layout.paintRectPixels(dpi).left();
            case PHYSICALOFFSETY:
                return layout.paintRectPixels(dpi).top();
            case BITSPIXEL:
                return 24;
            case PLANES:
                return 1;
            default:
                return 0;
        }
    }

    QPagedPaintDevice* BeginJob(const DOCINFO& info) override {
        // Refused before anything on the printer is changed, so a running job keeps its settings.
        if (m_printer->paintingActive() || !m_printer->isValid())
            return nullptr;
        m_printer->setDocName(QString::fromStdString(info.lpszDocName));
        if (!info.lpszOutput.empty() && !RedirectToFile(QString::fromStdString(info.lpszOutput)))
            return nullptr;
        return m_printer;
    }

    bool NewPage() override { return m_printer->newPage(); }

    bool EndJob() override {
        // Read before Restore, which can switch the printer to another engine and lose this job's
        // state.
        bool sent = m_printer->printerState() != QPrinter::Error;
        if (!m_partial.isEmpty()) {
            std::error_code error;
            if (sent)
                std::filesystem::rename(m_partial.toStdString(), m_output.toStdString(), error);
            // Either failure drops the partial file and reports false; a file already at the
            // output path is left as it was.
            if (!sent || error) {
                QFile::remove(m_partial);
                sent = false;
            }
        }
        Restore();
        return sent;
    }

    // A diverted job loses only its partial file; a job the printer was already writing to a PDF
    // loses that file. Both names must be read before Restore changes them.
    void AbortJob() override {
        m_printer->abort();
        // Qt's engines cannot take back what they wrote: a file is removed.
        if (!m_partial.isEmpty())
            QFile::remove(m_partial);
        else if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
            QFile::remove(m_printer->outputFileName());
        Restore();
    }

private:
    // Writes the job as PDF into a file beside the output, which replaces the
    // output only when the job ends well. The layout and resolution the caller
    // measured are kept.
    bool RedirectToFile(const QString& output) {
        const QFileInfo target(output);
        // The X's become a unique suffix. Staying in the output's folder lets the final rename
        // replace the output without copying across file systems.
        QTemporaryFile partial(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
        // The file must outlive this local object, because the printer writes to it by name later.
        partial.setAutoRemove(false);
        if (!partial.open())
            return false;
        partial.close();
        m_output = target.absoluteFilePath();
        m_partial = partial.fileName();
        m_savedFormat = m_printer->outputFormat();
        m_savedFile = m_printer->outputFileName();
        // Taken before the format changes, because the PDF engine brings a layout and resolution
        // of its own.
        const QPageLayout layout = m_printer->pageLayout();
        const int dpi = m_printer->resolution();
        // Set explicitly, since the temporary name does not end in .pdf and so would not select
        // PDF by itself.
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_partial);
        m_printer->setPageLayout(layout);
        m_printer->setResolution(dpi);
        return true;
    }

    // Does nothing for a job that was not diverted, so both ways of ending a job can call it.
    void Restore() {
        if (m_partial.isEmpty())
            return;
        const QPageLayout layout = m_printer->pageLayout();
        const int dpi = m_printer->resolution();
        m_printer->setOutputFileName(m_savedFile);
        // Must follow the file name: setOutputFileName can itself change the format, going back to
        // native for an empty name.
        m_printer->setOutputFormat(m_savedFormat);
        m_printer->setPageLayout(layout);
        m_printer->setResolution(dpi);
        m_partial.clear();
        m_output.clear();
    }

    std::unique_ptr<QPrinter> m_owned;
    QPrinter* m_printer;
    QString m_output;   // the file a DOCINFO named for this job
    QString m_partial;  // where the job is written until it ends
    QPrinter::OutputFormat m_savedFormat = QPrinter::NativeFormat;
    QString m_savedFile;
};

}  // namespace print_surface

std::unique_ptr<CPrintSurface> MakePrintSurface(std::unique_ptr<QPrinter> printer) {
    if (!printer)
        return nullptr;
    // Taken before the move, since the unique_ptr is empty once its printer has been handed over.
    QPrinter* observed = printer.get();
    return std::make_unique<print_surface::PrinterSurface>(std::move(printer), observed);
}

// The surface does not own this printer, so the caller must keep it alive as long as the surface.
std::unique_ptr<CPrintSurface> MakePrintSurface(QPrinter* printer) {
    if (!printer)
        return nullptr;
    return std::make_unique<print_surface::PrinterSurface>(nullptr, printer);
}

std::unique_ptr<CDC> CreatePrinterDC(const DevNamesBlock* names, const DevModeBlock* mode) {
    std::unique_ptr<QPrinter> printer = MakePrinter(names, mode);
    if (!printer)
        return nullptr;
    auto dc = std::make_unique<CDC>();
    dc->AttachPrintSurface(MakePrintSurface(std::move(printer)));
    return dc;
}
