/*
 * Runs the page-setup dialog and writes the choice back into m_psd. DoModal first copies the
 * caller's records into working ones and makes a printer, and ApplyPaper then works out the paper
 * size and minimum margins before the dialog is shown. Control changes travel as WM_COMMAND
 * through SendCommand to WindowProc, which updates the paper members and lays out or repaints the
 * sample. OnOK stores margins and records, while a cancelled run restores the paper fields that
 * were changed live. The units flag must be settled before any length is computed, since the
 * conversions depend on it.
 */
#include "platform/ui/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintDC.h"
#include "resources/Resource.h"
#include "resources/ids/PageSetupControls.h"

namespace page_setup_dialog {

constexpr int kMarginIds[] = {IDC_PSD_MARGIN_LEFT, IDC_PSD_MARGIN_TOP, IDC_PSD_MARGIN_RIGHT,
                              IDC_PSD_MARGIN_BOTTOM};
// Dynamic property that WatchEdit sets and eventFilter tests, so a subclass's own edits are
// recognised without a list of ids.
constexpr const char* kWatchedEdit = "psdWatchedEdit";
constexpr int kShadow = 3;  // the sample page's shadow, pixels

bool IsEnvelope(const QPageSize& size) {
    return size.key().startsWith(QStringLiteral("Envelope"), Qt::CaseInsensitive) ||
           size.name().contains(QStringLiteral("Envelope"), Qt::CaseInsensitive);
}

bool IsMarginId(int id) {
    return std::find(std::begin(kMarginIds), std::end(kMarginIds), id) != std::end(kMarginIds);
}

}  // namespace page_setup_dialog

// Examples: 1.25" gives 1.25, +2.5 mm gives 2.5, and blank text gives 0. Parsing stops at the
// first character that cannot belong to the number, so 1,5 gives 1.
double MarginTextValue(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t\r\n\f\v");
    if (at == std::string::npos)
        return 0.0;
    // std::from_chars accepts a minus sign but no plus sign, so a plus has to be stepped over
    // first.
    if (text[at] == '+')
        ++at;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // Covers a number too large for a double as well as text with no number.
    return result.ec == std::errc() ? value : 0.0;
}

// The sample page: paints through a device context, the dialog drawing the steps.
class CPageSetupDialog::SamplePage : public QWidget {
public:
    SamplePage(CPageSetupDialog* dialog, QWidget* parent) : QWidget(parent), m_dialog(dialog) {}

protected:
    void paintEvent(QPaintEvent*) override {
        PaintThroughDC(this, true, [this](CDC& dc) { m_dialog->DrawSample(dc, size()); });
    }

private:
    // Not owned. The page is a descendant of the dialog and is destroyed with it.
    CPageSetupDialog* m_dialog;
};

