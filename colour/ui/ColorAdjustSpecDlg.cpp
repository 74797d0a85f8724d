/*
 * Turns typed formulas into preview tables, a message and a curve while the user edits, and writes
 * the caller's record once OK finds no error. SetSpec comes before the dialog runs: it keeps
 * pointers to the caller's record and status and fills the strings that OnInitDialog shows. From
 * then on a change or focus move in a formula edit goes through OnEditNotify to EvaluateSpec,
 * which rebuilds the tables and status and repaints the curve. An adapter registered with a
 * factory lets other code open the dialog through an abstract editor.
 */
#include "colour/ui/ColorAdjustSpecDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <cstdio>

#include "common/Expression.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ColorAdjustSpecFactory.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DrawingHelpers.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"

namespace {

constexpr int kMaxNameChars = 25;
constexpr int kMaxFormulaChars = 200;

// The place texts carry one real; they are our own strings, never the user's.
std::string FormatPlace(UINT id, double x) {
    char text[160];
    std::snprintf(text, sizeof text, LoadStr(id).c_str(), x);
    return text;
}

// Needs the red, green and blue edit ids to be consecutive in that order, giving 0, 1 and 2. The
// -1 that means no channel yet falls outside that range, so callers test the result before
// indexing a table.
int ChannelIndex(int id) {
    return id - IDC_COLOR_ADJUST_RED;
}

// The curve box: painted by the dialog through a context.
class CurveBox : public QWidget {
public:
    CurveBox(QWidget* parent, std::function<void(CDC&)> paint) : QWidget(parent), m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override { PaintThroughDC(this, true, m_paint); }

private:
    std::function<void(CDC&)> m_paint;
};

}  // namespace

// EN_SETFOCUS, EN_KILLFOCUS of the formula edits; EN_CHANGE comes from their text signal.
class C_ColorAdjustSpecDlg::EditWatcher : public QObject {
public:
    explicit EditWatcher(C_ColorAdjustSpecDlg* dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const int id = GetDlgCtrlID(static_cast<QWidget*>(watched));
        if (event->type() == QEvent::FocusIn)
            m_dialog->OnEditNotify(id, EN_SETFOCUS);
        else if (event->type() == QEvent::FocusOut)
            m_dialog->OnEditNotify(id, EN_KILLFOCUS);
        // Passing the event on lets the edit still act on the focus change; returning true would
        // swallow it.
        return QObject::eventFilter(watched, event);
    }

private:
    C_ColorAdjustSpecDlg* m_dialog;
};

C_ColorAdjustSpecDlg::C_ColorAdjustSpecDlg(QWidget* parent)
    : CDialog(IDD_COLOR_ADJUST, parent), m_pEngine(NewExpression(20)) {
    setWindowTitle(QStringLiteral("Color Adjustment Definition"));
    m_pWatcher = new EditWatcher(this);
    auto makeEdit = [this](int id, int maxChars) {
        auto* edit = new QLineEdit(this);
        SetDlgCtrlID(edit, id);
        edit->setMaxLength(maxChars);
        return edit;
    };
    m_pName = makeEdit(IDC_COLOR_ADJUST_NAME, kMaxNameChars);
    m_pStart = makeEdit(IDC_COLOR_ADJUST_START, kMaxFormulaChars);
    const int channelIds[3] = {IDC_COLOR_ADJUST_RED, IDC_COLOR_ADJUST_GREEN, IDC_COLOR_ADJUST_BLUE};
    for (int c = 0; c < 3; ++c)
        m_pChannels[c] = makeEdit(channelIds[c], kMaxFormulaChars);
    // The name edit is left out, since it does not affect the tables; OnOK picks up its text
    // through a last evaluation.
    for (QLineEdit* edit : {m_pStart, m_pChannels[0], m_pChannels[1], m_pChannels[2]}) {
        edit->installEventFilter(m_pWatcher);
        const int id = GetDlgCtrlID(edit);
        connect(edit, &QLineEdit::textChanged, this, [this, id] { OnEditNotify(id, EN_CHANGE); });
    }

    m_pMessage = new QLabel(this);
    SetDlgCtrlID(m_pMessage, IDC_COLOR_ADJUST_MESSAGE);
    // Keeps a < in a message from being taken for rich-text markup.
    m_pMessage->setTextFormat(Qt::PlainText);
    m_pMessage->setFrameShape(QFrame::StyledPanel);
    m_pMessage->setMinimumWidth(360);
    m_pCurve = new CurveBox(this, [this](CDC& dc) { DrawCurveBox(dc); });
    SetDlgCtrlID(m_pCurve, IDC_COLOR_ADJUST_CURVE);
    m_pCurve->setFixedSize(132, 132);
    m_pCurveLabel = new QLabel(this);
    SetDlgCtrlID(m_pCurveLabel, IDC_COLOR_ADJUST_CURVE_LABEL);
    m_pCurveLabel->setAlignment(Qt::AlignCenter);

    auto* form = new QGridLayout;
    auto addRow = [this, form](int row, const char* text, QLineEdit* edit) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(edit);
        form->addWidget(label, row, 0);
        form->addWidget(edit, row, 1);
    };
    addRow(0, "&Name:", m_pName);
    addRow(1, "&Initial expression:", m_pStart);
    addRow(2, "New &Red =", m_pChannels[0]);
    addRow(3, "New &Green =", m_pChannels[1]);
    addRow(4, "New &Blue =", m_pChannels[2]);
    auto* vocabulary = new QLabel(QStringLiteral("X: the color value normalized to [0..1]\n"
                                                 "A1, A2, A3: adjustment factors in [-255..255]"),
                                  this);
    form->addWidget(vocabulary, 5, 0, 1, 2);
    form->addWidget(m_pMessage, 6, 0, 1, 2);

    auto* curveColumn = new QVBoxLayout;
    curveColumn->addWidget(m_pCurveLabel);
    curveColumn->addWidget(m_pCurve);
    curveColumn->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(curveColumn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(
        AddOkCancelHelpButtons(this, Qt::Horizontal, [] { ShowHelpContext(IDD_COLOR_ADJUST); }));
}

