// C_CalendarDlg: the Calendar dialog's controls, the record moved in and
// out, and the refresh after every change.
#include "jobs/ui/CalendarDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/FontCombo.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/FocusOutWatcher.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"

namespace {

// The position carries the meaning: month n stands at index n - 1, and the whole year follows
// December. kAllYearEntry must keep pointing at that last entry, since both directions of the
// exchange compare against it.
const char* const kMonthEntries[] = {"01 - January",   "02 - February", "03 - March",    "04 - April",
                                     "05 - May",       "06 - June",     "07 - July",     "08 - August",
                                     "09 - September", "10 - October",  "11 - November", "12 - December",
                                     "-- All Year --"};
constexpr int kAllYearEntry = 12;

// The buddy makes a label read "&" as a shortcut mark and "&&" as a plain ampersand; the shortcut
// then moves the focus to the buddy.
QLabel* Label(const char* text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// Builds the controls and connects them while m_bReady is still false, so a notification that
// arrives during construction ends in Refresh without reading half-made controls.
C_CalendarDlg::C_CalendarDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QString::fromStdString(LoadStr(IDS_CALENDAR_CAPTION)));
    // Restored in OnInitDialog and saved in OnDestroy.
    SetKeepPlacement(false);
    // Gives GetSettings loaded values even before the dialog is run; OnInitDialog loads again when
    // it opens.
    m_settings.Load();

    // An integer edit with its spin-slider: a step is applied, then the
    // dialog refreshes; leaving the edit refreshes it too.
    auto spinEdit = [this](QWidget* parent, int editId, int spinId, C_IntEdit*& edit,
                           C_SpinSliderCtrl*& spin) {
        // The edit and spin parameters are references to the member pointers, so this call fills
        // the members. The caller gets the surrounding box to put in its layout.
        const SpinEditField field = AddSpinEdit(parent, editId, spinId);
        edit = field.edit;
        spin = field.spin;
        SetMessageHandler(field.box, WM_NOTIFY, [this](WPARAM, LPARAM lParam) -> LRESULT {
            auto* notification = reinterpret_cast<NMUPDOWN*>(lParam);
            if (notification != nullptr && notification->hdr.code == UDN_DELTAPOS) {
                OnSpinSliderDeltaPos(notification, true);
                Refresh();
            }
            // In Win32 a nonzero answer to UDN_DELTAPOS keeps the control from moving itself; the
            // step has already been applied above.
            return 1;
        });
        C_IntEdit* watched = field.edit;
        watched->installEventFilter(new C_FocusOutWatcher(this, [this, watched](QObject*) {
            // The edit keeps its range before it is read.
            watched->Validate();
            Refresh();
        }));
        return field.box;
    };

    auto* type = new QGroupBox(QStringLiteral("Type"), this);
    m_pStandard = new QRadioButton(QStringLiteral("&Standard"), type);
    SetDlgCtrlID(m_pStandard, IDC_CAL_STANDARD);
    m_pRows = new QRadioButton(QStringLiteral("&Rows of Months"), type);
    SetDlgCtrlID(m_pRows, IDC_CAL_ROWS_OF_MONTHS);
    m_pColumns = new QComboBox(type);
    SetDlgCtrlID(m_pColumns, IDC_CAL_COLUMNS);
    // The entries are plain numbers as text. SettingsToControls finds a column count by that text
    // and ControlsToSettings turns it back with toInt, so any other wording would break both.
    for (int columns : CalendarSettings::kColumnChoices)
        m_pColumns->addItem(QString::number(columns));
    // spinEdit must run before the labels are made, because it sets m_pExtraEdit, which the label
    // below takes as its buddy. The other three spin edits follow the same order.
    QWidget* extra =
        spinEdit(type, IDC_CAL_EXTRA_PIXELS, IDC_CAL_EXTRA_PIXELS_SPIN, m_pExtraEdit, m_pExtraSpin);
    m_pLines = new QCheckBox(QStringLiteral("&Use column&&row divisor lines"), type);
    SetDlgCtrlID(m_pLines, IDC_CAL_LINES);
    auto* typeGrid = new QGridLayout(type);
    typeGrid->addWidget(m_pStandard, 0, 0, 1, 3);
    typeGrid->addWidget(m_pRows, 1, 0, 1, 3);
    typeGrid->addWidget(Label("Columns in &All Year format: ", m_pColumns, type), 2, 0);
    typeGrid->addWidget(m_pColumns, 2, 1);
    typeGrid->addWidget(Label("&Extra cell width&&height:", m_pExtraEdit, type), 3, 0);
    typeGrid->addWidget(extra, 3, 1);
    typeGrid->addWidget(new QLabel(QStringLiteral("pixels"), type), 3, 2);
    typeGrid->addWidget(m_pLines, 4, 0, 1, 3);

