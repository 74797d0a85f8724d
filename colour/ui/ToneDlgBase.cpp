/*
 * Keeps the automatic adjustment's options in one record that the settings, the advanced edits and
 * the auto buttons' mid points all go through, and changes the window's height to show or cut off
 * the group that edits them. The derived dialog must create its two check boxes and call
 * BuildAdvancedOptions before LoadOptions, which uses those controls without a null test. Discards
 * are stored as fractions and shown as percentages; mid points are stored but shown as gammas. For
 * a run, SetPreviewContext comes before ComputeSourceHistogram and RefreshView, which read the
 * context and accept a null source or view.
 */
#include "colour/ui/ToneDlgBase.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <string>

#include "colour/ui/ToneDialogParts.h"
#include "common/Settings.h"
#include "common/TextFormats.h"
#include "common/ToneTables.h"
#include "common/ui/DropperButton.h"
#include "image/Image.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/ColourIds.h"

namespace {

constexpr double kDefaultDiscard = 0.005;
// Pixels left free under the group at full height.
constexpr int kBelowGroup = 8;

// The droppers' swatches, low, mid, high.
constexpr COLORREF kDropperColors[3] = {RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255)};

// The advanced group's edits: id, label and the edit's place in the group.
struct AdvancedEdit {
    int id;
    const char* label;
    int x;
    int y;
};
// The row order is relied on elsewhere: WriteAdvancedEdits and OnAdvancedEdit take rows 0 and 1 as
// the high and low discards and rows 2 to 4 as the mid points, so a row cannot be moved here
// alone.
constexpr AdvancedEdit kAdvancedEdits[5] = {{IDC_WHITE_CLIP, "White clip %:", 110, 22},
                                            {IDC_BLACK_CLIP, "Black clip %:", 110, 50},
                                            {IDC_GAMMA_NORMAL, "Normal:", 330, 22},
                                            {IDC_GAMMA_LOW_KEY, "Low key:", 330, 50},
                                            {IDC_GAMMA_HIGH_KEY, "Hi key:", 330, 78}};

// which is 0 for normal, 1 for low key and 2 for high key; no other value is valid, as it indexes
// the array directly.
double DefaultMidPoint(int which) {
    static const double gammas[3] = {1.0, 1.3, 0.7};
    return GammaToMidPoint(gammas[which]);
}

// "%-5.2lf" with the blanks trimmed.
QString RealText(double value) {
    return QString::number(value, 'f', 2);
}

}  // namespace