CPageSetupDialog::CPageSetupDialog(DWORD flags, QWidget* parent, UINT templateId)
    : CDialog(templateId, parent), m_pageSize(QPageSize::Letter) {
    // The paint hook flag lets DrawSample call PreDrawPage and OnDrawPage; without it a subclass's
    // drawing would be skipped.
    m_psd.Flags = flags | PSD_ENABLEPAGESETUPHOOK | PSD_ENABLEPAGEPAINTHOOK;
    SetKeepPlacement(templateId != 0);
    setWindowTitle(QStringLiteral("Page Setup"));

    // The sample page with its shadows.
    m_pSampleFrame = new QWidget(this);
    m_pSampleFrame->setMinimumSize(180, 200);
    // The frame has no layout of its own, so its resize events are what make LayoutSample place
    // the page and shadows again.
    m_pSampleFrame->installEventFilter(this);
    m_pSample = new SamplePage(this, m_pSampleFrame);
    SetDlgCtrlID(m_pSample, IDC_PSD_SAMPLE_PAGE);
    // The shadows are not kept in members; LayoutSample finds them again by these ids.
    for (int id : {IDC_PSD_SAMPLE_SHADOW_RIGHT, IDC_PSD_SAMPLE_SHADOW_BOTTOM}) {
        auto* shadow = new QWidget(m_pSampleFrame);
        shadow->setAutoFillBackground(true);
        QPalette palette = shadow->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
        shadow->setPalette(palette);
        SetDlgCtrlID(shadow, id);
    }

    // Paper.
    auto* paper = new QGroupBox(QStringLiteral("Paper"), this);
    auto* size = new QComboBox(paper);
    SetDlgCtrlID(size, IDC_PSD_SIZE);
    auto* source = new QComboBox(paper);
    SetDlgCtrlID(source, IDC_PSD_SOURCE);
    auto* paperGrid = new QGridLayout(paper);
    auto* sizeLabel = new QLabel(QStringLiteral("Si&ze:"), paper);
    sizeLabel->setBuddy(size);
    auto* sourceLabel = new QLabel(QStringLiteral("&Source:"), paper);
    sourceLabel->setBuddy(source);
    paperGrid->addWidget(sizeLabel, 0, 0);
    paperGrid->addWidget(size, 0, 1);
    paperGrid->addWidget(sourceLabel, 1, 0);
    paperGrid->addWidget(source, 1, 1);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so filling the
    // combo from code does not come back as a command.
    connect(size, &QComboBox::activated, this, [this, size] { SendCommand(size, CBN_SELCHANGE); });
    connect(source, &QComboBox::activated, this, [this, source] { SendCommand(source, CBN_SELCHANGE); });

    // Orientation.
    auto* orientation = new QGroupBox(QStringLiteral("Orientation"), this);
    auto* portrait = new QRadioButton(QStringLiteral("P&ortrait"), orientation);
    SetDlgCtrlID(portrait, IDC_PSD_PORTRAIT);
    auto* landscape = new QRadioButton(QStringLiteral("L&andscape"), orientation);
    SetDlgCtrlID(landscape, IDC_PSD_LANDSCAPE);
    auto* orientationColumn = new QVBoxLayout(orientation);
    orientationColumn->addWidget(portrait);
    orientationColumn->addWidget(landscape);
    // Likewise clicked is not emitted by setChecked, so FillPaperControls can set the radios
    // without starting a paper change.
    for (QRadioButton* radio : {portrait, landscape})
        connect(radio, &QRadioButton::clicked, this, [this, radio] { SendCommand(radio, BN_CLICKED); });

    // Margins.
    auto* margins = new QGroupBox(QStringLiteral("Margins"), this);
    auto* marginGrid = new QGridLayout(margins);
    struct MarginPlace {
        int id;
        const char* label;
        int row;
        int column;
    };
    // The column is the label's; the edit goes in the one to its right, which is why the second
    // pair starts at 2.
    const MarginPlace places[] = {{IDC_PSD_MARGIN_LEFT, "&Left:", 0, 0},
                                  {IDC_PSD_MARGIN_RIGHT, "&Right:", 0, 2},
                                  {IDC_PSD_MARGIN_TOP, "&Top:", 1, 0},
                                  {IDC_PSD_MARGIN_BOTTOM, "&Bottom:", 1, 2}};
    for (const MarginPlace& place : places) {
        auto* edit = new QLineEdit(margins);
        SetDlgCtrlID(edit, place.id);
        auto* label = new QLabel(QString::fromLatin1(place.label), margins);
        label->setBuddy(edit);
        marginGrid->addWidget(label, place.row, place.column);
        marginGrid->addWidget(edit, place.row, place.column + 1);
        WatchEdit(edit);
    }

    m_pColumn = new QVBoxLayout;
    m_pColumn->addWidget(paper);
    m_pColumn->addWidget(orientation);
    m_pColumn->addWidget(margins);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* printer = buttons->addButton(QStringLiteral("&Printer..."), QDialogButtonBox::ActionRole);
    SetDlgCtrlID(ok, IDC_OK);
    SetDlgCtrlID(cancel, IDC_CANCEL);
    SetDlgCtrlID(printer, IDC_PSD_PRINTER);
    ok->setDefault(true);  // the base wires OK and Cancel by id
    connect(printer, &QPushButton::clicked, this, [this, printer] { SendCommand(printer, BN_CLICKED); });

    auto* top = new QHBoxLayout;
    top->addWidget(m_pSampleFrame, 1);
    top->addLayout(m_pColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    // The handler calls the virtual WindowProc when a message arrives, so a subclass's override is
    // reached once that subclass is constructed.
    SetWindowProc(this, [this](UINT message, WPARAM wParam, LPARAM lParam) {
        return WindowProc(message, wParam, lParam);
    });
}

// Defined here because QPrinter is only forward declared in the header, and destroying the
// unique_ptr needs the complete type.
CPageSetupDialog::~CPageSetupDialog() = default;

// A null printer clears the flag too, which sends DoModal back to the records in m_psd.
void CPageSetupDialog::UsePrinter(std::unique_ptr<QPrinter> printer) {
    m_printer = std::move(printer);
    m_bFilePrinter = m_printer != nullptr;
}

// Either pointer may be null when the caller wants just the other rectangle.
void CPageSetupDialog::GetMargins(RECT* margins, RECT* minMargins) const {
    if (margins)
        *margins = m_psd.rtMargin;
    if (minMargins)
        *minMargins = m_psd.rtMinMargin;
}

std::string CPageSetupDialog::GetDeviceName() const {
    return m_psd.hDevNames ? m_psd.hDevNames->device : std::string();
}

// Climbs from the control to the ancestor that sits directly in the column. For IDC_PSD_SIZE the
// combo itself is not in the column but its Paper group is, at index 0, so the row lands above
// that group. When no such ancestor exists the index is -1, which insertWidget takes as the end.
void CPageSetupDialog::AddTemplateRow(QWidget* row, int beforeId) {
    row->setParent(this);
    QWidget* group = beforeId ? GetDlgItem(beforeId) : nullptr;
    while (group && m_pColumn->indexOf(group) < 0)
        group = group->parentWidget();
    const int at = group ? m_pColumn->indexOf(group) : -1;
    m_pColumn->insertWidget(at, row);
}

// Packs the control id into the low word and the notification code into the high word, the layout
// WindowProc unpacks.
LRESULT CPageSetupDialog::SendCommand(QWidget* control, UINT code) {
    return SendMessage(this, WM_COMMAND,
                       MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), static_cast<WORD>(code)),
                       reinterpret_cast<LPARAM>(control));
}