    auto* period = new QGroupBox(QStringLiteral("Period"), this);
    QWidget* year = spinEdit(period, IDC_CAL_YEAR, IDC_CAL_YEAR_SPIN, m_pYearEdit, m_pYearSpin);
    m_pMonth = new QComboBox(period);
    SetDlgCtrlID(m_pMonth, IDC_CAL_MONTH);
    for (const char* entry : kMonthEntries)
        m_pMonth->addItem(QString::fromUtf8(entry));
    auto* periodGrid = new QGridLayout(period);
    periodGrid->addWidget(Label("&Year:", m_pYearEdit, period), 0, 0);
    periodGrid->addWidget(year, 0, 1);
    periodGrid->addWidget(Label("&Month:", m_pMonth, period), 1, 0);
    periodGrid->addWidget(m_pMonth, 1, 1);

    auto* background = new QGroupBox(QStringLiteral("Background"), this);
    QWidget* opacity =
        spinEdit(background, IDC_CAL_OPACITY, IDC_CAL_OPACITY_SPIN, m_pOpacityEdit, m_pOpacitySpin);
    m_pBackground = new C_ColorSwatchCtrl(background);
    SetDlgCtrlID(m_pBackground, IDC_CAL_BACKGROUND_COLOR);
    m_pBackground->setFixedSize(40, 24);
    auto* backgroundGrid = new QGridLayout(background);
    backgroundGrid->addWidget(Label("&Opacity:", m_pOpacityEdit, background), 0, 0);
    backgroundGrid->addWidget(opacity, 0, 1);
    backgroundGrid->addWidget(Label("&Color:", m_pBackground, background), 1, 0);
    backgroundGrid->addWidget(m_pBackground, 1, 1);

    auto* text = new QGroupBox(QStringLiteral("Text"), this);
    m_pFont = new C_FontCombo(text);
    SetDlgCtrlID(m_pFont, IDC_CAL_FONT);
    m_pTextColor = new C_ColorSwatchCtrl(text);
    SetDlgCtrlID(m_pTextColor, IDC_CAL_TEXT_COLOR);
    m_pTextColor->setFixedSize(40, 24);
    QWidget* size = spinEdit(text, IDC_CAL_FONT_SIZE, IDC_CAL_FONT_SIZE_SPIN, m_pSizeEdit, m_pSizeSpin);
    auto* textGrid = new QGridLayout(text);
    textGrid->addWidget(Label("&Font:", m_pFont, text), 0, 0);
    textGrid->addWidget(m_pFont, 0, 1);
    textGrid->addWidget(Label("Co&lor:", m_pTextColor, text), 1, 0);
    textGrid->addWidget(m_pTextColor, 1, 1);
    textGrid->addWidget(Label("Si&ze:", m_pSizeEdit, text), 2, 0);
    textGrid->addWidget(size, 2, 1);

