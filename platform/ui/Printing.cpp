/*
 * Translates between printer records and live QPrinter objects, and runs the print dialog on top
 * of that. MakePrinter applies the records to a new printer and BlocksFromPrinter reads a printer
 * back into records. DoModal chains the two: it makes a printer from the held records, lets Qt's
 * dialog edit it in place, and on OK writes new records and flags. Failures are reported through a
 * per-thread error code, which DoModal clears at its start.
 */
#include "platform/ui/Printing.h"

#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <array>
#include <string_view>

#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"

namespace printing_records {

constexpr const char* kDriverName = "CUPS";

// The print engine's list of CUPS options (pairs of name and value): Qt keeps
// the queue's input slot there, as its own dialog's printer properties do.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
constexpr const char* kInputSlot = "InputSlot";

struct SourceName {
    QPrinter::PaperSource source;
    std::string_view name;
};
// Searched both ways: SetSource goes from name to value, SourceOf from value to name. A name
// changed here would no longer match records that already hold the old one.
constexpr std::array<SourceName, 14> kSources{{
    {QPrinter::OnlyOne, "OnlyOne"},
    {QPrinter::Lower, "Lower"},
    {QPrinter::Middle, "Middle"},
    {QPrinter::Manual, "Manual"},
    {QPrinter::Envelope, "Envelope"},
    {QPrinter::EnvelopeManual, "EnvelopeManual"},
    {QPrinter::Auto, "Auto"},
    {QPrinter::Tractor, "Tractor"},
    {QPrinter::SmallFormat, "SmallFormat"},
    {QPrinter::LargeFormat, "LargeFormat"},
    {QPrinter::LargeCapacity, "LargeCapacity"},
    {QPrinter::Cassette, "Cassette"},
    {QPrinter::FormSource, "FormSource"},
    {QPrinter::CustomSource, "CustomSource"},
}};

// The list is flat, with names at even positions and each value right after its name. It is empty
// when the engine has no such property.
QStringList CupsOptions(const QPrinter& printer) {
    return printer.printEngine()->property(kCupsOptions).toStringList();
}

// An empty name leaves the printer's own choice alone. Qt's known names go through setPaperSource;
// other names are written to the CUPS options.
void SetSource(QPrinter& printer, const std::string& source) {
    if (source.empty())
        return;
    for (const SourceName& known : kSources) {
        if (known.name == source) {
            printer.setPaperSource(known.source);
            return;
        }
    }
    // Not one of Qt's: the queue's own input slot by name.
    QStringList options = CupsOptions(printer);
    const int at = options.indexOf(QString::fromLatin1(kInputSlot));
    // A hit counts as the option's name only at an even position with a value behind it. With
    // InputSlot at 0, entry 1 is overwritten; with no hit, a new pair is appended.
    if (at >= 0 && at % 2 == 0 && at + 1 < options.size()) {
        options[at + 1] = QString::fromStdString(source);
    } else {
        options << QString::fromLatin1(kInputSlot) << QString::fromStdString(source);
    }
    printer.printEngine()->setProperty(kCupsOptions, options);
}

// The CUPS option is looked at first, since a slot outside Qt's list is stored only there. What is
// returned can be given back to SetSource.
std::string SourceOf(const QPrinter& printer) {
    const QStringList options = CupsOptions(printer);
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i] == QLatin1String(kInputSlot))
            return options[i + 1].toStdString();
    }
    const QPrinter::PaperSource source = printer.paperSource();
    // Auto is recorded as empty, which SetSource later skips, so the printer keeps its own choice.
    if (source == QPrinter::Auto)
        return {};
    for (const SourceName& known : kSources) {
        if (known.source == source)
            return std::string(known.name);
    }
    return {};
}

HDevNames NamesOf(const QString& queue) {
    auto names = std::make_unique<DevNamesBlock>();
    names->driver = kDriverName;
    names->device = queue.toStdString();
    // Qt does not give the queue's device URI: the queue's name stands for it.
    names->output = names->device;
    // The flag is a snapshot: it tells whether the queue was the default when the record was made,
    // and does not follow later changes.
    names->wDefault = queue == QPrinterInfo::defaultPrinterName() ? DN_DEFAULTPRN : 0;
    return names;
}

thread_local DWORD t_commDlgError = 0;

}  // namespace printing_records

using namespace printing_records;

HDevNames CopyDevNames(const DevNamesBlock* names) {
    return names ? std::make_unique<DevNamesBlock>(*names) : nullptr;
}

