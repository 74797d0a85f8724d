/*
 * Runs the modal dialog that converts files to another format and shows the log of the run.
 * Settings come from the catalog store into m_format when the dialog opens, and go back to the
 * store when Start is pressed. The run itself belongs to a converter, which gets the dialog and
 * the settings and can be asked to cancel; the dialog then waits for OnConversionDone. The state
 * moves from idle to converting to finished and decides what OK and Cancel do. Log text is kept
 * whole in m_strLog, while the edit shows a copy without carriage returns.
 */
#include "jobs/ui/FormatConversionDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogHost.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/ShellDialogs.h"
#include "formats/FormatRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/FormatConversionIds.h"

namespace format_conversion_dlg {

// The combo box lists these types in order, so entry 0 is type 1 and entry 8 is type 9. OnOK and
// OnOptions turn an entry back into a type by adding 1, which fits only while the first type is 1.
constexpr int kFirstFormat = 1;
constexpr int kLastFormat = 9;

QPushButton* MakeButton(QWidget* dialog, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), dialog);
    SetDlgCtrlID(button, id);
    // Without this, a focused button could take over the Enter key from the default button.
    button->setAutoDefault(false);
    return button;
}

// The log as the edit shows it: its line ends without their carriage returns.
QString Displayed(const std::string& text) {
    // The explicit length keeps text after an embedded zero byte.
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.remove(QLatin1Char('\r'));
    return shown;
}

}  // namespace format_conversion_dlg

C_FormatConversionDlg::C_FormatConversionDlg(QWidget* parent) : CDialog(IDD_FORMAT_CONVERSION, parent) {
    using namespace format_conversion_dlg;
    setWindowTitle(QStringLiteral("Format Conversion"));

    auto* format = new QComboBox(this);
    SetDlgCtrlID(format, IDC_CONVERT_FORMAT);
    auto* formatLabel = new QLabel(QStringLiteral("Select &Target File Format:"), this);
    formatLabel->setBuddy(format);
    QPushButton* options = MakeButton(this, IDC_CONVERT_OPTIONS, "&Options");

    // Both radio buttons share the dialog as parent, so Qt lets only one be checked. OnOK can
    // therefore read the overwrite button alone.
    auto* overwrite = new QRadioButton(QStringLiteral("Overwrite Original &Image Files"), this);
    SetDlgCtrlID(overwrite, IDC_CONVERT_OVERWRITE);
    auto* toFolder = new QRadioButton(QStringLiteral("Store Converted Files on &Folder:"), this);
    SetDlgCtrlID(toFolder, IDC_CONVERT_TO_FOLDER);
    auto* folder = new QLineEdit(this);
    SetDlgCtrlID(folder, IDC_CONVERT_FOLDER);
    QPushButton* browse = MakeButton(this, IDC_CONVERT_BROWSE, "&Browse...");
    auto* stopOnErrors = new QCheckBox(QStringLiteral("&Stop on errors"), this);
    SetDlgCtrlID(stopOnErrors, IDC_CONVERT_STOP_ON_ERRORS);

    auto* log = new QPlainTextEdit(this);
    SetDlgCtrlID(log, IDC_CONVERT_LOG);
    log->setReadOnly(true);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setMinimumSize(360, 160);
    auto* logLabel = new QLabel(QStringLiteral("Conversion &Log:"), this);
    logLabel->setBuddy(log);

    QPushButton* start = MakeButton(this, IDOK, "Start");
    start->setDefault(true);
    QPushButton* cancel = MakeButton(this, IDCANCEL, "Cancel");
    QPushButton* saveLog = MakeButton(this, IDC_CONVERT_SAVE_LOG, "Sa&ve Log...");
    QPushButton* help = MakeButton(this, ID_HELP, "Help");
    connect(options, &QPushButton::clicked, this, [this] { OnOptions(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(saveLog, &QPushButton::clicked, this, [this] { OnSaveLog(); });
    connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });

    auto* form = new QGridLayout;
    form->addWidget(formatLabel, 0, 0, 1, 2);
    form->addWidget(format, 1, 0);
    form->addWidget(options, 1, 1);
    form->addWidget(overwrite, 2, 0, 1, 2);
    form->addWidget(toFolder, 3, 0, 1, 2);
    form->addWidget(folder, 4, 0);
    form->addWidget(browse, 4, 1);
    form->addWidget(stopOnErrors, 5, 0, 1, 2);
    form->addWidget(logLabel, 6, 0, 1, 2);
    form->addWidget(log, 7, 0, 1, 2);
    form->setRowStretch(7, 1);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {start, cancel, saveLog, help})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
}

