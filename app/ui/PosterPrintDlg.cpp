/*
 * Lets the user size a poster, see how it falls on the printer's sheets, pick sheets by clicking
 * and start printing. The two size edits drive each other through the image's proportions: leaving
 * one reaches eventFilter, then OnWidthChanged or OnHeightChanged, then Layout, which refills
 * m_layout, and a repaint follows. The preview control only forwards: its painting arrives as
 * WM_DRAWITEM and a click as a command, and the dialog answers both from m_layout. Setup must hand
 * over the image before the dialog runs, because the size handlers use it without a check.
 * Printing passes the same m_layout to a progress dialog.
 */
#include "app/ui/PosterPrintDlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/PosterPrintProgressDlg.h"
#include "common/Settings.h"
#include "common/ui/NumericEdit.h"
#include "image/Image.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/PrinterSetup.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"

namespace poster_dialog {

constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 240;
// A COLORREF keeps red in its low byte and blue in its third, so this is a bright blue, not an
// orange.
constexpr COLORREF kSelectedColor = 0xFF8000;
constexpr COLORREF kSheetColor = 0xE8E8E8;
constexpr COLORREF kPrintableColor = 0xFFFFFF;
constexpr const char* kPosterWidthKey = "PosterWidth";
constexpr double kDefaultPosterWidth = 24.0;

COLORREF ColorOf(const QColor& color) {
    return RGB(color.red(), color.green(), color.blue());
}

RECT Rect(int left, int top, int right, int bottom) {
    RECT rect;
    rect.left = left;
    rect.top = top;
    rect.right = right;
    rect.bottom = bottom;
    return rect;
}

CSize SizeOf(const C_Image& image) {
    int width = 0;
    int height = 0;
    image.GetSize(width, height);
    return CSize(width, height);
}

void Fill(CDC& dc, const RECT& rect, COLORREF color) {
    CBrush brush;
    brush.CreateSolidBrush(color);
    dc.FillRect(rect, &brush);
}

}  // namespace poster_dialog

// The preview (3058): its owner paints it, and a click is reported as the
// control's command with the point kept for the owner.
class C_PosterPrintDlg::PreviewCtrl : public QWidget {
public:
    explicit PreviewCtrl(QWidget* parent) : QWidget(parent) {}
    QPoint GetClickPoint() const { return m_click; }

protected:
    // The record and the DC live only inside this call. SendMessage returns after the dialog has
    // drawn, so neither is used once it is gone; a posted message would find both destroyed.
    void paintEvent(QPaintEvent*) override {
        PaintThroughDC(this, true, [this](CDC& dc) {
            const int id = GetDlgCtrlID(this);
            DRAWITEMSTRUCT record{ODT_BUTTON, static_cast<UINT>(id),         0, ODA_DRAWENTIRE, 0, this,
                                  &dc,        RECT{0, 0, width(), height()}, 0};
            SendMessage(parentWidget(), WM_DRAWITEM, static_cast<WPARAM>(id),
                        reinterpret_cast<LPARAM>(&record));
        });
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        // Stored before the command goes out, because the command carries no position and its
        // handler asks for this point.
        m_click = event->position().toPoint();
        SendCommandToParent(this, BN_CLICKED);
    }

private:
    QPoint m_click;
};