HDevMode CopyDevMode(const DevModeBlock* mode) {
    return mode ? std::make_unique<DevModeBlock>(*mode) : nullptr;
}

// Both outputs are cleared first, so a system without a default printer leaves them null and not
// stale.
void GetDefaultPrinterBlocks(HDevNames& names, HDevMode& mode) {
    names.reset();
    mode.reset();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setColorMode(QPrinter::Color);
    BlocksFromPrinter(printer, names, mode);
}

std::unique_ptr<QPrinter> MakePrinter(const DevNamesBlock* names, const DevModeBlock* mode) {
    if (!names || names->device.empty())
        return nullptr;
    // Only the queue's name is used for the lookup; driver and output play no part.
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(names->device));
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Jobs always ask for colour, whatever the record says.
    printer->setColorMode(QPrinter::Color);
    // Without a mode the queue's own page, source and copy settings stand, at high resolution and
    // in colour.
    if (!mode)
        return printer;
    printer->setPageSize(mode->pageSize);
    printer->setPageOrientation(mode->orientation);
    SetSource(*printer, mode->paperSource);
    // A count below 1 is raised to 1, so a record with 0 copies still prints once.
    printer->setCopyCount(mode->copies > 0 ? mode->copies : 1);
    // Zero or less keeps the resolution that HighResolution mode chose above.
    if (mode->resolution > 0)
        printer->setResolution(mode->resolution);
    return printer;
}

// Replaces both records, freeing the old ones. The names come first because the mode copies its
// device name from them.
void BlocksFromPrinter(const QPrinter& printer, HDevNames& names, HDevMode& mode) {
    names = NamesOf(printer.printerName());
    mode = std::make_unique<DevModeBlock>();
    mode->deviceName = names->device;
    const QPageLayout layout = printer.pageLayout();
    mode->pageSize = layout.pageSize();
    mode->orientation = layout.orientation();
    mode->paperSource = SourceOf(printer);
    mode->copies = printer.copyCount();
    mode->resolution = printer.resolution();
    mode->color = printer.colorMode() == QPrinter::Color;
}

DWORD CommDlgExtendedError() {
    return t_commDlgError;
}

void SetCommDlgExtendedError(DWORD error) {
    t_commDlgError = error;
}