// Covers the folder, the stop option and the log; the format and the radio buttons are handled by
// OnInitDialog and OnOK. Loading overwrites what the user has typed, so AppendLog and OnBrowse
// save first.
bool C_FormatConversionDlg::DoDataExchange(bool save) {
    auto* folder = GetDlgItem<QLineEdit>(IDC_CONVERT_FOLDER);
    auto* stopOnErrors = GetDlgItem<QCheckBox>(IDC_CONVERT_STOP_ON_ERRORS);
    if (save) {
        m_strFolder = folder->text().toStdString();
        m_bStopOnErrors = stopOnErrors->isChecked() ? TRUE : FALSE;
        // The log is read-only and keeps its line ends only here: nothing to read.
        return true;
    }
    folder->setText(QString::fromStdString(m_strFolder));
    stopOnErrors->setChecked(m_bStopOnErrors != FALSE);
    ShowLog();
    return true;
}

// The edit takes what it lacks of the log: the appended tail when it holds
// the start, else the whole text.
void C_FormatConversionDlg::ShowLog() {
    using namespace format_conversion_dlg;
    auto* log = GetDlgItem<QPlainTextEdit>(IDC_CONVERT_LOG);
    // m_nLogShown counts bytes of m_strLog, not characters in the edit, so the dropped carriage
    // returns don't upset it. With 10 bytes shown and 25 in the log, the 15 bytes from offset 10
    // are inserted.
    if (m_nLogShown == m_strLog.size())
        return;
    if (m_nLogShown < m_strLog.size()) {
        // A cursor of its own can insert although the edit is read-only, and leaves the text
        // already there in place.
        QTextCursor end(log->document());
        end.movePosition(QTextCursor::End);
        end.insertText(Displayed(m_strLog.substr(m_nLogShown)));
    } else {
        log->setPlainText(Displayed(m_strLog));
    }
    m_nLogShown = m_strLog.size();
}

bool C_FormatConversionDlg::OnInitDialog() {
    using namespace format_conversion_dlg;
    // The members must be filled before the base call below, which copies them into the controls.
    LoadCatalogConversion(m_format);
    m_strFolder = m_format.folder;
    m_bStopOnErrors = m_format.values.stopOnErrors ? TRUE : FALSE;
    auto* overwrite = GetDlgItem<QRadioButton>(IDC_CONVERT_OVERWRITE);
    auto* toFolder = GetDlgItem<QRadioButton>(IDC_CONVERT_TO_FOLDER);
    (m_format.values.overwrite ? overwrite : toFolder)->setChecked(true);
    auto* format = GetDlgItem<QComboBox>(IDC_CONVERT_FORMAT);
    format->clear();
    // An entry is added whatever the name lookup returns, so that positions and types stay in
    // step.
    for (int type = kFirstFormat; type <= kLastFormat; ++type) {
        std::string name;
        C_FormatRegistry::Instance().GetFormatName(type, name);
        format->addItem(QString::fromStdString(name));
    }
    // A stored type out of range still selects an entry: 0 becomes type 1, entry 0, and 12 becomes
    // type 9, entry 8.
    format->setCurrentIndex(std::clamp(m_format.values.format, kFirstFormat, kLastFormat) - kFirstFormat);
    CDialog::OnInitDialog();  // the values into the controls; the base restores the placement
    GetDlgItem(IDC_CONVERT_SAVE_LOG)->setEnabled(false);
    return true;
}

void C_FormatConversionDlg::OnOK() {
    // A finished dialog does not start again; another run needs a new dialog.
    if (m_nState != kIdle)
        return;
    if (!UpdateData(true))
        return;
    m_format.folder = m_strFolder;
    m_format.values.stopOnErrors = m_bStopOnErrors ? 1 : 0;
    m_format.values.overwrite = GetDlgItem<QRadioButton>(IDC_CONVERT_OVERWRITE)->isChecked() ? 1 : 0;
    // With nothing selected the index is -1 and the earlier format stays.
    if (const int selected = GetDlgItem<QComboBox>(IDC_CONVERT_FORMAT)->currentIndex(); selected >= 0)
        m_format.values.format = selected + 1;
    // Stored before the run, so the choices last even if it fails or is stopped.
    SaveCatalogConversion(m_format);
    for (int id : {IDC_CONVERT_FORMAT, IDC_CONVERT_OPTIONS, IDC_CONVERT_OVERWRITE, IDC_CONVERT_TO_FOLDER,
                   IDC_CONVERT_FOLDER, IDC_CONVERT_BROWSE, IDC_CONVERT_STOP_ON_ERRORS})
        GetDlgItem(id)->setEnabled(false);
    GetDlgItem(IDOK)->hide();
    GetDlgItem<QPushButton>(IDCANCEL)->setText(QStringLiteral("Stop"));
    // Set before the converter is called, so that an end reported during the start is not
    // overwritten.
    m_nState = kConverting;
    // A converter that cannot start (none, or busy with another run) would
    // leave the dialog converting with no end: it ends at once instead.
    if (!m_pConverter || !m_pConverter->StartConversion(this, m_format))
        OnConversionDone();
}

