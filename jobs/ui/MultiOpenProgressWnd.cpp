/*
 * Shows a job's progress as a title, a file line, a bar and a Stop button. Create places the
 * window, hidden, in its parent; CreateControls then lays out the children from the window's size
 * at that moment, so the geometry must be set first. The setters skip a control that is null. Stop
 * ends nothing itself: it posts a message to the view given to Create, which has to act on it.
 */
#include "jobs/ui/MultiOpenProgressWnd.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/Fonts.h"
#include "common/ui/WindowHelpers.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"

namespace progress_wnd {

// The file line copies at most this many bytes of a path (on a character boundary).
constexpr size_t kMaxFileTextLength = 518;

std::string CutPath(const std::string& path) {
    if (path.size() <= kMaxFileTextLength)
        return path;
    size_t cut = kMaxFileTextLength;
    // UTF-8 continuation bytes have the form 10xxxxxx. If a two-byte character lies at 517 and
    // 518, path[518] is such a byte, so the cut moves back to 517 and the character is dropped
    // whole.
    while (cut > 0 && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80)
        --cut;
    return path.substr(0, cut);
}

}  // namespace progress_wnd

C_MultiOpenProgressWnd::C_MultiOpenProgressWnd(QWidget* parent) : QWidget(parent) {
    m_pFont = std::make_unique<CFont>();
    CreatePointFontSafe("MS Sans Serif", 70, *m_pFont);
}

C_MultiOpenProgressWnd::~C_MultiOpenProgressWnd() = default;

bool C_MultiOpenProgressWnd::Create(QWidget* parent, const QRect& rect, QWidget* view) {
    if (parent == nullptr || view == nullptr)
        return false;
    m_pView = view;
    setParent(parent);
    SetDlgCtrlID(this, IDC_JOB_PROGRESS_WND);
    setWindowTitle(QString());
    setCursor(Qt::ArrowCursor);
    setGeometry(rect);
    hide();
    return true;
}

void C_MultiOpenProgressWnd::CreateControls() {
    // New controls start a new run, in which Stop may post its message again.
    m_bStopped = 0;
    std::string caption;
    if (!LoadString(IDS_JOB_STOP, caption))
        return;
    const QFont& font = m_pFont->GetFont();
    const int l = 0, t = 0, r = width(), b = height();

    m_pStop = new QPushButton(QString::fromUtf8(caption), this);
    SetDlgCtrlID(m_pStop, IDC_JOB_STOP);
    // Measured in the button's own font as the system gives it, before ours is set.
    const QFontMetrics metrics(QApplication::font(m_pStop));
    const int cx = metrics.horizontalAdvance(QString::fromUtf8(caption));
    const int cy = metrics.height();
    m_pStop->setFont(font);
    // The button is twice the caption's width and about 1.6 text heights tall, 2 pixels off the
    // right and bottom edges. In a 300 by 60 window with a caption 30 wide and 13 high it spans
    // 238 to 298 across and 37 to 58 down.
    const int buttonLeft = r - 2 * cx - 2;
    const int buttonTop = static_cast<int>(b - 1.6 * cy) - 2;
    const int buttonRight = r - 2;
    const int buttonBottom = b - 2;
    m_pStop->setGeometry(buttonLeft, buttonTop, buttonRight - buttonLeft, buttonBottom - buttonTop);
    m_pStop->setAutoDefault(false);
    connect(m_pStop, &QPushButton::clicked, this, [this] { OnStop(); });
    m_pStop->show();

    m_pBar = new QProgressBar(this);
    SetDlgCtrlID(m_pBar, IDC_JOB_PROGRESS_BAR);
    m_pBar->setRange(0, 100);
    m_pBar->setValue(0);
    m_pBar->setTextVisible(false);
    // The bar fills the button's row up to 4 pixels before it; in a narrow window its width stops
    // at 0 and does not turn negative.
    m_pBar->setGeometry(l, buttonTop, std::max(0, buttonLeft - 4 - l), buttonBottom - buttonTop);
    m_pBar->hide();  // until the first SetProgress

    // Half the height left above the button row: (60 - 21 - 2) / 2 = 18 in the same example. The
    // title then covers y 2 to 11 and the file line, 14 lower, 16 to 25.
    const int h = ((b - t) - (buttonBottom - buttonTop) - 2) / 2;
    // A QRect made from two points includes the second one, hence the - 1 on both coordinates.
    const QRect titleRect(QPoint(l + 2, t + 2), QPoint(r - 2 - 1, h - 6 - 1));
    m_pTitle = new QLabel(this);
    SetDlgCtrlID(m_pTitle, IDC_JOB_TITLE_TEXT);
    m_pTitle->setFont(font);
    m_pTitle->setGeometry(titleRect);
    m_pTitle->show();
    m_pFile = new QLabel(this);
    SetDlgCtrlID(m_pFile, IDC_JOB_FILE_TEXT);
    m_pFile->setFont(font);
    m_pFile->setWordWrap(false);
    m_pFile->setGeometry(titleRect.translated(0, h - 4));
    m_pFile->show();
}

void C_MultiOpenProgressWnd::SetTitle(const std::string& text) {
    if (m_pTitle)
        m_pTitle->setText(QString::fromUtf8(text));
}

void C_MultiOpenProgressWnd::SetFileText(const std::string& path) {
    if (!m_pFile)
        return;
    std::string text = progress_wnd::CutPath(path);
    CompactPathText(text, m_pFile, m_pFont.get(), nullptr, nullptr);
    // The label draws with the widget font, which may measure wider than the
    // outlines the path was fitted with: its middle goes too, the name stays.
    const QString shown = QString::fromUtf8(text);
    m_pFile->setText(
        m_pFile->fontMetrics().elidedText(shown, Qt::ElideMiddle, m_pFile->contentsRect().width()));
}

void C_MultiOpenProgressWnd::SetProgress(int item, int items, int step, int steps) {
    if (!m_pBar)
        return;
    m_pBar->setValue(ProgressPosition(item, items, step, steps));
    m_pBar->show();
}

// Each step is an equal share of the bar and the items divide it: item 3 of 10 in step 2 of 2
// gives 100 * (3 + 10) / 20 = 65. Signs are dropped and a zero item or step counts as 1, so the
// divisor is at least 1 and the result stays within 0..100. All zeros give 100.
int C_MultiOpenProgressWnd::ProgressPosition(int item, int items, int step, int steps) {
    // In whole numbers: 100·(i + n'·(s - 1)) / (m'·n'), rounded half up,
    // with n' = max(n, i) and m' = max(m, s).
    const std::int64_t i = item == 0 ? 1 : std::llabs(item);
    const std::int64_t s = step == 0 ? 1 : std::llabs(step);
    const std::int64_t n = std::max<std::int64_t>(std::llabs(items), i);
    const std::int64_t m = std::max<std::int64_t>(std::llabs(steps), s);
    const std::int64_t numerator = 100 * (i + n * (s - 1));
    const std::int64_t denominator = m * n;
    // Adding half the divisor rounds in whole numbers: item 1 of 8 in a single step is 12.5, and
    // (200 + 8) / 16 gives 13.
    return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

void C_MultiOpenProgressWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}

void C_MultiOpenProgressWnd::OnStop() {
    // Further clicks in the same run post nothing, so the view gets one cancel message.
    if (m_bStopped)
        return;
    m_bStopped = 1;
    if (m_pView)
        PostMessage(m_pView, UM_JOB_CANCEL, 0, 0);
}