// A widget that is not a QLineEdit is ignored. The signal used is textEdited, which Qt emits for
// typing but not for text set by code, so loading a margin sends no EN_CHANGE.
void CPageSetupDialog::WatchEdit(QWidget* edit) {
    auto* line = qobject_cast<QLineEdit*>(edit);
    if (!line)
        return;
    line->setProperty(page_setup_dialog::kWatchedEdit, true);
    line->installEventFilter(this);
    connect(line, &QLineEdit::textEdited, this, [this, line] { SendCommand(line, EN_CHANGE); });
}

// Watches two kinds of object: the sample frame for resizes and the marked edits for loss of
// focus. The IsRunning test keeps focus changes outside the modal run from becoming commands. The
// event is then passed to the base, so nothing is swallowed here.
bool CPageSetupDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pSampleFrame && event->type() == QEvent::Resize)
        LayoutSample();
    else if (event->type() == QEvent::FocusOut &&
             watched->property(page_setup_dialog::kWatchedEdit).toBool() && IsRunning())
        SendCommand(static_cast<QWidget*>(watched), EN_KILLFOCUS);
    return CDialog::eventFilter(watched, event);
}

// An inch is 2540 hundredths of a millimetre or 1000 thousandths of an inch. The metric flag
// decides alone, so it wins if both are set.
int CPageSetupDialog::UnitsPerInch() const {
    return (m_psd.Flags & PSD_INHUNDREDTHSOFMILLIMETERS) ? 2540 : 1000;
}

// A point is 1/72 inch: 18 points become 250 in thousandths of an inch and 635 in hundredths of a
// millimetre.
int CPageSetupDialog::FromPoints(double points) const {
    return static_cast<int>(std::lround(points * UnitsPerInch() / 72.0));
}

// Builds the printer and working records from copies, so a failure leaves m_psd as it was. Returns
// 0 on success and otherwise the error code that DoModal publishes.
DWORD CPageSetupDialog::PrepareRecords() {
    // A printer given through UsePrinter is already in place, and the working records stay null
    // for it.
    if (m_bFilePrinter && m_printer)
        return 0;
    HDevNames names = CopyDevNames(m_psd.hDevNames.get());
    HDevMode mode = CopyDevMode(m_psd.hDevMode.get());
    if (!names) {
        HDevNames defaultNames;
        HDevMode defaultMode;
        GetDefaultPrinterBlocks(defaultNames, defaultMode);
        if (!defaultNames)
            return PDERR_NODEFAULTPRN;
        names = std::move(defaultNames);
        // A mode the caller gave without names is kept, and must then match the default printer's
        // device in the check below.
        if (!mode)
            mode = std::move(defaultMode);
    }
    if (mode && mode->deviceName != names->device)
        return PDERR_DNDMMISMATCH;
    std::unique_ptr<QPrinter> printer = MakePrinter(names.get(), mode.get());
    if (!printer)
        return PDERR_PRINTERNOTFOUND;
    // Members are replaced only after every check has passed.
    m_printer = std::move(printer);
    m_workNames = std::move(names);
    m_workMode = std::move(mode);
    return 0;
}