// During a run this only asks the converter to stop. The dialog stays open because the converter
// was handed a pointer to it; OnConversionDone makes the next press close it.
void C_FormatConversionDlg::OnCancel() {
    if (m_nState == kConverting) {
        if (m_pConverter)
            m_pConverter->RequestCancel();
        return;
    }
    EndDialog(IDCANCEL);
}

void C_FormatConversionDlg::OnDestroy() {
    CDialog::OnDestroy();  // the base saves the placement under 1901
}

void C_FormatConversionDlg::OnConversionDone() {
    m_nState = kFinished;
    GetDlgItem(IDC_CONVERT_SAVE_LOG)->setEnabled(true);
    auto* close = GetDlgItem<QPushButton>(IDCANCEL);
    close->setText(QStringLiteral("Close"));
    // Start is hidden by now, so Enter is given to this button.
    close->setDefault(true);
    close->setFocus();
}

void C_FormatConversionDlg::AppendLog(const std::string& text) {
    // Takes in the controls first, since the load below writes every exchanged value back.
    UpdateData(true);
    m_strLog += text;
    UpdateData(false);
    // The newest line in view.
    auto* log = GetDlgItem<QPlainTextEdit>(IDC_CONVERT_LOG);
    // Selecting everything puts the cursor at the end of the text, which the next call scrolls to.
    log->selectAll();
    log->ensureCursorVisible();
}

void C_FormatConversionDlg::OnOptions() {
    using namespace format_conversion_dlg;
    // The choice is kept in m_format but reaches the catalog store only through OnOK.
    if (const int selected = GetDlgItem<QComboBox>(IDC_CONVERT_FORMAT)->currentIndex(); selected >= 0)
        m_format.values.format = selected + 1;
    C_FormatRegistry::Instance().ShowOptions(m_format.values.format);
}

void C_FormatConversionDlg::OnBrowse() {
    if (!UpdateData(true))
        return;
    // Browsing works on a copy, so a cancelled choice leaves the member alone.
    std::string folder = m_strFolder;
    if (BrowseForFolder(LoadStr(IDS_SELECT_DESTINATION_FOLDER), folder, this)) {
        m_strFolder = folder;
        UpdateData(false);
    }
}

void C_FormatConversionDlg::OnSaveLog() {
    if (!UpdateData(true))
        return;
    const std::string proposed = (std::filesystem::path(m_format.folder) / "*.log").string();
    std::string path;
    if (!PromptFileName(false, proposed, IDS_SAVE_LOG_FILE, IDS_CONVERSION_LOG_EXT, IDS_CONVERSION_LOG_FILTER,
                        this, path, false))
        return;
    CAtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
        AfxMessageBox(IDS_ERROR_CREATING_LOG_FILE, MB_OK | MB_ICONWARNING);
        return;
    }
    // Every carriage return becomes a blank, those of the "\r\r\n" line ends too.
    std::string text = m_strLog;
    // Works on a copy and swaps one byte for one, so "a\r\r\n" is written as "a", two blanks and
    // the line feed.
    std::replace(text.begin(), text.end(), '\r', ' ');
    try {
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
    } catch (const CFileException&) {
        // A write error is not reported; the file stays as it was.
    }
}

void C_FormatConversionDlg::OnHelp() {
    ShowHelpContext(IDD_FORMAT_CONVERSION);
}

// Must run before the catalog asks for a conversion. The converter is set ahead of DoModal because
// OnOK needs it, and the dialog lives only until DoModal returns.
void InstallFormatConversionDialog() {
    SetFormatConversionRunner([](QWidget* owner, C_BrowseDoc* document) {
        C_FormatConversionDlg dialog(owner);
        dialog.SetConverter(document);
        return dialog.DoModal();
    });
}
