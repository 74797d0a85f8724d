/*
 * Holds four small catalog dialogs, for record properties, renaming one file, renaming a series
 * and finding a record, plus the text form of a record's size. They share one path: a setter fills
 * the members, the base OnInitDialog shows them through DoDataExchange, OK brings the edits back
 * the same way, and the caller then reads the members. Controls are found by id, so the helpers at
 * the top give one to each control that is read or filled later. Ranges and enabled states are set
 * in OnInitDialog, because they depend on the values given.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdint>

#include "browser/ui/CatalogDialogs.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "formats/FormatRegistry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_record_dlgs {

constexpr int kMaxDescription = 100;
constexpr int kMaxSlideDelay = 60;
constexpr int kMaxFindText = 260;
constexpr int kMaxPrefix = 130;
constexpr int kMaxStartIndex = 32000;
constexpr int kMaxDigits = 10;
// A new file name may not hold these.
constexpr const char* kBadNameChars = "#%;/\\";

// Selectable by mouse so that a shown value, such as a folder path, can be copied although it is
// not an edit.
QLabel* AddText(QWidget* dialog, int id) {
    auto* text = new QLabel(dialog);
    SetDlgCtrlID(text, id);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return text;
}

// A maxLength of 0 leaves Qt's own limit in place. A positive one stops further typing, so the
// text needs no length test on OK.
QLineEdit* AddEdit(QWidget* dialog, int id, int maxLength = 0) {
    auto* edit = new QLineEdit(dialog);
    SetDlgCtrlID(edit, id);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QRadioButton* AddRadio(QWidget* dialog, int id, const char* text) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), dialog);
    SetDlgCtrlID(radio, id);
    return radio;
}

QLabel* AddLabel(QWidget* dialog, const char* text, QWidget* buddy = nullptr) {
    auto* label = new QLabel(QString::fromUtf8(text), dialog);
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

// OK (with its own text when given) and Cancel, by their ids.
QDialogButtonBox* AddOkCancel(QWidget* dialog, const char* okText = "OK") {
    auto* box = new QDialogButtonBox(Qt::Vertical, dialog);
    QPushButton* ok = box->addButton(QString::fromUtf8(okText), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(ok, IDC_OK);
    SetDlgCtrlID(cancel, IDC_CANCEL);
    // Enter presses this button, whatever text it was given.
    ok->setDefault(true);
    return box;
}

// Call once, after the controls exist: constructing the row with the dialog as parent installs it
// as the dialog's layout, and a widget can hold just one. The column takes the spare width and the
// buttons stay at the top.
void FinishLayout(QWidget* dialog, QLayout* column, QWidget* buttons) {
    auto* layout = new QHBoxLayout(dialog);
    layout->addLayout(column, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

// Decimal digits of a count (1 for 0).
int DigitsOf(int count) {
    // Each division by ten that still leaves work adds a digit: 250 goes to 25 and then 2, giving
    // 3. A value below 10 skips the loop and gives 1.
    int digits = 1;
    for (int n = count; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// The edit's number held to its range.
int ReadHeldInt(C_IntEdit* edit) {
    // Validate has to come first, since it corrects the number in the edit itself and the next
    // call reads whatever the edit then holds.
    edit->Validate();
    return GetWindowInt(edit);
}

}  // namespace catalog_record_dlgs

// Writes a byte count as kilobytes with thousands commas and two decimals. For 1234567890 bytes
// the rounded hundredths are 120563271, which gives 1,205,632.71; 1536 bytes give 1.50 and 0 gives
// 0.00. The product is taken in 64 bits because a large DWORD times 100 does not fit in 32.
std::string FormatRecordSizeKB(DWORD size) {
    // The whole size rounded to hundredths of a kilobyte, so 1023 bytes read
    // 1.00 and never lose the carry from the fraction.
    const std::uint64_t hundredths = (static_cast<std::uint64_t>(size) * 100 + 512) / 1024;
    const std::string whole = std::to_string(hundredths / 100);
    std::string text;
    // A comma goes before a digit when the digits left, that one included, are a multiple of
    // three: in 1205632 that is at positions 1 and 4. The test on i keeps 120 from starting with a
    // comma.
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            text += ',';
        text += whole[i];
    }
    const unsigned fraction = static_cast<unsigned>(hundredths % 100);
    // The two decimals are written one by one so that a small fraction keeps its zero: 5
    // hundredths become .05, not .5.
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

// C_RecordPropertiesDlg ------------------------------------------------------

C_RecordPropertiesDlg::C_RecordPropertiesDlg(QWidget* parent) : CDialog(IDD_RECORD_PROPERTIES, parent) {
    using namespace catalog_record_dlgs;
    setWindowTitle(QStringLiteral("Record Properties"));
    QLabel* dimensions = AddText(this, IDC_RECORD_DIMENSIONS);
    QLabel* folder = AddText(this, IDC_RECORD_FOLDER);
    QLabel* title = AddText(this, IDC_RECORD_TITLE);
    QLabel* size = AddText(this, IDC_RECORD_SIZE);
    QLabel* type = AddText(this, IDC_RECORD_TYPE);
    QLineEdit* description = AddEdit(this, IDC_RECORD_DESCRIPTION, kMaxDescription);
    QRadioButton* interactive =
        AddRadio(this, IDC_RECORD_INTERACTIVE, "&Interactive (after mouse click, spacebar)");
    QRadioButton* timed = AddRadio(this, IDC_RECORD_TIMED, "&Timed, after delay (seconds) of:");
    QLineEdit* delay = AddEdit(this, IDC_RECORD_DELAY);
    delay->setFixedWidth(50);
    m_pSpin = new CSpinButtonCtrl(this);
    SetDlgCtrlID(m_pSpin, IDC_RECORD_DELAY_SPIN);
    m_pSpin->SetBuddy(delay);
    StepEditWithSpin(m_pSpin, delay, 0, kMaxSlideDelay);

    auto* grid = new QGridLayout;
    grid->addWidget(AddLabel(this, "Title:"), 0, 0);
    grid->addWidget(title, 0, 1);
    grid->addWidget(AddLabel(this, "Folder:"), 1, 0);
    grid->addWidget(folder, 1, 1);
    grid->addWidget(AddLabel(this, "Dimensions:"), 2, 0);
    grid->addWidget(dimensions, 2, 1);
    grid->addWidget(AddLabel(this, "Size (KB):"), 3, 0);
    grid->addWidget(size, 3, 1);
    grid->addWidget(AddLabel(this, "Type:"), 4, 0);
    grid->addWidget(type, 4, 1);
    grid->addWidget(AddLabel(this, "Description:", description), 5, 0);
    grid->addWidget(description, 5, 1);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(timed);
    delayRow->addWidget(delay);
    delayRow->addWidget(m_pSpin);
    delayRow->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addLayout(grid);
    column->addWidget(interactive);
    column->addLayout(delayRow);
    QDialogButtonBox* buttons =
        AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD_RECORD_PROPERTIES); });
    FinishLayout(this, column, buttons);
}

// With several records no single description applies, so it is emptied here and the disabled edit
// shows blank.
void C_RecordPropertiesDlg::SetRecord(const RecordPropertiesValues& values) {
    m_values = values;
    if (m_values.multiple)
        m_values.description.clear();
}

// Writes back just what the user can edit. For several records the caller's description is left as
// it was, so the blank edit cannot wipe the records' own texts.
void C_RecordPropertiesDlg::GetValues(RecordPropertiesValues& values) const {
    values.timedAdvance = m_values.timedAdvance;
    values.slideDelay = m_values.slideDelay;
    if (!m_values.multiple)
        values.description = m_values.description;
}

bool C_RecordPropertiesDlg::DoDataExchange(bool save) {
    using namespace catalog_record_dlgs;
    auto* delay = GetDlgItem<QLineEdit>(IDC_RECORD_DELAY);
    if (!save) {
        delay->setText(QString::number(m_values.slideDelay));
        SetDlgItemText(IDC_RECORD_DESCRIPTION, m_values.description);
        return true;
    }
    // A delay outside 0 to 60 seconds ends the exchange here, before the description and the
    // advance mode are taken over.
    if (!ReadIntegerEditInRange(delay, 0, kMaxSlideDelay, m_values.slideDelay))
        return false;
    if (!m_values.multiple)
        m_values.description = GetDlgItemText(IDC_RECORD_DESCRIPTION);
    m_values.timedAdvance = GetDlgItem<QRadioButton>(IDC_RECORD_TIMED)->isChecked() ? TRUE : FALSE;
    return true;
}

// With several records the labels about one file stay blank and the title line tells of the
// multiple selection. The radios are set here because DoDataExchange reads them on saving but does
// not show them.
bool C_RecordPropertiesDlg::OnInitDialog() {
    using namespace catalog_record_dlgs;
    if (m_values.multiple) {
        SetDlgItemText(IDC_RECORD_TITLE, LoadStr(IDS_MULTIPLE_RECORD_SELECTION));
        GetDlgItem(IDC_RECORD_DESCRIPTION)->setEnabled(false);
    } else {
        SetDlgItemText(IDC_RECORD_DIMENSIONS,
                       std::to_string(m_values.width) + " x " + std::to_string(m_values.height) + " pixels");
        SetDlgItemText(IDC_RECORD_FOLDER, m_values.folder);
        SetDlgItemText(IDC_RECORD_TITLE, m_values.title);
        SetDlgItemText(IDC_RECORD_SIZE, FormatRecordSizeKB(m_values.fileSize));
        std::string type;
        C_FormatRegistry::Instance().GetFormatName(m_values.formatType, type);
        SetDlgItemText(IDC_RECORD_TYPE, type);
    }
    GetDlgItem<QRadioButton>(m_values.timedAdvance ? IDC_RECORD_TIMED : IDC_RECORD_INTERACTIVE)
        ->setChecked(true);
    m_pSpin->SetRange32(0, kMaxSlideDelay);
    m_pSpin->SetPos32(m_values.slideDelay);
    // Called before the focus is placed, since it fills the edits and its own result is not used.
    CDialog::OnInitDialog();
    int focus = IDC_RECORD_DESCRIPTION;
    // The description edit is disabled in this form and cannot take the focus. It goes to the
    // radio of the mode not in force; setting the focus does not check it.
    if (m_values.multiple)
        focus = m_values.timedAdvance ? IDC_RECORD_INTERACTIVE : IDC_RECORD_TIMED;
    GetDlgItem(focus)->setFocus();
    // False says that the focus has been placed here and should be left there.
    return false;
}

// C_RenameFileDlg ------------------------------------------------------------

C_RenameFileDlg::C_RenameFileDlg(QWidget* parent) : CDialog(IDD_CATALOG_RENAME_FILE, parent) {
    using namespace catalog_record_dlgs;
    setWindowTitle(QStringLiteral("Rename File"));
    QLineEdit* current = AddEdit(this, IDC_RENAME_CURRENT_NAME);
    current->setReadOnly(true);
    // Keeps the current name out of the Tab order, so the new name is the one edit to type in.
    current->setFocusPolicy(Qt::NoFocus);
    QLineEdit* newName = AddEdit(this, IDC_RENAME_NEW_NAME);
    auto* grid = new QGridLayout;
    grid->addWidget(AddLabel(this, "Current name:"), 0, 0);
    grid->addWidget(current, 0, 1);
    grid->addWidget(AddLabel(this, "New name:", newName), 1, 0);
    grid->addWidget(newName, 1, 1);
    grid->setColumnMinimumWidth(1, 260);
    FinishLayout(this, grid, AddOkCancel(this));
}

// Both names start equal, so the user edits the present name. Pressing OK without a change is
// accepted, and the new name is then the old one.
void C_RenameFileDlg::SetName(const std::string& name) {
    m_strName = name;
    m_strNewName = name;
}

bool C_RenameFileDlg::DoDataExchange(bool save) {
    if (!save) {
        SetDlgItemText(IDC_RENAME_CURRENT_NAME, m_strName);
        SetDlgItemText(IDC_RENAME_NEW_NAME, m_strNewName);
        return true;
    }
    m_strNewName = GetDlgItemText(IDC_RENAME_NEW_NAME);
    return true;
}

bool C_RenameFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* newName = GetDlgItem<QLineEdit>(IDC_RENAME_NEW_NAME);
    newName->setFocus();
    newName->selectAll();  // also scrolls to its end
    return false;
}

// The text is tested straight from the edit, ahead of UpdateData, so a refused name does not reach
// m_strNewName. Each refusal beeps, explains and returns the focus with the dialog still open.
void C_RenameFileDlg::OnOK() {
    const std::string typed = GetDlgItemText(IDC_RENAME_NEW_NAME);
    auto* newName = GetDlgItem<QLineEdit>(IDC_RENAME_NEW_NAME);
    if (typed.empty()) {
        QApplication::beep();
        AfxMessageBox(IDS_CATALOG_NAME_BLANK, MB_OK);
        newName->setFocus();
        return;
    }
    // One listed character anywhere is enough: a/b is refused for its slash. Barring both slashes
    // also keeps the new name from pointing into another folder.
    if (typed.find_first_of(catalog_record_dlgs::kBadNameChars) != std::string::npos) {
        QApplication::beep();
        AfxMessageBox(IDS_CATALOG_NAME_INVALID_CHARS, MB_OK | MB_ICONWARNING);
        newName->setFocus();
        return;
    }
    UpdateData(true);
    EndDialog(IDOK);
}

// C_SerialRenameDlg ----------------------------------------------------------

C_SerialRenameDlg::C_SerialRenameDlg(QWidget* parent) : CDialog(IDD_SERIAL_RENAME, parent) {
    using namespace catalog_record_dlgs;
    setWindowTitle(QStringLiteral("Serial File Rename"));
    QLineEdit* count = AddEdit(this, IDC_SERIAL_COUNT);
    count->setReadOnly(true);
    count->setFixedWidth(90);
    QLineEdit* prefix = AddEdit(this, IDC_SERIAL_PREFIX, kMaxPrefix);
    const SpinEditField start = AddSpinEdit(this, IDC_SERIAL_START, IDC_SERIAL_START_SPIN);
    const SpinEditField digits = AddSpinEdit(this, IDC_SERIAL_DIGITS, IDC_SERIAL_DIGITS_SPIN);
    m_pStart = start.edit;
    m_pStartSpin = start.spin;
    m_pDigits = digits.edit;
    m_pDigitsSpin = digits.spin;

    auto* grid = new QGridLayout;
    grid->addWidget(AddLabel(this, "Number of selected files:"), 0, 0);
    grid->addWidget(count, 0, 1, Qt::AlignLeft);
    grid->addWidget(AddLabel(this, "File name prefix:", prefix), 1, 0);
    grid->addWidget(prefix, 1, 1);
    grid->addWidget(AddLabel(this, "Starting index:", m_pStart), 2, 0);
    grid->addWidget(start.box, 2, 1, Qt::AlignLeft);
    grid->addWidget(AddLabel(this, "Minimum number of digits:", m_pDigits), 3, 0);
    grid->addWidget(digits.box, 3, 1, Qt::AlignLeft);
    grid->setColumnMinimumWidth(1, 220);
    QDialogButtonBox* buttons =
        AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD_SERIAL_RENAME); });
    FinishLayout(this, grid, buttons);
}

// Call before the dialog opens: the count is shown and also sets the lowest digit number offered.
void C_SerialRenameDlg::SetValues(int count, const std::string& prefix, int startIndex, int minDigits) {
    m_nCount = count;
    m_strPrefix = prefix;
    m_nStartIndex = startIndex;
    m_nMinDigits = minDigits;
}

void C_SerialRenameDlg::GetValues(std::string& prefix, int& startIndex, int& minDigits) const {
    prefix = m_strPrefix;
    startIndex = m_nStartIndex;
    minDigits = m_nMinDigits;
}

bool C_SerialRenameDlg::DoDataExchange(bool save) {
    using namespace catalog_record_dlgs;
    if (!save) {
        SetDlgItemInt(this, IDC_SERIAL_COUNT, m_nCount);
        SetDlgItemText(IDC_SERIAL_PREFIX, m_strPrefix);
        // Spin and edit are both set, so that the first step starts from the number shown.
        m_pStartSpin->SetPos(m_nStartIndex);
        SetWindowInt(m_pStart, m_nStartIndex);
        m_pDigitsSpin->SetPos(m_nMinDigits);
        SetWindowInt(m_pDigits, m_nMinDigits);
        return true;
    }
    m_strPrefix = GetDlgItemText(IDC_SERIAL_PREFIX);
    // Numbers out of range are pulled into it instead of being refused, which is why this exchange
    // cannot fail and OnOK does not test its result.
    m_nStartIndex = ReadHeldInt(m_pStart);
    m_nMinDigits = ReadHeldInt(m_pDigits);
    return true;
}

bool C_SerialRenameDlg::OnInitDialog() {
    using namespace catalog_record_dlgs;
    // The ranges come before the base call, which puts the values into the spins and edits.
    m_pStartSpin->SetRange(0, kMaxStartIndex, true);
    // The lower limit is the length of the file count: 250 files ask for at least 3 digits. An int
    // has at most 10 digits, so this limit cannot pass the upper one.
    m_pDigitsSpin->SetRange(DigitsOf(m_nCount), kMaxDigits, true);
    return CDialog::OnInitDialog();
}

void C_SerialRenameDlg::OnOK() {
    UpdateData(true);
    EndDialog(IDOK);
}

// C_FindRecordDlg ------------------------------------------------------------

C_FindRecordDlg::C_FindRecordDlg(QWidget* parent) : CDialog(IDD_FIND_RECORD, parent) {
    using namespace catalog_record_dlgs;
    setWindowTitle(QStringLiteral("Find Record"));
    QLineEdit* text = AddEdit(this, IDC_FIND_RECORD_TEXT, kMaxFindText);
    QRadioButton* byTitle = AddRadio(this, IDC_FIND_BY_TITLE, "Find by &Title");
    QRadioButton* byDescription = AddRadio(this, IDC_FIND_BY_DESCRIPTION, "Find by &Description");
    auto* column = new QVBoxLayout;
    column->addWidget(AddLabel(this, "Enter full or partial text:", text));
    column->addWidget(text);
    column->addWidget(byTitle);
    column->addWidget(byDescription);
    column->addStretch(1);
    FinishLayout(this, column, AddOkCancel(this, "Find"));
}

void C_FindRecordDlg::SetValues(const std::string& text, BOOL byTitle) {
    m_strText = text;
    m_bByTitle = byTitle;
}

void C_FindRecordDlg::GetValues(std::string& text, BOOL& byTitle) const {
    text = m_strText;
    byTitle = m_bByTitle;
}

// The radios exclude each other, so checking one on the way in and reading the title one on the
// way out is enough; the description search is simply its opposite.
bool C_FindRecordDlg::DoDataExchange(bool save) {
    if (!save) {
        SetDlgItemText(IDC_FIND_RECORD_TEXT, m_strText);
        GetDlgItem<QRadioButton>(m_bByTitle ? IDC_FIND_BY_TITLE : IDC_FIND_BY_DESCRIPTION)->setChecked(true);
        return true;
    }
    m_strText = GetDlgItemText(IDC_FIND_RECORD_TEXT);
    m_bByTitle = GetDlgItem<QRadioButton>(IDC_FIND_BY_TITLE)->isChecked() ? TRUE : FALSE;
    return true;
}