    // A swatch tells its parent (the group box) of a new colour.
    for (QWidget* group : {static_cast<QWidget*>(background), static_cast<QWidget*>(text)})
        SetMessageHandler(group, UM_COLOR_SWATCH_CHANGED, [this](WPARAM wParam, LPARAM) -> LRESULT {
            // The message carries the id of the swatch that changed. Both groups share this
            // handler, so both ids are accepted and others are ignored.
            const int id = static_cast<int>(wParam);
            if (id == IDC_CAL_TEXT_COLOR || id == IDC_CAL_BACKGROUND_COLOR)
                Refresh();
            return 0;
        });
    // Qt sends clicked for a user's action and not for setChecked, so SettingsToControls can set
    // these buttons without starting another refresh.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(m_pStandard), static_cast<QAbstractButton*>(m_pRows),
          static_cast<QAbstractButton*>(m_pLines)})
        connect(button, &QAbstractButton::clicked, this, [this] { Refresh(); });
    // A user's choice only: the lists refilled by SettingsToControls do not refresh.
    for (QComboBox* list : {m_pMonth, m_pColumns, static_cast<QComboBox*>(m_pFont)})
        connect(list, &QComboBox::activated, this, [this] { Refresh(); });

    auto* left = new QVBoxLayout;
    left->addWidget(type);
    left->addWidget(period);
    auto* right = new QVBoxLayout;
    right->addWidget(background);
    right->addWidget(text);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    columns->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD); }), 0,
                       Qt::AlignTop);
    setLayout(columns);
}

C_CalendarDlg::~C_CalendarDlg() = default;

bool C_CalendarDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    RestoreDialogPlacement(this, IDD);
    m_settings.Load();
    // The ranges come before SettingsToControls, so each position is set against its proper
    // limits.
    m_pExtraSpin->SetRange(0, CalendarSettings::kMaxExtraPixels, true);
    m_pSizeSpin->SetRange(CalendarSettings::kMinFontSize, CalendarSettings::kMaxFontSize, true);
    m_pOpacitySpin->SetRange(0, 100, true);
    m_pYearSpin->SetRange(CalendarSettings::kMinYear, CalendarSettings::kMaxYear, true);
    SettingsToControls();
    // Set after the controls are filled: until then Refresh returns at once, and a notification
    // sent while filling cannot overwrite the loaded record.
    m_bReady = true;
    // The target draws what the dialog shows from the start (the face the
    // list offers, rows of months as the whole year), not only after a change.
    ControlsToSettings();
    return true;
}

// Shows the record, and also corrects it where a list cannot offer the stored font or column
// count, so that record and controls agree afterwards. m_bUpdating is up throughout, which turns
// any Refresh set off by these changes into a no-op.
void C_CalendarDlg::SettingsToControls() {
    m_bUpdating = true;
    // One edit stands for both extra sizes. The width is shown, and ControlsToSettings writes the
    // same number to width and height.
    m_pExtraSpin->SetPos(m_settings.extraWidth);
    m_pSizeSpin->SetPos(m_settings.fontSize);
    m_pOpacitySpin->SetPos(m_settings.opacity);
    m_pYearSpin->SetPos(m_settings.year);
    const bool rows = m_settings.style == CalendarSettings::kRowsOfMonths;
    m_pStandard->setChecked(!rows);
    m_pRows->setChecked(rows);
    m_pLines->setChecked(m_settings.lines != 0);
    // March, month 3, selects index 2, and ControlsToSettings turns 2 back into 3. The whole year
    // selects index 12 whatever the stored month is.
    m_pMonth->setCurrentIndex(m_settings.allMonths ? kAllYearEntry : m_settings.month - 1);
    m_pBackground->SetColor(m_settings.backgroundColor);
    m_pTextColor->SetColor(m_settings.textColor);

    m_pFont->Fill(this);
    if (m_pFont->count() > 0) {
        // MatchFixedString ignores case, so a stored name in other letter case still finds its
        // face; the record then takes the list's spelling.
        int face = m_pFont->findText(QString::fromStdString(m_settings.font), Qt::MatchFixedString);
        // A face the list does not have falls back to the first entry, which also replaces the
        // name in the record. With an empty list the stored name is left untouched.
        if (face < 0)
            face = 0;
        m_pFont->setCurrentIndex(face);
        m_settings.font = m_pFont->itemText(face).toStdString();
    }
    int entry = m_pColumns->findText(QString::number(m_settings.columns), Qt::MatchExactly);
    // A column count that is not among the choices becomes the first one, in the list and in the
    // record.
    if (entry < 0)
        entry = 0;
    m_pColumns->setCurrentIndex(entry);
    m_settings.columns = m_pColumns->itemText(entry).toInt();

    // These settings belong to the standard layout. They are disabled or hidden but not cleared,
    // so their values are still there when the user goes back to it.
    m_pMonth->setEnabled(!rows);
    m_pColumns->setEnabled(!rows);
    m_pLines->setEnabled(!rows);
    m_pExtraEdit->setEnabled(!rows);
    m_pExtraSpin->setVisible(!rows);
    m_bUpdating = false;
}