int CPageSetupDialog::DoModal() {
    SetCommDlgExtendedError(0);
    // Must come before ApplyPaper and the margin defaults, which both scale by UnitsPerInch. The
    // flag stays set in m_psd so the caller can tell which units the results are in.
    if (!(m_psd.Flags & (PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)))
        m_psd.Flags |= QLocale().measurementSystem() == QLocale::MetricSystem ? PSD_INHUNDREDTHSOFMILLIMETERS
                                                                              : PSD_INTHOUSANDTHSOFINCHES;
    if (m_psd.Flags & PSD_RETURNDEFAULT) {
        if (m_psd.hDevNames || m_psd.hDevMode) {
            SetCommDlgExtendedError(PDERR_RETDEFFAILURE);
            return 0;
        }
        // Makes PrepareRecords look up the default printer even if UsePrinter supplied another
        // one.
        m_bFilePrinter = false;
    }
    if (const DWORD failure = PrepareRecords()) {
        SetCommDlgExtendedError(failure);
        return 0;
    }
    const QPageLayout layout = m_printer->pageLayout();
    m_pageSize = layout.pageSize().isValid() ? layout.pageSize() : QPageSize(QPageSize::Letter);
    m_orientation = layout.orientation();
    // Saved before ApplyPaper, which overwrites both fields here and again on each paper change
    // while the dialog runs.
    const POINT paperBefore = m_psd.ptPaperSize;
    const RECT minBefore = m_psd.rtMinMargin;
    ApplyPaper();
    // ApplyPaper has already filled the paper size and minimum margins, so just the records remain
    // to be handed over.
    if (m_psd.Flags & PSD_RETURNDEFAULT) {
        m_psd.hDevNames = std::move(m_workNames);
        m_psd.hDevMode = std::move(m_workMode);
        m_printer.reset();
        return IDOK;
    }
    if (!(m_psd.Flags & PSD_MARGINS)) {
        // An inch all round, at least the minimum.
        const int inch = UnitsPerInch();
        // Needs the minimums from ApplyPaper. In metric units a minimum of 635 gives a margin of
        // 2540, while a minimum of 3000 gives 3000.
        m_psd.rtMargin = {std::max(inch, m_psd.rtMinMargin.left), std::max(inch, m_psd.rtMinMargin.top),
                          std::max(inch, m_psd.rtMinMargin.right), std::max(inch, m_psd.rtMinMargin.bottom)};
    }
    const int result = CDialog::DoModal();
    if (result != IDOK) {
        m_psd.ptPaperSize = paperBefore;
        m_psd.rtMinMargin = minBefore;
    }
    // A file printer is kept for another run, as no record could recreate it; a queue's printer is
    // made afresh by PrepareRecords.
    if (!m_bFilePrinter)
        m_printer.reset();
    m_workNames.reset();
    m_workMode.reset();
    // 0 is reserved for failures, so any result other than IDOK is reported as a cancel.
    return result == IDOK ? IDOK : IDCANCEL;
}

// Pushes the chosen size and orientation to the printer, then derives m_psd's paper size and
// minimum margins from them. The printer must be set first, because the minimum margins are read
// back from its layout. A4 is defined as 210 by 297 mm, so it becomes 21000 by 29700 in metric
// units and 8268 by 11693 in thousandths of an inch.
void CPageSetupDialog::ApplyPaper() {
    if (!m_printer)
        return;
    m_printer->setPageOrientation(m_orientation);
    m_printer->setPageSize(m_pageSize);
    // From the size as the paper is defined: Qt's sizes in other units are rounded.
    QSizeF inches = m_pageSize.definitionSize();
    if (m_pageSize.definitionUnits() == QPageSize::Millimeter)
        inches /= 25.4;
    else if (m_pageSize.definitionUnits() != QPageSize::Inch)
        inches = m_pageSize.size(QPageSize::Millimeter) / 25.4;
    POINT paper = {static_cast<LONG>(std::lround(inches.width() * UnitsPerInch())),
                   static_cast<LONG>(std::lround(inches.height() * UnitsPerInch()))};
    // The definition size takes no account of orientation, so landscape A4 is swapped here to
    // 29700 by 21000.
    if (m_orientation == QPageLayout::Landscape)
        std::swap(paper.x, paper.y);
    m_psd.ptPaperSize = paper;
    // With PSD_MINMARGINS the caller's own minimums stand, whatever paper is chosen.
    if (!(m_psd.Flags & PSD_MINMARGINS)) {
        QPageLayout layout = m_printer->pageLayout();
        // The layout is a copy, so changing its units does not touch the printer. Points are what
        // FromPoints expects.
        layout.setUnits(QPageLayout::Point);
        const QMarginsF minimum = layout.minimumMargins();
        m_psd.rtMinMargin = {FromPoints(minimum.left()), FromPoints(minimum.top()),
                             FromPoints(minimum.right()), FromPoints(minimum.bottom())};
    }
    LayoutSample();
}