C_PosterPrintDlg::C_PosterPrintDlg(C_PrinterSetup* printer, QWidget* parent)
    : CDialog(IDD, parent), m_pPrinter(printer) {
    using namespace poster_dialog;
    setWindowTitle(QStringLiteral("Poster Print"));
    auto edit = [this](int id) {
        auto* made = new C_FloatEdit(this);
        SetDlgCtrlID(made, id);
        made->SetRange(kMinSize, kMaxSize);
        made->SetFormat(10, 4);
        made->installEventFilter(this);
        return made;
    };
    m_pWidth = edit(IDC_POSTER_WIDTH);
    m_pHeight = edit(IDC_POSTER_HEIGHT);
    m_pPreview = new PreviewCtrl(this);
    SetDlgCtrlID(m_pPreview, IDC_POSTER_PREVIEW);
    // The size must stay fixed: Layout fits the grid to it but does not compare it when deciding
    // whether anything changed.
    m_pPreview->setFixedSize(kPreviewWidth, kPreviewHeight);

    auto button = [this](const char* text, int id) {
        auto* made = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(made, id);
        // Qt makes push buttons in a dialog auto-default, so a focused one would take the Enter
        // key; switching that off leaves Print All as the default.
        made->setAutoDefault(false);
        return made;
    };
    QPushButton* setup = button("Printer Set&up", IDC_POSTER_PRINTER_SETUP);
    QPushButton* printAll = button("&Print All", IDC_POSTER_PRINT_ALL);
    printAll->setDefault(true);
    m_pPrintSelected = button("Print &Sel", IDC_POSTER_PRINT_SELECTED);
    QPushButton* cancel = button("Cancel", IDCANCEL);
    // Help has no page of its own here.
    QPushButton* help = button("&Help", ID_HELP);
    connect(setup, &QPushButton::clicked, this, [this] { OnPrinterSetup(); });
    connect(m_pPrintSelected, &QPushButton::clicked, this, [this] { OnPrintSelected(); });

    auto* widthLabel = new QLabel(QStringLiteral("&Width:"), this);
    widthLabel->setBuddy(m_pWidth);
    auto* heightLabel = new QLabel(QStringLiteral("&Height:"), this);
    heightLabel->setBuddy(m_pHeight);
    auto* sizes = new QGridLayout;
    sizes->addWidget(widthLabel, 0, 0);
    sizes->addWidget(m_pWidth, 0, 1);
    sizes->addWidget(new QLabel(QStringLiteral("inches"), this), 0, 2);
    sizes->addWidget(heightLabel, 1, 0);
    sizes->addWidget(m_pHeight, 1, 1);
    sizes->addWidget(new QLabel(QStringLiteral("inches"), this), 1, 2);
    auto* left = new QVBoxLayout;
    left->addLayout(sizes);
    left->addWidget(
        new QLabel(QStringLiteral("Page Layout Preview (click to select/de-select pages)"), this));
    left->addWidget(m_pPreview);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {setup, printAll, m_pPrintSelected, cancel, help})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    OnMessage(WM_DRAWITEM, [this](WPARAM id, LPARAM lParam) -> LRESULT {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (static_cast<int>(id) != IDC_POSTER_PREVIEW || item == nullptr || item->pDC == nullptr)
            return FALSE;
        OnDrawPreview(*item->pDC);
        return TRUE;
    });
    OnCommand(IDC_POSTER_PREVIEW, BN_CLICKED, [this] {
        const QPoint point = m_pPreview->GetClickPoint();
        OnPreviewClick(point.x(), point.y());
    });
}

C_PosterPrintDlg::~C_PosterPrintDlg() = default;

// Only the image's address is kept, so the image must outlive the dialog's run, including painting
// and printing.
void C_PosterPrintDlg::Setup(const std::string& title, const C_Image* image) {
    m_strTitle = title;
    m_pImage = image;
}

bool C_PosterPrintDlg::DoDataExchange(bool) {
    // The sizes move through their edits' focus handling (OnWidthChanged,
    // OnHeightChanged); Layout reads them from the edits.
    return true;
}

bool C_PosterPrintDlg::OnInitDialog() {
    using namespace poster_dialog;
    const bool result = CDialog::OnInitDialog();
    // Forgetting the last values makes this run lay out anew. Layout's test for changes does not
    // look at the image, so values left from an earlier run could otherwise keep the pages of
    // another picture.
    m_lastWidth = 0.0;
    m_lastHeight = 0.0;
    m_lastMetrics = PosterPrinterMetrics{};
    // Both dimensions must be above zero, since the size handlers divide by one or the other.
    if (m_pImage == nullptr || !m_pImage->IsValid() || SizeOf(*m_pImage).cx <= 0 ||
        SizeOf(*m_pImage).cy <= 0) {
        EndDialog(IDCANCEL);
        return result;
    }
    m_pWidth->SetRange(kMinSize, kMaxSize);
    m_pHeight->SetRange(kMinSize, kMaxSize);
    // Only the width is kept between runs; OnWidthChanged derives the height from the image's
    // proportions.
    m_pWidth->SetValue(ReadSettingDoubleNamed(IDS_SEC_PREFERENCES, kPosterWidthKey, kDefaultPosterWidth));
    m_bWidthLoaded = true;
    OnWidthChanged();
    return result;
}