// Adds the flag that matches the mode. DoModal goes by m_bPrintSetupOnly, so editing PD_PRINTSETUP
// in the flags later does not switch the mode.
CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, QWidget* parent)
    : m_bPrintSetupOnly(printSetupOnly), m_pParent(parent) {
    m_pd.Flags = flags;
    if (printSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    else
        m_pd.Flags |= PD_RETURNDC;
}

CPrintDialog::~CPrintDialog() = default;

int CPrintDialog::DoModal() {
    // Clears the error of an earlier dialog, so that OK and Cancel both end with 0.
    SetCommDlgExtendedError(CDERR_GENERALCODES);
    if (m_pd.Flags & PD_RETURNDEFAULT) {
        // Asks for the default only on empty records, as the system's dialog does.
        if (m_pd.hDevNames || m_pd.hDevMode) {
            SetCommDlgExtendedError(PDERR_RETDEFFAILURE);
            return 0;
        }
        GetDefaultPrinterBlocks(m_pd.hDevNames, m_pd.hDevMode);
        if (!m_pd.hDevNames) {
            SetCommDlgExtendedError(PDERR_NODEFAULTPRN);
            return 0;
        }
        return IDOK;
    }

    // The dialog works on this temporary printer, not on the records, which stay untouched until
    // OK.
    std::unique_ptr<QPrinter> printer = MakePrinter(m_pd.hDevNames.get(), m_pd.hDevMode.get());
    if (!printer) {
        // No records, or a queue that has gone: start from the default, else any queue.
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            const QList<QPrinterInfo> queues = QPrinterInfo::availablePrinters();
            if (!queues.isEmpty())
                info = queues.front();
        }
        if (info.isNull()) {
            SetCommDlgExtendedError(PDERR_NODEVICES);
            return 0;
        }
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setColorMode(QPrinter::Color);
    }

    QPrintDialog dialog(printer.get(), m_pParent);
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (!m_bPrintSetupOnly) {
        // The print dialog proper: ranges and files as the flags allow.
        if (!(m_pd.Flags & PD_NOPAGENUMS))
            options |= QAbstractPrintDialog::PrintPageRange;
        if (!(m_pd.Flags & PD_NOSELECTION))
            options |= QAbstractPrintDialog::PrintSelection;
        if (!(m_pd.Flags & PD_HIDEPRINTTOFILE))
            options |= QAbstractPrintDialog::PrintToFile;
        options |= QAbstractPrintDialog::PrintCollateCopies;
        // Limits are passed on only when they form a real range: 1 to 65535 is used, while the
        // initial 0 and 0 is ignored.
        if (m_pd.nMinPage > 0 && m_pd.nMaxPage >= m_pd.nMinPage)
            dialog.setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
        // A page range wins when both range flags are set. Its first and last page are passed on
        // only if they are in order and start at 1 or above.
        if (m_pd.Flags & PD_PAGENUMS) {
            dialog.setPrintRange(QAbstractPrintDialog::PageRange);
            if (m_pd.nFromPage > 0 && m_pd.nToPage >= m_pd.nFromPage)
                dialog.setFromTo(m_pd.nFromPage, m_pd.nToPage);
        } else if (m_pd.Flags & PD_SELECTION) {
            dialog.setPrintRange(QAbstractPrintDialog::Selection);
        } else {
            dialog.setPrintRange(QAbstractPrintDialog::AllPages);
        }
        printer->setCollateCopies((m_pd.Flags & PD_COLLATE) != 0);
        // With PD_USEDEVMODECOPIES the count that MakePrinter took from the mode record stays;
        // otherwise a positive nCopies replaces it.
        if (!(m_pd.Flags & PD_USEDEVMODECOPIES) && m_pd.nCopies > 0)
            printer->setCopyCount(m_pd.nCopies);
    }
    dialog.setOptions(options);
    if (m_bPrintSetupOnly)
        dialog.setWindowTitle(QPrintDialog::tr("Print Setup"));

    // Leaves before the records and flags are written, so a cancel keeps what the caller passed
    // in.
    if (dialog.exec() != QDialog::Accepted)
        return IDCANCEL;

    BlocksFromPrinter(*printer, m_pd.hDevNames, m_pd.hDevMode);
    if (!m_bPrintSetupOnly) {
        // The flags served as input and now carry the answer, so the old choices are cleared
        // first. With PD_PAGENUMS and PD_COLLATE set (0x12), choosing all pages with collation
        // leaves 0x10; all pages has no bit of its own.
        m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
        switch (dialog.printRange()) {
            case QAbstractPrintDialog::PageRange:
                m_pd.Flags |= PD_PAGENUMS;
                // Written only for a page range; otherwise the caller's page numbers stay as they
                // were.
                m_pd.nFromPage = static_cast<WORD>(printer->fromPage());
                m_pd.nToPage = static_cast<WORD>(printer->toPage());
                break;
            case QAbstractPrintDialog::Selection:
                m_pd.Flags |= PD_SELECTION;
                break;
            default:
                break;
        }
        if (printer->collateCopies())
            m_pd.Flags |= PD_COLLATE;
        if (!printer->outputFileName().isEmpty())
            m_pd.Flags |= PD_PRINTTOFILE;
        m_pd.nCopies = static_cast<WORD>(printer->copyCount());
    }
    return IDOK;
}

// The records are emptied because DoModal refuses this request when either is held; without a
// default printer they therefore end up null. The flag is taken off again so that the next DoModal
// shows the dialog.
BOOL CPrintDialog::GetDefaults() {
    m_pd.Flags |= PD_RETURNDEFAULT;
    m_pd.hDevNames.reset();
    m_pd.hDevMode.reset();
    const BOOL found = DoModal() == IDOK;
    m_pd.Flags &= ~PD_RETURNDEFAULT;
    return found;
}

std::unique_ptr<CDC> CPrintDialog::CreatePrinterDC() const {
    // The leading :: is needed, because the member of the same name hides the free function.
    return ::CreatePrinterDC(m_pd.hDevNames.get(), m_pd.hDevMode.get());
}

std::string CPrintDialog::GetDeviceName() const {
    return m_pd.hDevNames ? m_pd.hDevNames->device : std::string();
}

std::string CPrintDialog::GetDriverName() const {
    return m_pd.hDevNames ? m_pd.hDevNames->driver : std::string();
}

std::string CPrintDialog::GetPortName() const {
    return m_pd.hDevNames ? m_pd.hDevNames->output : std::string();
}

// The dialog is made first, since the page setters write through it. It opens in print mode with
// page ranges allowed and selection off, and covers 1 to 0xffff, the largest page number a WORD
// can hold.
CPrintInfo::CPrintInfo()
    : m_pPD(std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
    SetMinPage(1);
    SetMaxPage(0xffff);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xffff;
}

CPrintInfo::~CPrintInfo() = default;