// Fits the paper's proportions into the frame, leaving room for the shadows. A 180 by 200 frame
// leaves 174 by 194; Letter at 8500 by 11000 scales to 149 by 194 and is placed at (14, 1). The
// shadows lie along the right and bottom edges, each shifted by kShadow so that they look cast by
// the page.
void CPageSetupDialog::LayoutSample() {
    const QSize room =
        m_pSampleFrame->size() - QSize(2 * page_setup_dialog::kShadow, 2 * page_setup_dialog::kShadow);
    const POINT paper = m_psd.ptPaperSize;
    QSize page = room;
    // A paper size that is still zero has no proportions to keep, so the page fills the room.
    if (paper.x > 0 && paper.y > 0)
        page = QSize(paper.x, paper.y).scaled(room, Qt::KeepAspectRatio);
    // Extremely narrow paper can scale down to zero pixels; one pixel is kept.
    page = page.expandedTo(QSize(1, 1));
    const QPoint at((m_pSampleFrame->width() - page.width() - page_setup_dialog::kShadow) / 2,
                    (m_pSampleFrame->height() - page.height() - page_setup_dialog::kShadow) / 2);
    m_pSample->setGeometry(QRect(at, page));
    if (QWidget* right = FindDlgItem(m_pSampleFrame, IDC_PSD_SAMPLE_SHADOW_RIGHT))
        right->setGeometry(at.x() + page.width(), at.y() + page_setup_dialog::kShadow,
                           page_setup_dialog::kShadow, page.height());
    if (QWidget* bottom = FindDlgItem(m_pSampleFrame, IDC_PSD_SAMPLE_SHADOW_BOTTOM))
        bottom->setGeometry(at.x() + page_setup_dialog::kShadow, at.y() + page.height(), page.width(),
                            page_setup_dialog::kShadow);
    m_pSample->update();
}

void CPageSetupDialog::RedrawSample() {
    m_pSample->update();
}

// Reloads the size, source and orientation controls from the current printer and choice, and sets
// which controls are enabled. It runs when the dialog opens and after another printer is picked,
// so the printer and working mode must be in place first.
void CPageSetupDialog::FillPaperControls() {
    auto* size = GetDlgItem<QComboBox>(IDC_PSD_SIZE);
    m_sizes.clear();
    // A file printer has no queue to ask, so it takes the standard list below, as does a queue
    // that reports no sizes.
    if (!m_bFilePrinter && m_printer) {
        const QPrinterInfo info(*m_printer);
        for (const QPageSize& supported : info.supportedPageSizes())
            m_sizes.push_back(supported);
    }
    if (m_sizes.empty()) {
        // A file prints on any standard paper.
        for (int id = 0; id < QPageSize::LastPageSize; ++id) {
            if (id != QPageSize::Custom)
                m_sizes.emplace_back(static_cast<QPageSize::PageSizeId>(id));
        }
    }
    // isEquivalentTo compares the dimensions, so a size matches even when the printer lists it
    // under another name.
    auto current = std::find_if(m_sizes.begin(), m_sizes.end(),
                                [this](const QPageSize& s) { return s.isEquivalentTo(m_pageSize); });
    // A size the list lacks is added so the combo can show it. The iterator is taken again because
    // push_back may have moved the elements.
    if (current == m_sizes.end()) {
        m_sizes.push_back(m_pageSize);
        current = m_sizes.end() - 1;
    }
    {
        // Items are added in the order of m_sizes, and WindowProc relies on the combo index being
        // the index into that vector.
        const QSignalBlocker block(size);
        size->clear();
        for (const QPageSize& s : m_sizes)
            size->addItem(s.name());
        size->setCurrentIndex(static_cast<int>(current - m_sizes.begin()));
    }

    auto* source = GetDlgItem<QComboBox>(IDC_PSD_SOURCE);
    const QSignalBlocker blockSource(source);
    source->clear();
    source->addItem(QStringLiteral("Automatically Select"), QString());
    // The source lives in the combo while the dialog runs: OnOK and OnPrinter read the item's
    // data, not its label. Adding the first item already made it current, so index 1 is set only
    // when the mode names a source.
    const std::string chosen = m_workMode ? m_workMode->paperSource : std::string();
    if (!chosen.empty()) {
        source->addItem(QString::fromStdString(chosen), QString::fromStdString(chosen));
        source->setCurrentIndex(1);
    }

    GetDlgItem<QRadioButton>(IDC_PSD_PORTRAIT)->setChecked(m_orientation == QPageLayout::Portrait);
    GetDlgItem<QRadioButton>(IDC_PSD_LANDSCAPE)->setChecked(m_orientation == QPageLayout::Landscape);

    const DWORD flags = m_psd.Flags;
    size->setEnabled(!(flags & PSD_DISABLEPAPER));
    source->setEnabled(!(flags & PSD_DISABLEPAPER));
    GetDlgItem(IDC_PSD_PORTRAIT)->setEnabled(!(flags & PSD_DISABLEORIENTATION));
    GetDlgItem(IDC_PSD_LANDSCAPE)->setEnabled(!(flags & PSD_DISABLEORIENTATION));
    GetDlgItem(IDC_PSD_PRINTER)->setEnabled(!(flags & PSD_DISABLEPRINTER));
    for (int id : page_setup_dialog::kMarginIds)
        GetDlgItem(id)->setEnabled(!(flags & PSD_DISABLEMARGINS));
}

