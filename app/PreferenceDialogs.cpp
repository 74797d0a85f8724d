// The Mouse Pointers and Recent File List preference dialogs and the frame's
// commands that run them.
#include "app/PreferenceDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "app/AppDialogs.h"
#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "colour/ui/ColorReductionDialogs.h"
#include "common/Numbers.h"
#include "common/Settings.h"
#include "common/ui/DialogControls.h"
#include "document/ImageWindowAccess.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/ScreenSaverIds.h"
#include "slideshow/ui/ScreenSaverConfigDlg.h"

namespace {

// Upper bound shared by the spin range, the check of the typed number and both clamps. The refusal
// text in DoDataExchange and the clamp in InitInstance spell out 16 themselves, so a new limit has
// to be set there too.
constexpr int kMaxRecentFiles = 16;

// A button's place in its table is the preference value; the id here is only the control's id
// within the dialog.
struct PointerButton {
    int id;
    const char* text;
};

// The order is part of the stored meaning: UsesBrushPointer takes 2 and up, here the image,
// threshold and outline, as brush pointers. A button inserted before them would shift that
// boundary.
constexpr PointerButton kBrushButtons[] = {
    {IDC_BRUSHPTR_NORMAL, "&Normal pointer (varies with selected tool)"},
    {IDC_BRUSHPTR_PRECISION, "&Precision pointer (same for all tools)"},
    {IDC_BRUSHPTR_IMAGE, "&Brush image (varies with selected brush)"},
    {IDC_BRUSHPTR_THRESHOLD, "&Brush threshold (varies w/selected brush)"},
    {IDC_BRUSHPTR_OUTLINE, "&Brush outline (varies w/selected brush)"},
};
// Value 0 defers to the positioning group, and UsesBrushPointerWhilePainting counts 3 to 6, so
// this order is fixed as well.
constexpr PointerButton kPaintButtons[] = {
    {IDC_PAINTPTR_SAME, "&Same pointer used while positioning"},
    {IDC_PAINTPTR_NORMAL, "Normal"},
    {IDC_PAINTPTR_PRECISION, "Precision"},
    {IDC_PAINTPTR_IMAGE, "Brush image"},
    {IDC_PAINTPTR_THRESHOLD, "Brush threshold"},
    {IDC_PAINTPTR_OUTLINE, "Brush outline"},
    {IDC_PAINTPTR_HIDE, "Hide pointer"},
};
constexpr PointerButton kOtherButtons[] = {
    {IDC_OTHERPTR_NORMAL, "Norma&l pointer"},
    {IDC_OTHERPTR_PRECISION, "P&recision pointer"},
};

// One exclusive radio group in a box; the group's ids are the value order.
template <std::size_t N>
QButtonGroup* AddRadioGroup(QWidget* dialog, QGroupBox* box, const PointerButton (&buttons)[N]) {
    auto* group = new QButtonGroup(dialog);
    auto* column = new QVBoxLayout(box);
    for (std::size_t i = 0; i < N; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(buttons[i].text), box);
        SetDlgCtrlID(radio, buttons[i].id);
        // The explicit id makes checkedId() return the table index. Without it Qt hands out
        // negative ids of its own, which neither CheckRadio nor the pointer tests could match.
        group->addButton(radio, static_cast<int>(i));
        column->addWidget(radio, 0, Qt::AlignLeft);
    }
    return group;
}

// Checks the button of the value; a value without a button leaves none checked.
void CheckRadio(QButtonGroup* group, int value) {
    // An exclusive group will not let its checked button be unchecked, so a value such as 9 would
    // leave the old choice standing. Exclusivity is lifted for the loop and restored after it.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(group->id(button) == value);
    group->setExclusive(true);
}

}  // namespace