bool C_PosterPrintDlg::eventFilter(QObject* watched, QEvent* event) {
    // Leaving an edit sizes the poster anew (the edit has not yet shown its
    // corrected text; the handlers read its value, which is corrected).
    if (event->type() == QEvent::FocusOut && IsRunning()) {
        if (watched == m_pWidth)
            OnWidthChanged();
        else if (watched == m_pHeight)
            OnHeightChanged();
    }
    // The event is passed on rather than consumed, as the edit still has its own work to do when
    // it loses the focus.
    return CDialog::eventFilter(watched, event);
}

// Takes the width as given and derives the height: an image of 3000 x 2000 pixels at 24 inches
// wide becomes 16 inches high.
void C_PosterPrintDlg::OnWidthChanged() {
    const double width = m_pWidth->GetValue();
    m_pWidth->SetText(width);
    const CSize image = poster_dialog::SizeOf(*m_pImage);
    const double height = width * image.cy / image.cx;
    const double clamped = std::clamp(height, kMinSize, kMaxSize);
    m_pHeight->SetText(clamped);
    // The derived height left the allowed range, so the clamped height now leads and the width is
    // derived back from it. If kMaxSize were 100, a 1000 x 5000 image at width 24 would ask for a
    // height of 120, get 100, and end with a width of 20. OnHeightChanged never calls back here,
    // so this cannot loop.
    if (clamped != height) {
        OnHeightChanged();
        return;
    }
    // Laid out after every edit: a square poster would otherwise keep its
    // old size (Layout skips what did not change).
    Layout();
    RedrawPreview();
}

// The reverse of OnWidthChanged, with the height leading. The width it writes is not clamped, so a
// very wide or very narrow image may show one outside kMinSize..kMaxSize.
void C_PosterPrintDlg::OnHeightChanged() {
    const double height = m_pHeight->GetValue();
    m_pHeight->SetText(height);
    const CSize image = poster_dialog::SizeOf(*m_pImage);
    m_pWidth->SetText(height * image.cx / image.cy);
    Layout();
    RedrawPreview();
}

void C_PosterPrintDlg::Layout() {
    if (m_pImage == nullptr)
        return;
    // Unclamped: a width made from the height keeps the image's proportions.
    const double width = m_pWidth->GetRawValue();
    const double height = m_pHeight->GetRawValue();
    // Zeros stay when there is no printer to answer.
    PosterPrinterMetrics metrics;
    if (m_pPrinter != nullptr)
        m_pPrinter->GetDeviceMetrics(&metrics.resX, &metrics.resY, &metrics.printableX, &metrics.printableY,
                                     &metrics.paperX, &metrics.paperY);
    // More than a saving of time: laying out again replaces every page with an unselected one, so
    // a call with nothing changed must return here to keep the user's selection.
    if (width == m_lastWidth && height == m_lastHeight && metrics == m_lastMetrics)
        return;
    // Remembered before the message box below, which can take the focus from an edit and so bring
    // eventFilter back into this method; that nested call then finds nothing changed and returns.
    m_lastWidth = width;
    m_lastHeight = height;
    m_lastMetrics = metrics;
    const CSize image = poster_dialog::SizeOf(*m_pImage);
    // The result is not needed: a failed layout has no pages, so the preview draws no sheets and
    // the selected count of 0 disables Print Sel.
    m_layout.Layout(image.cx, image.cy, width, height, metrics, m_pPreview->width(), m_pPreview->height(),
                    kPreviewGap);
    m_pPrintSelected->setEnabled(m_layout.GetSelectedCount() > 0);
    if (!metrics.IsComplete())
        AfxMessageBox(IDS_POSTER_NO_PAPER_SIZE, MB_ICONWARNING);
}