// 1000 thousandths show as 1.00" and 2540 hundredths of a millimetre as 25.4 mm. QString::number
// writes a decimal point in any locale, which is what MarginTextValue reads back.
void CPageSetupDialog::ShowMargin(int id, int value) {
    QString text;
    if (UnitsPerInch() == 1000)
        text = QString::number(value / 1000.0, 'f', 2) + QLatin1Char('"');
    else
        text = QString::number(value / 100.0, 'f', 1) + QStringLiteral(" mm");
    SetDlgItemText(id, text.toStdString());
}

// The scale follows the flags and not the unit typed: 0.5 gives 500 in thousandths of an inch and
// 50 in hundredths of a millimetre.
int CPageSetupDialog::ReadMargin(int id) const {
    const double scale = UnitsPerInch() == 1000 ? 1000.0 : 100.0;
    return static_cast<int>(MarginTextValue(GetDlgItemText(id)) * scale);
}

RECT CPageSetupDialog::ReadMarginEdits() const {
    return {ReadMargin(IDC_PSD_MARGIN_LEFT), ReadMargin(IDC_PSD_MARGIN_TOP), ReadMargin(IDC_PSD_MARGIN_RIGHT),
            ReadMargin(IDC_PSD_MARGIN_BOTTOM)};
}

// Relies on DoModal having settled the paper, margins and printer. The controls are loaded before
// the base's initialisation runs.
bool CPageSetupDialog::OnInitDialog() {
    FillPaperControls();
    ShowMargin(IDC_PSD_MARGIN_LEFT, m_psd.rtMargin.left);
    ShowMargin(IDC_PSD_MARGIN_TOP, m_psd.rtMargin.top);
    ShowMargin(IDC_PSD_MARGIN_RIGHT, m_psd.rtMargin.right);
    ShowMargin(IDC_PSD_MARGIN_BOTTOM, m_psd.rtMargin.bottom);
    LayoutSample();
    return CDialog::OnInitDialog();
}

void CPageSetupDialog::OnOK() {
    // When this fails the dialog stays open and m_psd's margins and records are untouched.
    if (!UpdateData(true))
        return;
    // Margins never go below what the printer reaches.
    const RECT typed = ReadMarginEdits();
    const RECT& minimum = m_psd.rtMinMargin;
    // The displayed text is rounded, so even an unedited margin can read back too small: 254 shows
    // as 2.5 mm and reads as 250, and a minimum of 254 lifts it back.
    m_psd.rtMargin = {std::max(typed.left, minimum.left), std::max(typed.top, minimum.top),
                      std::max(typed.right, minimum.right), std::max(typed.bottom, minimum.bottom)};
    if (m_printer) {
        // Brings the printer up to the current paper before the records are taken from it.
        ApplyPaper();
        HDevNames names;
        HDevMode mode;
        BlocksFromPrinter(*m_printer, names, mode);
        if (mode) {
            auto* source = GetDlgItem<QComboBox>(IDC_PSD_SOURCE);
            // The printer object is not told of a source choice, so it is copied from the combo
            // into the new mode.
            mode->paperSource = source->currentData().toString().toStdString();
        }
        m_psd.hDevNames = std::move(names);
        m_psd.hDevMode = std::move(mode);
    }
    // Comes last, so the results are complete when the modal loop ends.
    EndDialog(IDOK);
}

