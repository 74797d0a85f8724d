/*
 * Asks for a name in a dialog with a single text field. Setup supplies the title, start text and
 * length limit before the dialog opens, and OnInitDialog puts them into the controls. From then on
 * each text change runs OnChangeName, which stores the trimmed text in name and enables OK when it
 * is not empty.
 */
#include "common/ui/NamePromptDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"

namespace {
std::string Trimmed(const std::string& s) {
    const char* blanks = " \t\r\n\f\v";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    // Both positions are inclusive, hence the + 1: " ab " has first 1 and last 2, so two
    // characters are kept.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}
}  // namespace

C_NamePromptDlg::C_NamePromptDlg(QWidget* parent)
    : CDialog(IDD_NAME_PROMPT, parent), titleId(static_cast<int>(IDS_NEW_GRADIENT)) {
    auto* label = new QLabel(QStringLiteral("Name:"), this);
    auto* edit = new QLineEdit(this);
    SetDlgCtrlID(edit, IDC_NAME_EDIT);
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(ok, IDC_OK);
    SetDlgCtrlID(cancel, IDC_CANCEL);
    ok->setDefault(true);  // the base wires both buttons by id

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    setMinimumWidth(300);

    connect(edit, &QLineEdit::textChanged, this, [this] { OnChangeName(); });
}

void C_NamePromptDlg::Setup(int id, const std::string& initialText, int limit) {
    titleId = id;
    // An empty title makes OnInitDialog load the string for the id, so a title assigned directly
    // has to be set after Setup.
    title.clear();
    name = initialText;
    maxLength = limit;
}

bool C_NamePromptDlg::OnInitDialog() {
    if (title.empty())
        title = LoadStr(static_cast<UINT>(titleId));
    setWindowTitle(QString::fromStdString(title));
    auto* edit = GetDlgItem<QLineEdit>(IDC_NAME_EDIT);
    {
        // Keeps setText from running OnChangeName through the signal, as it is called once below.
        const QSignalBlocker block(edit);
        edit->setText(QString::fromStdString(name));
    }
    OnChangeName();  // as a change notification would
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    // Must come after OnChangeName, which enables OK for a start text that is not blank. OK then
    // waits for the next text change.
    if (requireText)
        GetDlgItem(IDC_OK)->setEnabled(false);
    return true;
}

void C_NamePromptDlg::OnChangeName() {
    name = Trimmed(GetDlgItemText(IDC_NAME_EDIT));
    GetDlgItem(IDC_OK)->setEnabled(!name.empty());
}

void C_NamePromptDlg::OnOK() {
    if (!GetDlgItem(IDC_OK)->isEnabled())
        return;  // Enter while OK is disabled
    if (rejectFileChars && name.find_first_of("\\/:*?\"<>|") != std::string::npos) {
        AfxMessageBox(IDS_BAD_FILE_CHARS, MB_OK);
        // The dialog stays open with its text unchanged, so the user can correct the name.
        return;
    }
    EndDialog(IDOK);
}
