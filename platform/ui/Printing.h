#pragma once
// Printers: the device-names and device-mode records that name a printer and
// the settings of its jobs, the print dialog and its records, and printer
// device contexts. A record is owned through its handle (a unique_ptr); a
// null handle means none. Queues are the system's (CUPS) queues as
// QPrinterInfo lists them. User-interface thread only, except that a job's
// worker may make a printer or a printer context from records of its own
// (MakePrinter, CreatePrinterDC: the batch print does), and a printer context
// may be painted and deleted on any one thread.

#include <QPageLayout>
#include <QPageSize>
#include <memory>
#include <string>

#include "platform/Win32Types.h"

class CDC;
class CPrintSurface;
class QPrinter;
class QWidget;

// DevNamesBlock::wDefault: the record describes the system's default printer.
constexpr WORD DN_DEFAULTPRN = 0x0001;

struct DevNamesBlock {
    std::string driver;  // "CUPS" for every queue here
    std::string device;  // the queue's name
    std::string output;  // the queue's device URI where known, else the queue's name
    WORD wDefault = 0;
};

struct DevModeBlock {
    std::string deviceName;  // the queue's name
    QPageSize pageSize{QPageSize::Letter};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::string paperSource;  // the input slot's name; empty: the printer's own choice
    int copies = 1;
    int resolution = 0;  // dots per inch; 0: the printer's default
    bool color = true;   // jobs always ask for colour
};

using HDevNames = std::unique_ptr<DevNamesBlock>;
using HDevMode = std::unique_ptr<DevModeBlock>;

HDevNames CopyDevNames(const DevNamesBlock* names);
HDevMode CopyDevMode(const DevModeBlock* mode);

// The records of the system's default printer; both null without one.
void GetDefaultPrinterBlocks(HDevNames& names, HDevMode& mode);

// A printer set up for the device and mode (colour, page size, orientation,
// source, copies, resolution; without a mode the queue's defaults); null for
// null names or a queue that is not there.
std::unique_ptr<QPrinter> MakePrinter(const DevNamesBlock* names, const DevModeBlock* mode);

// Records describing a printer as a dialog left it. The names carry
// DN_DEFAULTPRN when the queue is the system's default.
void BlocksFromPrinter(const QPrinter& printer, HDevNames& names, HDevMode& mode);

// A surface over a printer for a printer context (platform/gdi/DC.h). The
// owned form deletes the printer with the surface; the other only observes it
// (a preview's printer).
std::unique_ptr<CPrintSurface> MakePrintSurface(std::unique_ptr<QPrinter> printer);
std::unique_ptr<CPrintSurface> MakePrintSurface(QPrinter* printer);

// A printer context for the device (origin at the printable top-left, device
// pixels); null for null names or when the printer cannot be made.
std::unique_ptr<CDC> CreatePrinterDC(const DevNamesBlock* names, const DevModeBlock* mode);

// PRINTDLG flags.
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

// Common-dialog errors (CommDlgExtendedError).
constexpr DWORD CDERR_GENERALCODES = 0x0000;
constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_NODEVICES = 0x1007;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_DNDMMISMATCH = 0x1009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
constexpr DWORD PDERR_DEFAULTDIFFERENT = 0x100C;

// The error of the last print or page-setup dialog on this thread (0 when it
// ended by OK or Cancel).
DWORD CommDlgExtendedError();
// Dialogs set it.
void SetCommDlgExtendedError(DWORD error);

struct PRINTDLG_ {
    DWORD Flags = 0;
    HDevNames hDevNames;
    HDevMode hDevMode;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
};

// The print dialog (Qt's print dialog over the records). In print-setup mode
// it chooses printer, paper, source and orientation only; with
// PD_RETURNDEFAULT it shows nothing and returns the default printer's records.
class CPrintDialog {
public:
    static constexpr DWORD kStandardFlags =
        PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION;

    explicit CPrintDialog(BOOL printSetupOnly, DWORD flags = kStandardFlags, QWidget* parent = nullptr);
    ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK or IDCANCEL; 0 on an error (CommDlgExtendedError tells which).
    int DoModal();
    // The default printer's records without a dialog; false without a printer.
    BOOL GetDefaults();
    // A printer context for the records held; null when they name no printer.
    std::unique_ptr<CDC> CreatePrinterDC() const;
    std::string GetDeviceName() const;
    std::string GetDriverName() const;
    std::string GetPortName() const;
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
    int GetFromPage() const { return m_pd.nFromPage; }
    int GetToPage() const { return m_pd.nToPage; }

    PRINTDLG_ m_pd;

private:
    BOOL m_bPrintSetupOnly;
    QWidget* m_pParent;
};

// What the view's print road passes its steps.
struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();

    void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
    void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
    UINT GetToPage() const { return m_pPD->m_pd.nToPage; }

    std::unique_ptr<CPrintDialog> m_pPD;  // in print mode (not setup)
    BOOL m_bDirect = FALSE;               // no dialog (File > Print direct, command lines)
    BOOL m_bPreview = FALSE;              // painting for the preview window
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CRect m_rectDraw;              // the printable area in device pixels
    std::string m_strPrinterName;  // a named printer for print-to; empty: the application's
};