// Acts on the base's own controls first, then hands every message on to DefWindowProc, including
// those it has just acted on. Commands that arrive while the dialog is not running skip the first
// part.
LRESULT CPageSetupDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && IsRunning()) {
        const int id = LOWORD(static_cast<DWORD>(wParam));
        const UINT code = HIWORD(static_cast<DWORD>(wParam));
        if (id == IDC_PSD_SIZE && code == CBN_SELCHANGE) {
            const int index = GetDlgItem<QComboBox>(IDC_PSD_SIZE)->currentIndex();
            // A combo with no selection reports -1, which must not be used as an index.
            if (index >= 0 && index < static_cast<int>(m_sizes.size())) {
                m_pageSize = m_sizes[static_cast<std::size_t>(index)];
                ApplyPaper();
            }
        } else if ((id == IDC_PSD_PORTRAIT || id == IDC_PSD_LANDSCAPE) && code == BN_CLICKED) {
            m_orientation = id == IDC_PSD_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait;
            ApplyPaper();
        } else if (id == IDC_PSD_PRINTER && code == BN_CLICKED) {
            OnPrinter();
        } else if (page_setup_dialog::IsMarginId(id) && (code == EN_CHANGE || code == EN_KILLFOCUS)) {
            // The typed margins are not stored yet. DrawSample reads the edits while the dialog
            // runs, so a repaint is enough, and OnOK stores them.
            m_pSample->update();
        }
    }
    return DefWindowProc(this, message, wParam, lParam);
}

// Runs the print dialog on copies of the working records, so cancelling it, or picking a printer
// that cannot be made, leaves the current choice alone.
void CPageSetupDialog::OnPrinter() {
    CPrintDialog dialog(TRUE, CPrintDialog::kStandardFlags, this);
    dialog.m_pd.hDevNames = CopyDevNames(m_workNames.get());
    dialog.m_pd.hDevMode = CopyDevMode(m_workMode.get());
    // There is no mode to fill in when the dialog runs on a file printer.
    if (dialog.m_pd.hDevMode) {
        // The paper as chosen here so far.
        dialog.m_pd.hDevMode->pageSize = m_pageSize;
        dialog.m_pd.hDevMode->orientation = m_orientation;
        dialog.m_pd.hDevMode->paperSource =
            GetDlgItem<QComboBox>(IDC_PSD_SOURCE)->currentData().toString().toStdString();
    }
    if (dialog.DoModal() != IDOK)
        return;
    std::unique_ptr<QPrinter> printer = MakePrinter(dialog.m_pd.hDevNames.get(), dialog.m_pd.hDevMode.get());
    if (!printer)
        return;
    m_printer = std::move(printer);
    // The choice is now a queue, so its sizes can be listed and DoModal drops the printer at the
    // end of the run.
    m_bFilePrinter = false;
    m_workNames = std::move(dialog.m_pd.hDevNames);
    m_workMode = std::move(dialog.m_pd.hDevMode);
    const QPageLayout layout = m_printer->pageLayout();
    // If the new printer reports no valid size, the paper chosen so far is kept and ApplyPaper
    // sets it on that printer.
    if (layout.pageSize().isValid())
        m_pageSize = layout.pageSize();
    m_orientation = layout.orientation();
    FillPaperControls();
    ApplyPaper();
}

// The base declines both hooks, so the default drawing goes ahead.
BOOL CPageSetupDialog::PreDrawPage(WORD, WORD, PAGESETUPDLG_*) {
    return FALSE;
}

BOOL CPageSetupDialog::OnDrawPage(CDC*, UINT, RECT*) {
    return FALSE;
}