C_MousePointersDlg::C_MousePointersDlg(QWidget* parent) : CDialog(IDD_MOUSE_POINTERS, parent) {
    setWindowTitle(QStringLiteral("Mouse Pointers"));
    auto* painting = new QGroupBox(QStringLiteral("Painting Tools (paint brush, clone brush, etc.)"), this);
    auto* positioning = new QGroupBox(QStringLiteral("While positioning the pointer:"), painting);
    auto* whilePainting = new QGroupBox(QStringLiteral("While painting:"), painting);
    auto* paintingRow = new QHBoxLayout(painting);
    paintingRow->addWidget(positioning);
    paintingRow->addWidget(whilePainting);
    auto* other = new QGroupBox(QStringLiteral("Other Tools"), this);
    // The slots run brush, paint, other; DoDataExchange pairs them by index with its list of
    // fields.
    m_groups[0] = AddRadioGroup(this, positioning, kBrushButtons);
    m_groups[1] = AddRadioGroup(this, whilePainting, kPaintButtons);
    m_groups[2] = AddRadioGroup(this, other, kOtherButtons);

    auto* groups = new QVBoxLayout;
    groups->addWidget(painting);
    groups->addWidget(other);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addWidget(AddDialogButtons(this, Qt::Vertical), 0, Qt::AlignTop);
}

// Stores the values without touching the buttons, which take them over in DoDataExchange; call it
// before DoModal.
void C_MousePointersDlg::SetValues(int brush, int paint, int other) {
    m_nBrush = brush;
    m_nPaint = paint;
    m_nOther = other;
}

void C_MousePointersDlg::GetValues(int& brush, int& paint, int& other) const {
    brush = m_nBrush;
    paint = m_nPaint;
    other = m_nOther;
}

// Never refuses: a group with nothing checked is saved as -1 rather than holding the dialog open.
bool C_MousePointersDlg::DoDataExchange(bool save) {
    int* values[] = {&m_nBrush, &m_nPaint, &m_nOther};
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        if (save)
            *values[i] = m_groups[i]->checkedId();  // -1 when none is checked
        else
            CheckRadio(m_groups[i], *values[i]);
    }
    return true;
}

bool C_MousePointersDlg::OnInitDialog() {
    // The base class goes first so that the buttons show the fields before they are read back;
    // reading unfilled groups would turn each value into -1.
    CDialog::OnInitDialog();
    // A value no button stands for becomes -1 at once.
    UpdateData(true);
    return true;
}

C_RecentFilesDlg::C_RecentFilesDlg(QWidget* parent) : CDialog(IDD_RECENT_FILES, parent) {
    setWindowTitle(QStringLiteral("Recent File List"));
    auto* text = new QLabel(QStringLiteral("The Recent File list contains the names of the most recently "
                                           "accessed files. The list is available under the File menu, and "
                                           "provides a short cut to quickly open these files. Changes will "
                                           "only take place on the next session."),
                            this);
    text->setWordWrap(true);
    auto* label = new QLabel(QStringLiteral("&Number of files:"), this);
    m_pEdit = new QLineEdit(this);
    SetDlgCtrlID(m_pEdit, IDC_RECENT_COUNT);
    // Six characters still admit numbers far above the limit, such as 999999; the range check on
    // saving refuses those.
    m_pEdit->setMaxLength(6);
    label->setBuddy(m_pEdit);
    m_pSpin = new CSpinButtonCtrl(this);
    SetDlgCtrlID(m_pSpin, IDC_RECENT_COUNT_SPIN);
    m_pSpin->SetBuddy(m_pEdit);
    StepEditWithSpin(m_pSpin, m_pEdit, 0, kMaxRecentFiles);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_pEdit);
    row->addWidget(m_pSpin);
    row->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addWidget(text);
    column->addLayout(row);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(AddDialogButtons(this, Qt::Vertical), 0, Qt::AlignTop);
}

// The result of the save direction matters: false means the text was refused, and OnOK then leaves
// the dialog open.
bool C_RecentFilesDlg::DoDataExchange(bool save) {
    if (!save) {
        m_pEdit->setText(QString::number(m_nFiles));
        return true;
    }
    return ReadIntegerEdit(m_pEdit, 0, kMaxRecentFiles, "Please enter an integer.",
                           "Please enter an integer between 0 and 16.", m_nFiles);
}

bool C_RecentFilesDlg::OnInitDialog() {
    // The same entry and the same default of 4 that InitInstance uses, so with no entry stored the
    // dialog shows the size the program started with.
    m_nFiles = ReadSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, 4);
    // A stored 40 is shown as 16 and a stored -3 as 0, so the dialog opens with a number it would
    // accept.
    ClampInt(m_nFiles, 0, kMaxRecentFiles);
    m_pSpin->SetRange32(0, kMaxRecentFiles);
    m_pSpin->SetPos32(m_nFiles);
    // Called last because the field must hold the stored count before the base class fills the
    // controls.
    return CDialog::OnInitDialog();
}