// Paints each sheet from the back forwards: selection frame, sheet, raised edge, printable area,
// then its part of the image. A different order would cover what was drawn before.
void C_PosterPrintDlg::OnDrawPreview(CDC& dc) {
    using namespace poster_dialog;
    const QPalette palette = m_pPreview->palette();
    CPen highlight;
    highlight.CreatePen(PS_SOLID, 1, ColorOf(palette.color(QPalette::Light)));
    CPen shadow;
    shadow.CreatePen(PS_SOLID, 1, ColorOf(palette.color(QPalette::Dark)));
    // The pen found in the DC is kept, to be put back at the end.
    CPen* oldPen = dc.SelectObject(&highlight);
    for (int i = 0; i < m_layout.GetPageCount(); ++i) {
        const RECT sheet = m_layout.GetSheetRect(i);
        // The fill is larger than the sheet, and the sheet painted over it leaves a frame 2 pixels
        // wide at the left and top and 3 at the right and bottom.
        if (m_layout.IsSelected(i))
            Fill(dc, Rect(sheet.left - 2, sheet.top - 2, sheet.right + 3, sheet.bottom + 3), kSelectedColor);
        Fill(dc, sheet, kSheetColor);
        // The previous sheet left the shadow pen selected.
        dc.SelectObject(&highlight);
        // LineTo stops short of its end point, and right and bottom are exclusive, hence the - 1
        // on the lines along those two edges.
        dc.MoveTo(sheet.left, sheet.bottom - 1);
        dc.LineTo(sheet.left, sheet.top);
        dc.LineTo(sheet.right, sheet.top);
        dc.SelectObject(&shadow);
        dc.MoveTo(sheet.right - 1, sheet.top + 1);
        dc.LineTo(sheet.right - 1, sheet.bottom - 1);
        dc.LineTo(sheet.left, sheet.bottom - 1);
        Fill(dc, m_layout.GetPrintableRect(i), kPrintableColor);
        const PosterRect d = m_layout.GetPreviewRect(i);
        const PosterRect s = m_layout.GetSourceRect(i);
        if (m_pImage != nullptr)
            m_pImage->DrawDib(&dc, d.x, d.y, d.width, d.height, s.x, s.y, s.width, s.height);
    }
    // The two pens are destroyed when this method returns, while the DC lives on, so neither may
    // stay selected in it.
    dc.SelectObject(oldPen);
}

// Toggles the sheet under the point; a click in a gap changes nothing. Print Sel follows at once,
// so it is enabled only while a page is selected.
void C_PosterPrintDlg::OnPreviewClick(int x, int y) {
    const int page = m_layout.HitTest(x, y);
    if (page < 0)
        return;
    m_layout.SetSelected(page, !m_layout.IsSelected(page));
    m_pPrintSelected->setEnabled(m_layout.GetSelectedCount() > 0);
    RedrawPreview();
}

void C_PosterPrintDlg::OnPrinterSetup() {
    if (m_pPrinter != nullptr)
        m_pPrinter->PrintSetup();
    // Asks the printer for its metrics again. If the setup changed none of them, the pages and
    // their selection stay; otherwise the selection is lost with the old pages.
    Layout();
    RedrawPreview();
}

// Does not pass to the base class or end the dialog, so it stays open after printing for another
// run.
void C_PosterPrintDlg::OnOK() {
    OnPrintAll();
}

void C_PosterPrintDlg::OnPrintAll() {
    RunProgress(0);
}

void C_PosterPrintDlg::OnPrintSelected() {
    RunProgress(1);
}

// selectedOnly is 0 for all pages and 1 for the selected ones. The progress dialog receives the
// address of m_layout, not a copy, so the layout must stay unchanged until DoModal returns.
void C_PosterPrintDlg::RunProgress(int selectedOnly) {
    C_PosterPrintProgressDlg progress(m_pPrinter, this);
    progress.Setup(m_strTitle, m_pImage, &m_layout, selectedOnly);
    progress.DoModal();
    RedrawPreview();
}

void C_PosterPrintDlg::RedrawPreview() {
    // update() only schedules a paint, so several calls in a row may end in one drawing, made from
    // the layout as it is by then.
    m_pPreview->update();
}

// Stores the unclamped width, which may have been derived from the height.
void C_PosterPrintDlg::OnDestroy() {
    // A dialog that ended without an image never read the width: the
    // setting keeps its value.
    if (m_bWidthLoaded)
        WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, poster_dialog::kPosterWidthKey, m_pWidth->GetRawValue());
}
