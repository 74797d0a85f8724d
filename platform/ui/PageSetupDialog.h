#pragma once
// The page-setup dialog over a printer's records: paper size and source,
// orientation and margins, a sample page, and the Printer... button that runs
// the print dialog in setup mode. Lengths are in thousandths of an inch or
// hundredths of a millimetre as the flags say (the measurement system of the
// locale when neither is given; the flag is then set).
//
// Subclasses add their template's rows (AddTemplateRow),
// react to the controls after the base in WindowProc, and paint on the sample
// page in PreDrawPage / OnDrawPage. While the dialog runs, m_psd.ptPaperSize
// and m_psd.rtMinMargin follow the paper chosen; every paper change happens
// inside a WM_COMMAND the window procedure sees, so a subclass notices it
// there. User-interface thread only.

#include <QPageLayout>
#include <QPageSize>
#include <memory>
#include <string>
#include <vector>

#include "platform/Win32Types.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Printing.h"

class CDC;
class QComboBox;
class QPrinter;
class QVBoxLayout;

// PAGESETUPDLG flags.
constexpr DWORD PSD_DEFAULTMINMARGINS = 0x00000000;
constexpr DWORD PSD_MINMARGINS = 0x00000001;
constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_DISABLEMARGINS = 0x00000010;
constexpr DWORD PSD_DISABLEPRINTER = 0x00000020;
constexpr DWORD PSD_DISABLEORIENTATION = 0x00000100;
constexpr DWORD PSD_DISABLEPAPER = 0x00000200;
constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PSD_ENABLEPAGESETUPHOOK = 0x00002000;
constexpr DWORD PSD_ENABLEPAGESETUPTEMPLATE = 0x00008000;
constexpr DWORD PSD_ENABLEPAGEPAINTHOOK = 0x00040000;
constexpr DWORD PSD_DISABLEPAGEPAINTING = 0x00080000;

// The sample page's drawing steps (OnDrawPage's message), in drawing order;
// the envelope steps only for envelope sizes.
constexpr UINT WM_PSD_PAGESETUPDLG = WM_USER;
constexpr UINT WM_PSD_FULLPAGERECT = WM_USER + 1;
constexpr UINT WM_PSD_MINMARGINRECT = WM_USER + 2;
constexpr UINT WM_PSD_MARGINRECT = WM_USER + 3;
constexpr UINT WM_PSD_GREEKTEXTRECT = WM_USER + 4;
constexpr UINT WM_PSD_ENVSTAMPRECT = WM_USER + 5;
constexpr UINT WM_PSD_YAFULLPAGERECT = WM_USER + 6;

// PreDrawPage's flags: the paper's orientation and kind.
constexpr WORD PSD_SAMPLE_PORTRAIT = 0x0000;
constexpr WORD PSD_SAMPLE_LANDSCAPE = 0x0001;
constexpr WORD PSD_SAMPLE_ENVELOPE = 0x0004;

// The number a margin edit's text starts with (leading blanks skipped, a
// trailing unit such as the inch sign ignored, read in the C locale); 0 when
// it starts with none.
double MarginTextValue(const std::string& text);

struct PAGESETUPDLG_ {
    DWORD Flags = 0;
    HDevNames hDevNames;
    HDevMode hDevMode;
    POINT ptPaperSize = {0, 0};  // as oriented
    RECT rtMinMargin = {0, 0, 0, 0};
    RECT rtMargin = {0, 0, 0, 0};
};

class CPageSetupDialog : public CDialog {
public:
    // The flags go into m_psd.Flags with the setup and paint hooks. A
    // template id other than 0 names the subclass's template (its placement
    // is kept under it); the plain dialog keeps none.
    explicit CPageSetupDialog(DWORD flags = PSD_MARGINS, QWidget* parent = nullptr, UINT templateId = 0);
    ~CPageSetupDialog() override;

    // On the records in m_psd (the default printer's when there are no
    // names): IDOK with the records, paper size and margins updated from the
    // choice, IDCANCEL with nothing changed, or 0 when the printer cannot be
    // used: no default printer (PDERR_NODEFAULTPRN), names that name no queue
    // (PDERR_PRINTERNOTFOUND), names and mode of different devices
    // (PDERR_DNDMMISMATCH), PSD_RETURNDEFAULT with records given
    // (PDERR_RETDEFFAILURE); CommDlgExtendedError tells which. With
    // PSD_RETURNDEFAULT nothing is shown: the default printer's records,
    // paper size and minimum margins are returned.
    int DoModal();

    // Runs the dialog on this printer instead of the one the records name (a
    // file printer has no queue); OK fills the records from it.
    void UsePrinter(std::unique_ptr<QPrinter> printer);

    CSize GetPaperSize() const { return CSize{m_psd.ptPaperSize.x, m_psd.ptPaperSize.y}; }
    void GetMargins(RECT* margins, RECT* minMargins) const;
    std::string GetDeviceName() const;

    PAGESETUPDLG_ m_psd;

protected:
    // Every message to the dialog passes here: the base handles its own
    // controls, then the dialog's handlers (DefWindowProc) run. A subclass
    // calls the base first and reacts afterwards.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Before the sample page is drawn: true draws nothing more. paper is the
    // QPageSize id, flags the PSD_SAMPLE_ values.
    virtual BOOL PreDrawPage(WORD paper, WORD flags, PAGESETUPDLG_* psd);
    // Each step of the sample page in turn, the rectangle in the sample's
    // pixels: true when the subclass drew it (the base's drawing is skipped).
    virtual BOOL OnDrawPage(CDC* dc, UINT message, RECT* rect);

    // Loads the controls from the paper and the margins.
    bool OnInitDialog() override;
    void OnOK() override;

    // A row of the subclass's template: placed before the group holding the
    // control beforeId, or below the base's groups for 0.
    void AddTemplateRow(QWidget* row, int beforeId = 0);
    // Sends WM_COMMAND for one of the dialog's controls through the window procedure.
    LRESULT SendCommand(QWidget* control, UINT code);
    // Makes leaving the edit send EN_KILLFOCUS and typing in it EN_CHANGE.
    void WatchEdit(QWidget* edit);

    // Paints the sample page again.
    void RedrawSample();
    // The margins the edits give, in the record's units.
    RECT ReadMarginEdits() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class SamplePage;
    friend class SamplePage;

    int UnitsPerInch() const;
    int FromPoints(double points) const;
    void FillPaperControls();
    void ApplyPaper();
    void ShowMargin(int id, int value);
    int ReadMargin(int id) const;
    void OnPrinter();
    void DrawSample(CDC& dc, const QSize& size);
    void DrawDefaultStep(CDC& dc, UINT message, const RECT& rect);
    DWORD PrepareRecords();
    void LayoutSample();

    std::unique_ptr<QPrinter> m_printer;
    HDevNames m_workNames;  // the records being chosen; null on a file printer
    HDevMode m_workMode;
    std::vector<QPageSize> m_sizes;  // the size combo's entries
    QPageSize m_pageSize;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    SamplePage* m_pSample = nullptr;    // owned by the dialog's widgets
    QWidget* m_pSampleFrame = nullptr;  // holds the page and its shadows
    QVBoxLayout* m_pColumn = nullptr;   // the groups' column
    bool m_bFilePrinter = false;
};