// The advanced edits select their text when they gain the focus and are
// written again from the values when they lose it.
class C_ToneDlgBase::EditWatcher : public QObject {
public:
    explicit EditWatcher(C_ToneDlgBase* dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // Queued because a mouse click gives the focus before the edit handles the press, and that
        // press would clear a selection made at once.
        if (edit && event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
        else if (edit && event->type() == QEvent::FocusOut)
            m_dialog->WriteAdvancedEdits();
        // The event is only observed; returning true would keep the edit from handling its own
        // focus change.
        return false;
    }

private:
    C_ToneDlgBase* m_dialog;
};

C_ToneDlgBase::C_ToneDlgBase(UINT templateId, QWidget* parent) : CDialog(templateId, parent) {}

C_ToneDlgBase::~C_ToneDlgBase() = default;

void C_ToneDlgBase::SetPreviewContext(C_EffectViewAccess* view, C_Image* source, C_Image* work, C_Image* mask,
                                      C_Image* thumb, C_Image* thumbOriginal, C_Image* thumbResult,
                                      C_Image* thumbMask, int hasSelection, int useMask) {
    m_ctx = MakePreviewContext(view, source, work, mask, thumb, thumbOriginal, thumbResult, thumbMask,
                               hasSelection, useMask);
    m_bModified = false;
}

// ---- The advanced options ----

void C_ToneDlgBase::BuildAdvancedOptions(const QRect& toggle, const QRect& group) {
    m_pAdvanced = new QPushButton(this);
    SetDlgCtrlID(m_pAdvanced, IDC_ADVANCED);
    m_pAdvanced->setGeometry(toggle);
    // Keeps Enter from pressing the toggle in place of the dialog's default button.
    m_pAdvanced->setAutoDefault(false);
    QObject::connect(m_pAdvanced, &QPushButton::clicked, this, [this] {
        // Changes the option in memory only; SaveOptions makes it last.
        m_options.advanced = m_options.advanced ? 0 : 1;
        ApplyAdvancedState();
    });

    m_pGroup = new QGroupBox(QStringLiteral("Auto-adjust options"), this);
    SetDlgCtrlID(m_pGroup, IDC_ADVANCED_GROUP);
    m_pGroup->setGeometry(group);
    auto* watcher = new EditWatcher(this);
    for (int i = 0; i < 5; ++i) {
        const AdvancedEdit& e = kAdvancedEdits[i];
        auto* label = new QLabel(QString::fromUtf8(e.label), m_pGroup);
        // The label ends 4 pixels left of its edit: for x = 110 it spans 10 to 106.
        label->setGeometry(e.x - 100, e.y + 1, 96, 18);
        auto* edit = new QLineEdit(m_pGroup);
        SetDlgCtrlID(edit, e.id);
        edit->setGeometry(e.x, e.y, 56, 20);
        edit->installEventFilter(watcher);
        m_pAdvancedEdits[i] = edit;
        // textEdited reports typing but not setText, so text written by WriteAdvancedEdits is not
        // parsed back into the options.
        QObject::connect(edit, &QLineEdit::textEdited, this, [this, i] { OnAdvancedEdit(i); });
    }
    m_pDefaults = new QPushButton(QStringLiteral("Defaults"), m_pGroup);
    SetDlgCtrlID(m_pDefaults, IDC_DEFAULTS);
    m_pDefaults->setGeometry(10, 80, 84, 24);
    m_pDefaults->setAutoDefault(false);
    QObject::connect(m_pDefaults, &QPushButton::clicked, this, [this] { OnDefaults(); });
    m_standardHeight = group.top();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a group at top 300 with
    // height 120 has bottom 419 and gives a full height of 428.
    m_fullHeight = group.bottom() + 1 + kBelowGroup;
    resize(width(), m_fullHeight);
}

void C_ToneDlgBase::LoadOptions() {
    AutoOptions& o = m_options;
    o.lowDiscard = ReadSettingDoubleNamed(IDS_SEC_PREFERENCES, "LowDiscard", kDefaultDiscard);
    o.hiDiscard = ReadSettingDoubleNamed(IDS_SEC_PREFERENCES, "HiDiscard", kDefaultDiscard);
    // Stored settings may hold out-of-range values, so they are clamped before anything shows or
    // uses them.
    ClampDiscardFraction(o.lowDiscard);
    ClampDiscardFraction(o.hiDiscard);
    o.midPointNormal = ReadSettingDoubleNamed(IDS_SEC_PREFERENCES, "MidPointNormal", DefaultMidPoint(0));
    o.midPointLow = ReadSettingDoubleNamed(IDS_SEC_PREFERENCES, "MidPointLow", DefaultMidPoint(1));
    o.midPointHi = ReadSettingDoubleNamed(IDS_SEC_PREFERENCES, "MidPointHi", DefaultMidPoint(2));
    ClampMidPoint(o.midPointNormal);
    ClampMidPoint(o.midPointLow);
    ClampMidPoint(o.midPointHi);
    o.previewImage = ReadSettingIntNamed(IDS_SEC_PREFERENCES, "PreviewImage", 1);
    o.independent = ReadSettingIntNamed(IDS_SEC_PREFERENCES, "IndepChanAutoAdj", 1);
    o.advanced = ReadSettingIntNamed(IDS_SEC_PREFERENCES, "HistAdvanced", 0);
    m_pImagePreview->setChecked(o.previewImage != 0);
    m_pIndependent->setChecked(o.independent != 0);
    WriteAdvancedEdits();
    ApplyAdvancedState();
}

void C_ToneDlgBase::SaveOptions() {
    AutoOptions& o = m_options;
    // This class copies the check boxes into the options only here; until then a click on them
    // does not show in m_options.
    o.previewImage = m_pImagePreview->isChecked() ? 1 : 0;
    o.independent = m_pIndependent->isChecked() ? 1 : 0;
    WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "LowDiscard", o.lowDiscard);
    WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "HiDiscard", o.hiDiscard);
    WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "MidPointNormal", o.midPointNormal);
    WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "MidPointLow", o.midPointLow);
    WriteSettingDoubleNamed(IDS_SEC_PREFERENCES, "MidPointHi", o.midPointHi);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "PreviewImage", o.previewImage);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "IndepChanAutoAdj", o.independent);
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "HistAdvanced", o.advanced);
}