void C_RecentFilesDlg::OnOK() {
    if (!UpdateData(true))
        return;
    ClampInt(m_nFiles, 0, kMaxRecentFiles);
    // The dialog cannot mend a profile that refuses the write: say so and close.
    if (!WriteSettingInt(IDS_SEC_WINDOWS, IDS_KEY_NMRU, m_nFiles))
        AfxMessageBox(IDS_WRITE_ERROR, MB_OK | MB_ICONEXCLAMATION);
    // Reached after a failed write too, so IDOK does not prove that the setting was stored.
    EndDialog(IDOK);
}

void CMainFrame::RegisterPreferenceCommands() {
    OnCommandId(ID_PREF_MOUSE_POINTERS, [this] { OnPrefMousePointers(); });
    OnCommandId(ID_PREF_RECENT_FILES, [this] { OnPrefRecentFileList(); });
    OnCommandId(ID_PREF_COLOR_REDUCTIONS, [this] { OnPrefColorReductions(); });
    OnCommandId(ID_PREF_SCREEN_SAVER, [this] {
        if (CQuorvistApp* app = GetApp())
            app->ShowScreenSaverSettings(this, TRUE);
    });
}

// Without stopMarquee the frame stays null and both marquee calls are skipped. With it, a parent
// that is null or no main frame falls back to GetMainFrame(), which may also be null.
void CQuorvistApp::ShowScreenSaverSettings(QWidget* parent, BOOL stopMarquee) {
    // The frame the command came from, else the application's.
    CMainFrame* frame = nullptr;
    if (stopMarquee) {
        frame = dynamic_cast<CMainFrame*>(parent);
        if (!frame)
            frame = GetMainFrame();
    }
    C_ScreenSaverConfigDlg dialog(parent);
    if (frame)
        frame->EnableMarquee(0);
    dialog.DoModal();
    if (frame)
        frame->EnableMarquee(1);
}

void CMainFrame::OnPrefMousePointers() {
    C_MousePointersDlg dlg(this);
    dlg.SetValues(m_brushPointer, m_paintPointer, m_otherPointer);
    EnableMarquee(0);
    const int result = dlg.DoModal();
    // Switched on again before the result is tested, so that Cancel does not leave the marquee
    // stopped.
    EnableMarquee(1);
    if (result != IDOK)
        return;
    int brush = 0, paint = 0, other = 0;
    dlg.GetValues(brush, paint, other);
    SetPointerPreferences(brush, paint, other);
    // SetPointerPreferences only stores the values, so the active view, if there is one, is told
    // to update its cursor.
    if (C_ImageViewAccess* view = GetActiveImageViewAccess())
        view->UpdateCursor();
}

// The result is not needed: the dialog writes the setting itself, and InitInstance reads it at the
// next start.
void CMainFrame::OnPrefRecentFileList() {
    C_RecentFilesDlg dlg(this);
    EnableMarquee(0);
    dlg.DoModal();
    EnableMarquee(1);
}

void CMainFrame::OnPrefColorReductions() {
    auto dialog = std::make_unique<C_ColorConvSaveDlg>(this);
    EnableMarquee(0);
    dialog->DoModal();
    EnableMarquee(1);
}

// Values are taken unchecked; -1 can arrive from a group with no button checked, and both tests
// below treat it as no brush pointer.
void CMainFrame::SetPointerPreferences(int brush, int paint, int other) {
    m_brushPointer = brush;
    m_paintPointer = paint;
    m_otherPointer = other;
}

BOOL CMainFrame::UsesBrushPointer() const {
    return m_brushPointer >= 2 ? TRUE : FALSE;
}

// With brush 3, paint 0 follows the positioning choice and gives TRUE, while paint 1 gives FALSE;
// paint 4 gives TRUE whatever the brush value.
BOOL CMainFrame::UsesBrushPointerWhilePainting() const {
    return m_paintPointer > 2 || (m_paintPointer == 0 && m_brushPointer >= 2) ? TRUE : FALSE;
}