// Reads every control without testing m_bReady, which lets OnInitDialog call it directly. User
// changes come through Refresh, which does test it.
void C_CalendarDlg::ControlsToSettings() {
    m_settings.year = GetWindowInt(m_pYearEdit);
    m_settings.opacity = GetWindowInt(m_pOpacityEdit);
    m_settings.fontSize = GetWindowInt(m_pSizeEdit);
    m_settings.extraWidth = m_settings.extraHeight = GetWindowInt(m_pExtraEdit);
    m_settings.lines = m_pLines->isChecked() ? 1 : 0;
    if (m_pStandard->isChecked()) {
        m_settings.style = CalendarSettings::kStandard;
        const int selection = m_pMonth->currentIndex();
        // The last entry sets the flag and leaves month alone; selection + 1 would give 13 here,
        // which is no month.
        if (selection == kAllYearEntry) {
            m_settings.allMonths = 1;
        } else {
            m_settings.allMonths = 0;
            m_settings.month = selection + 1;
        }
    } else if (m_pRows->isChecked()) {
        m_settings.style = CalendarSettings::kRowsOfMonths;
        // The month is kept but the flag is set, so SettingsToControls moves the month list to the
        // whole year. Choosing March, then rows, then standard again therefore shows the whole
        // year, not March.
        m_settings.allMonths = 1;
    }
    m_settings.columns = m_pColumns->currentText().toInt();
    if (m_pFont->currentIndex() >= 0)
        m_settings.font = m_pFont->currentText().toStdString();
    m_settings.textColor = m_pTextColor->GetColor();
    m_settings.backgroundColor = m_pBackground->GetColor();
    // The target gets the change at once, while the dialog is still open; OK adds the saving.
    if (m_pTarget != nullptr)
        CalendarSettings::Apply(*m_pTarget, m_settings);
}

// The order matters: the controls go into the record first, then the record goes back so that
// corrected values and enabled states show. Disabling an edit that has the focus makes it lose the
// focus, and the watcher then calls Refresh again; m_bUpdating stops that inner call.
void C_CalendarDlg::Refresh() {
    if (!m_bReady || m_bUpdating)
        return;
    ControlsToSettings();
    SettingsToControls();
}

void C_CalendarDlg::OnOK() {
    // Enter leaves a typed number in its edit without the focus moving: read it too.
    for (C_IntEdit* edit : {m_pYearEdit, m_pOpacityEdit, m_pSizeEdit, m_pExtraEdit})
        edit->Validate();
    // A full Refresh, not just ControlsToSettings, so the record has been through the list
    // corrections before Save writes it.
    Refresh();
    m_settings.Save();
    EndDialog(IDOK);
}

void C_CalendarDlg::OnDestroy() {
    // Cleared first, so that an edit losing the focus while the dialog goes away no longer changes
    // the record or the target.
    m_bReady = false;
    // Pairs with RestoreDialogPlacement in OnInitDialog; both use the dialog's id as the key.
    SaveDialogPlacement(this, IDD);
}