C_ColorAdjustSpecDlg::~C_ColorAdjustSpecDlg() = default;

// status.x is a level from 0 to 255, shown on the 0..1 scale of the formulas: 128 / 255.0 gives
// about 0.502. The initial expression has no X, so its place text takes no number.
std::string C_ColorAdjustSpecDlg::StatusMessage(const ColorAdjustmentError& status) {
    std::string text = ExpressionErrorText(status.status);
    if (status.status == kExprNoErrors)
        return text;
    const double x = status.x / 255.0;
    switch (status.formula) {
        case kColorFormulaRed:
            return text + FormatPlace(IDS_RED_PLACE, x);
        case kColorFormulaGreen:
            return text + FormatPlace(IDS_GREEN_PLACE, x);
        case kColorFormulaBlue:
            return text + FormatPlace(IDS_BLUE_PLACE, x);
        default:
            return text + LoadStr(IDS_START_PLACE);
    }
}

// The pointers are kept, not copies, so both objects must outlive the dialog's run. A null
// argument or a missing engine returns before anything is stored. The edits are not touched until
// OnInitDialog.
BOOL C_ColorAdjustSpecDlg::SetSpec(C_ColorAdjustSpec* record, ColorAdjustmentError* status) {
    if (!m_pEngine || record == nullptr || status == nullptr)
        return FALSE;
    m_pRecord = record;
    m_pStatus = status;
    m_strStart = QString::fromStdString(record->startFormula);
    m_strRed = QString::fromStdString(record->redFormula);
    m_strGreen = QString::fromStdString(record->greenFormula);
    m_strBlue = QString::fromStdString(record->blueFormula);
    m_strMessage = QString::fromStdString(StatusMessage(*status));
    return TRUE;
}

// The -1 leaves the curve box empty until a channel edit gains the focus. The name is set here
// because DoDataExchange does not cover it. False, by MFC's convention, says that the focus has
// already been placed.
bool C_ColorAdjustSpecDlg::OnInitDialog() {
    m_bCancelling = false;
    m_nFocusedChannel = -1;
    m_strCurveLabel.clear();
    if (m_pRecord != nullptr) {
        const QSignalBlocker name(m_pName);
        m_pName->setText(QString::fromStdString(m_pRecord->name));
    }
    UpdateData(false);
    m_pName->setFocus();
    return false;
}

// EvaluateSpec saves and then loads while the user is typing. An edit whose text already matches
// is therefore skipped on loading, because setText would move the cursor to the end.
bool C_ColorAdjustSpecDlg::DoDataExchange(bool save) {
    QString* strings[4] = {&m_strStart, &m_strRed, &m_strGreen, &m_strBlue};
    QLineEdit* edits[4] = {m_pStart, m_pChannels[0], m_pChannels[1], m_pChannels[2]};
    for (int i = 0; i < 4; ++i) {
        if (save) {
            *strings[i] = edits[i]->text();
        } else if (edits[i]->text() != *strings[i]) {
            // Filled as data, not typed: no evaluation for each one.
            const QSignalBlocker block(edits[i]);
            edits[i]->setText(*strings[i]);
        }
    }
    if (!save) {
        m_pMessage->setText(m_strMessage);
        m_pCurveLabel->setText(m_strCurveLabel);
    }
    return true;
}

// Takes the formulas from the strings, so UpdateData(true) has to come first; the name is read
// straight from its edit. The factors have no controls here and are carried over, so that OK does
// not reset them.
C_ColorAdjustSpec C_ColorAdjustSpecDlg::TypedRecord() const {
    C_ColorAdjustSpec record;
    record.name = m_pName->text().toStdString();
    if (record.name.empty())
        record.name = LoadStr(IDS_UNTITLED);
    record.startFormula = m_strStart.toStdString();
    record.redFormula = m_strRed.toStdString();
    record.greenFormula = m_strGreen.toStdString();
    record.blueFormula = m_strBlue.toStdString();
    if (m_pRecord != nullptr) {
        record.a1 = m_pRecord->a1;
        record.a2 = m_pRecord->a2;
        record.a3 = m_pRecord->a3;
    }
    return record;
}

