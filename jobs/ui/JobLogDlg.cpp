/*
 * Shows a job log as read-only text and lets the user clear, save or copy it. OnInitDialog fills
 * the edit once and enables the log's three buttons by whether it has lines; the handlers then
 * work on the log itself, not on the text in the edit. A null log is accepted: the edit stays
 * empty and those buttons are disabled.
 */
#include "jobs/ui/JobLogDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/ShellDialogs.h"
#include "jobs/JobLog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/JobIds.h"

namespace job_log_dlg {

QPushButton* AddButton(QDialogButtonBox* box, int id, const char* text, QDialogButtonBox::ButtonRole role) {
    QPushButton* button = box->addButton(QString::fromUtf8(text), role);
    SetDlgCtrlID(button, id);
    // In Qt an auto-default button takes the Enter key while it has the focus; with this off,
    // Enter is left to the default button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace job_log_dlg

C_JobLogDlg::C_JobLogDlg(JobLog* log, QWidget* parent) : CDialog(IDD_JOB_LOG, parent), m_pLog(log) {
    using namespace job_log_dlg;
    auto* text = new QPlainTextEdit(this);
    SetDlgCtrlID(text, IDC_LOG_TEXT);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setMinimumSize(420, 260);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    // "Clear" carries IDOK and "Close" IDCANCEL: the base wires them to OnOK and OnCancel.
    AddButton(buttons, IDC_LOG_CLEAR, "Clear", QDialogButtonBox::ActionRole);
    QPushButton* close = AddButton(buttons, IDC_LOG_CLOSE, "Close", QDialogButtonBox::RejectRole);
    // Clear carries IDOK, so the default is set explicitly to keep Enter from emptying the log.
    close->setDefault(true);
    QPushButton* help = AddButton(buttons, ID_HELP, "Help", QDialogButtonBox::HelpRole);
    QPushButton* toFile = AddButton(buttons, IDC_LOG_TO_FILE, "->Disk File", QDialogButtonBox::ActionRole);
    QPushButton* toClipboard =
        AddButton(buttons, IDC_LOG_TO_CLIPBOARD, "->Clipboard", QDialogButtonBox::ActionRole);
    connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
    connect(toFile, &QPushButton::clicked, this, [this] { OnToDiskFile(); });
    connect(toClipboard, &QPushButton::clicked, this, [this] { OnToClipboard(); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(text, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

bool C_JobLogDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // False for a null log as well as for an empty one.
    const bool hasLines = m_pLog && m_pLog->GetCount() > 0;
    if (m_pLog) {
        // The log's CR LF line ends as the control's own.
        if (auto* edit = GetDlgItem<QPlainTextEdit>(IDC_LOG_TEXT))
            edit->setPlainText(QString::fromStdString(m_pLog->GetEditText())
                                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        setWindowTitle(QString::fromStdString(LoadStr(m_pLog->GetTitleId())));
    }
    for (int id : {IDC_LOG_CLEAR, IDC_LOG_TO_FILE, IDC_LOG_TO_CLIPBOARD}) {
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(hasLines);
    }
    return true;
}

void C_JobLogDlg::OnOK() {
    // "Clear": the log is emptied and the dialog ends with the cancel code.
    if (m_pLog)
        m_pLog->Clear();
    EndDialog(IDCANCEL);
}

void C_JobLogDlg::OnCancel() {
    // The codes are crossed: IDOK tells the caller that the log was left as it is, IDCANCEL comes
    // from Clear.
    EndDialog(IDOK);  // "Close"
}

void C_JobLogDlg::OnDestroy() {
    CDialog::OnDestroy();  // the base saves the placement under 1927
}

void C_JobLogDlg::OnHelp() {
    ShowHelpContext(IDD_JOB_LOG);
}

void C_JobLogDlg::OnToDiskFile() {
    // The button's state dates from OnInitDialog, so the log is tested again as it stands now.
    if (!m_pLog || m_pLog->GetCount() == 0)
        return;
    // SaveAs receives the file dialog as a callback; the lambda fixes the first and last arguments
    // and passes the others through.
    const FileNamePrompt prompt = [](const std::string& initialPath, UINT titleId, UINT defaultExtId,
                                     UINT filterId, QWidget* owner, std::string& path) {
        return PromptFileName(false, initialPath, titleId, defaultExtId, filterId, owner, path, false);
    };
    // Only a negative result brings the warning; zero or more ends without a message.
    if (m_pLog->SaveAs(this, prompt) < 0)
        AfxMessageBox(IDS_LOG_SAVE_FAILED, MB_OK | MB_ICONEXCLAMATION);
}

void C_JobLogDlg::OnToClipboard() {
    if (m_pLog && m_pLog->GetCount() > 0)
        m_pLog->CopyToClipboard();
}