void C_ToneDlgBase::ApplyAdvancedState() {
    const bool advanced = m_options.advanced != 0;
    // The caption names the state the next click leads to, not the present one.
    m_pAdvanced->setText(QString::fromStdString(LoadStr(advanced ? IDS_STANDARD : IDS_ADVANCED)));
    // At standard height the group is only cut off by the window's edge, not hidden, so enabled
    // edits could still be reached with Tab.
    for (QLineEdit* edit : m_pAdvancedEdits)
        edit->setEnabled(advanced);
    m_pDefaults->setEnabled(advanced);
    QRect frame = geometry();
    frame.setHeight(advanced ? m_fullHeight : m_standardHeight);
    // Kept where it is unless it would leave the screen at the right or bottom.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        if (frame.right() > area.right())
            frame.moveRight(area.right());
        if (frame.bottom() > area.bottom())
            frame.moveBottom(area.bottom());
    }
    // The fixed height must change first: setGeometry obeys the size limits, and the old ones
    // would hold the window at its former height.
    setFixedHeight(frame.height());
    setGeometry(frame);
}

void C_ToneDlgBase::WriteAdvancedEdits() {
    const AutoOptions& o = m_options;
    const double values[5] = {o.hiDiscard * 100, o.lowDiscard * 100, MidPointToGamma(o.midPointNormal),
                              MidPointToGamma(o.midPointLow), MidPointToGamma(o.midPointHi)};
    for (int i = 0; i < 5; ++i) {
        // The text is rounded to two decimals while the option keeps its full value: a discard of
        // 0.00123 shows as 0.12 and stays 0.00123.
        const QSignalBlocker quiet(m_pAdvancedEdits[i]);
        m_pAdvancedEdits[i]->setText(RealText(values[i]));
    }
}

// Runs at each keystroke and stores the clamped value but leaves the text alone, so half-typed
// input is not overwritten; the focus-out rewrite then shows what was really stored. Typing 1.5 as
// the white clip stores a hiDiscard of 0.015, later shown as 1.50.
void C_ToneDlgBase::OnAdvancedEdit(int index) {
    const double value = TextToReal(m_pAdvancedEdits[index]->text().toStdString());
    AutoOptions& o = m_options;
    if (index < 2) {
        double& fraction = index == 0 ? o.hiDiscard : o.lowDiscard;
        fraction = value / 100;
        ClampDiscardFraction(fraction);
        return;
    }
    // Edits 2 to 4 map to entries 0 to 2, in the order of kAdvancedEdits.
    double* mids[3] = {&o.midPointNormal, &o.midPointLow, &o.midPointHi};
    *mids[index - 2] = GammaToMidPoint(value);
    ClampMidPoint(*mids[index - 2]);
}

// Resets the five edited values only; the check boxes and the advanced state stay, and nothing
// reaches the settings before SaveOptions.
void C_ToneDlgBase::OnDefaults() {
    m_options.lowDiscard = m_options.hiDiscard = kDefaultDiscard;
    m_options.midPointNormal = DefaultMidPoint(0);
    m_options.midPointLow = DefaultMidPoint(1);
    m_options.midPointHi = DefaultMidPoint(2);
    WriteAdvancedEdits();
}

// Any id other than the low key and high key buttons gets the normal mid point.
double C_ToneDlgBase::AutoMidPoint(int buttonId) const {
    return buttonId == IDC_AUTO_LOW_KEY    ? m_options.midPointLow
           : buttonId == IDC_AUTO_HIGH_KEY ? m_options.midPointHi
                                           : m_options.midPointNormal;
}

// ---- The run ----

void C_ToneDlgBase::ComputeSourceHistogram() {
    // Cleared first, so without a source both the histogram and its backup end up empty rather
    // than left over from an earlier run.
    m_histogram = HistogramRecord{};
    if (m_ctx.source != nullptr)
        m_ctx.source->ComputeHistogram(m_histogram, m_ctx.mask);
    m_histogramBackup = m_histogram;
}

void C_ToneDlgBase::RefreshView() {
    if (m_ctx.view == nullptr)
        return;
    if (m_ctx.hasSelection)
        m_ctx.view->RedrawSelection(FALSE);
    else
        m_ctx.view->RefreshActiveLayer();
}

bool C_ToneDlgBase::DrawDropper(int id, const DRAWITEMSTRUCT* item, const CBitmap* picture, int active) {
    // The position found here also picks the swatch, so kDropperIds and kDropperColors must keep
    // the same order: low, mid, high.
    const auto* at = std::find(std::begin(kDropperIds), std::end(kDropperIds), id);
    if (at == std::end(kDropperIds))
        return false;
    DrawDropperButton(id, item, picture, active == id, kDropperColors[at - std::begin(kDropperIds)]);
    return true;
}
