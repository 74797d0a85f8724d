#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "platform/gdi/DC.h"
#include "platform/ui/Printing.h"

namespace print_surface {

// The print engine's property holding extra CUPS options as name, value pairs.
const auto kCupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
// How long a spooled job may take to be handed to the print server.
constexpr int kSubmitTimeoutMs = 60000;

// A printer context's pages on a QPrinter, in device pixels from the
// printable top-left. Touches no widget, so a context may paint on a worker
// thread.
//
// Qt hands a queue's job to the print server when its painter ends and
// cannot take it back, so a job for a queue is spooled into a file of ours
// and submitted (with lp) only when it ends well: a dropped job prints
// nothing. A job for a file is written beside it and replaces it at the end.
class PrinterSurface final : public CPrintSurface {
public:
    PrinterSurface(std::unique_ptr<QPrinter> owned, QPrinter* printer)
        : m_owned(std::move(owned)), m_printer(printer ? printer : m_owned.get()) {
        m_printer->setFullPage(false);
    }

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
        if (m_printer->paintingActive() || !m_printer->isValid())
            return nullptr;
        m_printer->setDocName(QString::fromStdString(info.lpszDocName));
        if (!info.lpszOutput.empty()) {
            if (!RedirectToFile(QString::fromStdString(info.lpszOutput)))
                return nullptr;
        } else if (m_printer->outputFormat() == QPrinter::NativeFormat &&
                   m_printer->outputFileName().isEmpty()) {
            if (!Spool())
                return nullptr;
        }
        return m_printer;
    }

    bool NewPage() override { return m_printer->newPage(); }

    bool EndJob() override {
        bool sent = m_printer->printerState() != QPrinter::Error;
        if (!m_partial.isEmpty()) {
            std::error_code error;
            if (sent)
                std::filesystem::rename(m_partial.toStdString(), m_output.toStdString(), error);
            if (!sent || error) {
                QFile::remove(m_partial);
                sent = false;
            }
        } else if (!m_spool.isEmpty()) {
            sent = sent && Submit();
            QFile::remove(m_spool);
        }
        Restore();
        return sent;
    }

    void AbortJob() override {
        m_printer->abort();
        if (!m_partial.isEmpty())
            QFile::remove(m_partial);
        else if (!m_spool.isEmpty())
            QFile::remove(m_spool);
        else if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
            QFile::remove(m_printer->outputFileName());  // Qt's engines cannot take back what they wrote
        Restore();
    }

private:
    // A file of ours, closed, that the printer's engine then opens by name.
    static QString ReserveFile(const QString& pattern) {
        QTemporaryFile file(pattern);
        file.setAutoRemove(false);
        if (!file.open())
            return {};
        file.close();
        return file.fileName();
    }

    // Writes the job as PDF beside the output. The layout and resolution the
    // caller measured are kept across the change of engine.
    bool RedirectToFile(const QString& output) {
        const QFileInfo target(output);
        m_partial = ReserveFile(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
        if (m_partial.isEmpty())
            return false;
        m_output = target.absoluteFilePath();
        m_savedFormat = m_printer->outputFormat();
        m_savedFile = m_printer->outputFileName();
        const QPageLayout layout = m_printer->pageLayout();
        const int dpi = m_printer->resolution();
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_partial);
        m_printer->setPageLayout(layout);
        m_printer->setResolution(dpi);
        return true;
    }

    // The queue's engine writes into the spool file instead of sending
    // (a name not ending in .pdf keeps the printer's own engine).
    bool Spool() {
        m_spool = ReserveFile(QDir::tempPath() + QStringLiteral("/qv-print-XXXXXX.job"));
        if (m_spool.isEmpty())
            return false;
        m_printer->setOutputFileName(m_spool);
        return true;
    }

    // Hands the spooled job to the queue with the options the printer's
    // engine would have sent. A spool file the engine never wrote (a preview's
    // printer paints elsewhere) has nothing to send.
    bool Submit() const {
        if (QFileInfo(m_spool).size() == 0)
            return true;
        const QPageLayout layout = m_printer->pageLayout();
        QStringList arguments{QStringLiteral("-d"), m_printer->printerName(), QStringLiteral("-t"),
                              m_printer->docName()};
        auto option = [&arguments](const QString& name, const QString& value) {
            arguments << QStringLiteral("-o") << (value.isEmpty() ? name : name + QLatin1Char('=') + value);
        };
        option(QStringLiteral("media"), layout.pageSize().key());
        const int copies = m_printer->copyCount();
        if (copies > 1) {
            arguments << QStringLiteral("-n") << QString::number(copies);
            if (m_printer->collateCopies())
                option(QStringLiteral("Collate"), QStringLiteral("True"));
        }
        switch (m_printer->duplex()) {
            case QPrinter::DuplexNone:
                option(QStringLiteral("sides"), QStringLiteral("one-sided"));
                break;
            case QPrinter::DuplexAuto:
                option(QStringLiteral("sides"), layout.orientation() == QPageLayout::Portrait
                                                    ? QStringLiteral("two-sided-long-edge")
                                                    : QStringLiteral("two-sided-short-edge"));
                break;
            case QPrinter::DuplexLongSide:
                option(QStringLiteral("sides"), QStringLiteral("two-sided-long-edge"));
                break;
            case QPrinter::DuplexShortSide:
                option(QStringLiteral("sides"), QStringLiteral("two-sided-short-edge"));
                break;
        }
        if (layout.orientation() == QPageLayout::Landscape)
            option(QStringLiteral("landscape"), {});
        const QStringList extra = m_printer->printEngine()->property(kCupsOptionsKey).toStringList();
        for (qsizetype i = 0; i + 1 < extra.size(); i += 2)
            option(extra[i], extra[i + 1]);
        arguments << QStringLiteral("--") << m_spool;
        QProcess lp;
        lp.start(QStringLiteral("lp"), arguments);
        return lp.waitForFinished(kSubmitTimeoutMs) && lp.exitStatus() == QProcess::NormalExit &&
               lp.exitCode() == 0;
    }

    void Restore() {
        if (!m_spool.isEmpty()) {
            m_printer->setOutputFileName(QString());
            m_spool.clear();
        }
        if (m_partial.isEmpty())
            return;
        const QPageLayout layout = m_printer->pageLayout();
        const int dpi = m_printer->resolution();
        m_printer->setOutputFileName(m_savedFile);
        m_printer->setOutputFormat(m_savedFormat);
        m_printer->setPageLayout(layout);
        m_printer->setResolution(dpi);
        m_partial.clear();
        m_output.clear();
    }

    std::unique_ptr<QPrinter> m_owned;
    QPrinter* m_printer;
    QString m_output;   // the file a DOCINFO named for this job
    QString m_partial;  // where that job is written until it ends
    QString m_spool;    // a queue's job until it is submitted
    QPrinter::OutputFormat m_savedFormat = QPrinter::NativeFormat;
    QString m_savedFile;
};

}  // namespace print_surface

std::unique_ptr<CPrintSurface> MakePrintSurface(std::unique_ptr<QPrinter> printer) {
    if (!printer)
        return nullptr;
    QPrinter* observed = printer.get();
    return std::make_unique<print_surface::PrinterSurface>(std::move(printer), observed);
}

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