// Draws the sample as a sequence of steps, offering each one to OnDrawPage before falling back to
// DrawDefaultStep. Lengths from m_psd are scaled to the widget's pixels separately for width and
// height.
void CPageSetupDialog::DrawSample(CDC& dc, const QSize& size) {
    RECT page = {0, 0, size.width(), size.height()};
    // This flag also bypasses the hooks, leaving a blank white page.
    if (m_psd.Flags & PSD_DISABLEPAGEPAINTING) {
        dc.FillRect(page, GetStockBrush(WHITE_BRUSH));
        return;
    }
    const bool hooks = (m_psd.Flags & PSD_ENABLEPAGEPAINTHOOK) != 0;
    const bool envelope = page_setup_dialog::IsEnvelope(m_pageSize);
    WORD flags = m_orientation == QPageLayout::Landscape ? PSD_SAMPLE_LANDSCAPE : PSD_SAMPLE_PORTRAIT;
    if (envelope)
        flags |= PSD_SAMPLE_ENVELOPE;
    if (hooks && PreDrawPage(static_cast<WORD>(m_pageSize.id()), flags, &m_psd))
        return;

    // Paper lengths to sample pixels.
    const POINT paper = m_psd.ptPaperSize;
    // On a sample 149 pixels wide, a margin of 1000 on 8500 wide paper is 17.5 pixels and rounds
    // to 18. A zero paper size gives 0 and avoids the division.
    auto toX = [&](LONG v) {
        return paper.x > 0 ? static_cast<LONG>(std::lround(double(v) * size.width() / paper.x)) : 0;
    };
    auto toY = [&](LONG v) {
        return paper.y > 0 ? static_cast<LONG>(std::lround(double(v) * size.height() / paper.y)) : 0;
    };
    auto inset = [&](const RECT& margins) {
        RECT r = {toX(margins.left), toY(margins.top), size.width() - toX(margins.right),
                  size.height() - toY(margins.bottom)};
        // Margins that overlap collapse to an empty rectangle instead of an inverted one: a left
        // edge at 88 and a right edge at 61 both become 88.
        r.right = std::max(r.right, r.left);
        r.bottom = std::max(r.bottom, r.top);
        return r;
    };
    const RECT minimum = inset(m_psd.rtMinMargin);
    // While running, the edits hold the newest values; otherwise their text may not have been
    // loaded, so the stored margins are used.
    const RECT margins = inset(IsRunning() ? ReadMarginEdits() : m_psd.rtMargin);

    struct Step {
        UINT message;
        RECT rect;
    };
    // The full page must come first, since it fills the sample with white and would cover anything
    // drawn earlier.
    std::vector<Step> steps = {{WM_PSD_FULLPAGERECT, page},
                               {WM_PSD_MINMARGINRECT, minimum},
                               {WM_PSD_MARGINRECT, margins},
                               {WM_PSD_GREEKTEXTRECT, margins}};
    if (envelope) {
        // A 160 by 80 pixel envelope gets a stamp of 20 by 16 in the top right corner of the
        // margins; the block at the top left is 53 wide and as tall as the stamp. The floor of 2
        // keeps the stamp from vanishing on tiny samples.
        const LONG stampW = std::max<LONG>(size.width() / 8, 2),
                   stampH = std::max<LONG>(size.height() / 5, 2);
        steps.push_back({WM_PSD_ENVSTAMPRECT,
                         {margins.right - stampW, margins.top, margins.right, margins.top + stampH}});
        steps.push_back({WM_PSD_YAFULLPAGERECT,
                         {margins.left, margins.top, margins.left + size.width() / 3, margins.top + stampH}});
    }
    for (Step& step : steps) {
        // The hook receives a pointer to the step's own rectangle, so if it changes the rectangle
        // and returns FALSE, the default drawing uses the changed one.
        if (!(hooks && OnDrawPage(&dc, step.message, &step.rect)))
            DrawDefaultStep(dc, step.message, step.rect);
    }
}

// Each case puts the old pen and brush back before leaving. For the pens created here that must
// happen before the end of the block, where they are destroyed.
void CPageSetupDialog::DrawDefaultStep(CDC& dc, UINT message, const RECT& rect) {
    switch (message) {
        case WM_PSD_FULLPAGERECT: {
            CPen* oldPen = dc.SelectObject(GetStockPen(BLACK_PEN));
            CBrush* oldBrush = dc.SelectObject(GetStockBrush(WHITE_BRUSH));
            dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
            dc.SelectObject(oldBrush);
            dc.SelectObject(oldPen);
            break;
        }
        case WM_PSD_MARGINRECT:
        case WM_PSD_ENVSTAMPRECT: {
            CPen dotted;
            dotted.CreatePen(PS_DOT, 1, RGB(128, 128, 128));
            CPen* oldPen = dc.SelectObject(&dotted);
            // The null brush leaves the inside unfilled, so the page already drawn stays visible.
            CBrush* oldBrush = dc.SelectObject(GetStockBrush(NULL_BRUSH));
            dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
            dc.SelectObject(oldBrush);
            dc.SelectObject(oldPen);
            break;
        }
        case WM_PSD_GREEKTEXTRECT:
        case WM_PSD_YAFULLPAGERECT: {
            // Lines standing for text.
            CPen grey;
            grey.CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
            CPen* oldPen = dc.SelectObject(&grey);
            // Lines are 4 pixels apart and start 2 pixels in: a rectangle from 0 to 20 gets lines
            // at 2, 6, 10, 14 and 18. An empty rectangle gets none.
            for (LONG y = rect.top + 2; y < rect.bottom - 1; y += 4) {
                dc.MoveTo(rect.left + 2, y);
                dc.LineTo(rect.right - 2, y);
            }
            dc.SelectObject(oldPen);
            break;
        }
        default:
            break;  // the minimum margins are not shown
    }
}