// The strings must be current before TypedRecord reads them, and the status before the label is
// chosen. m_typed is kept so that OnOK hands over the very record that was checked.
void C_ColorAdjustSpecDlg::EvaluateSpec() {
    if (m_bCancelling || m_pStatus == nullptr || !UpdateData(true))
        return;
    m_typed = TypedRecord();
    BuildColorAdjustmentLuts(m_typed, *m_pStatus, m_tables[0], m_tables[1], m_tables[2]);
    m_strMessage = QString::fromStdString(StatusMessage(*m_pStatus));
    // With the green edit remembered the index is 1 and the label IDS_RED_CURVE + 1, so the three
    // curve strings must be consecutive like the edit ids.
    const int channel = ChannelIndex(m_nFocusedChannel);
    if (channel >= 0 && channel < 3 && m_pStatus->status == kExprNoErrors)
        m_strCurveLabel = QString::fromStdString(LoadStr(IDS_RED_CURVE + static_cast<UINT>(channel)));
    else
        m_strCurveLabel.clear();
    UpdateData(false);
    m_pCurve->update();
}

// A change or a loss of focus leaves the remembered channel alone, so editing the initial
// expression keeps showing the curve of the channel last visited.
void C_ColorAdjustSpecDlg::OnEditNotify(int id, UINT code) {
    if (code == EN_SETFOCUS) {
        if (id == IDC_COLOR_ADJUST_START)
            return;  // only the channel edits evaluate on gaining the focus
        m_nFocusedChannel = id;
    }
    EvaluateSpec();
}

void C_ColorAdjustSpecDlg::DrawCurveBox(CDC& dc) {
    const QRect client = m_pCurve->rect();
    RECT rect{0, 0, client.width(), client.height()};
    DrawPushButtonFrame(m_pCurve, &dc, false, nullptr);
    rect = RECT{rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3};
    dc.FillRect(rect, GetStockBrush(WHITE_BRUSH));
    const int channel = ChannelIndex(m_nFocusedChannel);
    if (channel < 0 || channel > 2 || m_pStatus == nullptr || m_pStatus->status != kExprNoErrors)
        return;
    rect = RECT{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    const BYTE* table = m_tables[channel];
    for (int i = 0; i < 256; ++i) {
        // In the 132 pixel box the insets leave 5 to 127. Level 0 lands on x 5 and level 255 on x
        // 127; a table value of 0 gives y 127 and 255 gives y 5, since y grows downwards.
        // Multiplying before dividing keeps the integer division from yielding 0 too early.
        const int x = rect.left + (rect.right - rect.left) * i / 255;
        const int y = rect.bottom - table[i] * (rect.bottom - rect.top) / 255;
        const RECT dot{x, y, x + 1, y + 1};
        dc.FillRect(dot, GetStockBrush(BLACK_BRUSH));
    }
}

// The evaluation also takes in a changed name, which triggers none by itself. The caller's record
// is written after the status check, so a failing formula leaves it untouched, keeps the dialog
// open and moves the focus to the edit concerned.
void C_ColorAdjustSpecDlg::OnOK() {
    if (!UpdateData(true))
        return;
    EvaluateSpec();
    if (m_pStatus == nullptr || m_pRecord == nullptr)
        return;
    if (m_pStatus->status != kExprNoErrors) {
        QApplication::beep();
        int id = IDC_COLOR_ADJUST_START;
        switch (m_pStatus->formula) {
            case kColorFormulaRed:
                id = IDC_COLOR_ADJUST_RED;
                break;
            case kColorFormulaGreen:
                id = IDC_COLOR_ADJUST_GREEN;
                break;
            case kColorFormulaBlue:
                id = IDC_COLOR_ADJUST_BLUE;
                break;
            default:
                break;
        }
        GetDlgItem(id)->setFocus();
        return;
    }
    *m_pRecord = m_typed;
    EndDialog(IDOK);
}

// The flag goes up before closing, because closing can take the focus from an edit, and the
// evaluation that follows would overwrite the caller's status.
void C_ColorAdjustSpecDlg::OnCancel() {
    m_bCancelling = true;
    EndDialog(IDCANCEL);
}

namespace {

class AdjustEditor final : public C_ColorAdjustEditor {
public:
    explicit AdjustEditor(QWidget* parent) : m_dialog(parent) {}
    BOOL SetSpec(C_ColorAdjustSpec* record, ColorAdjustmentError* status) override {
        return m_dialog.SetSpec(record, status);
    }
    int RunModal() override { return m_dialog.DoModal(); }

private:
    C_ColorAdjustSpecDlg m_dialog;
};

std::unique_ptr<C_ColorAdjustEditor> MakeAdjustEditor(QWidget* parent) {
    return std::make_unique<AdjustEditor>(parent);
}

}  // namespace

// Has to run before the factory is asked for an editor. It passes a function, so no dialog is
// built until then.
void RegisterColorAdjustSpecDlg() {
    SetColorAdjustSpecFactory(&MakeAdjustEditor);
}
