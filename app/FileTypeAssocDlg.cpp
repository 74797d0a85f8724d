// The File Type Associations dialog and the frame's command that runs it.
#include "app/FileTypeAssocDlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>

#include "app/AppDialogs.h"
#include "app/MainFrame.h"
#include "common/FileTypes.h"
#include "common/ui/DialogPlacement.h"
#include "resources/Resource.h"

// Builds a check list of file extensions, fills it from the associations in force and writes the
// user's choice back on OK. The constructor only makes the controls; the rows are added in
// OnInitDialog, and OnOK reads them by position, so row i must stay kExtensions[i] and the list
// must not be sorted. The two check buttons change the list alone. The frame's command runs the
// dialog modally with the selection marquee stopped.
C_FileTypeAssocDlg::C_FileTypeAssocDlg(QWidget* parent) : CDialog(IDD_FILE_TYPES, parent) {
    setWindowTitle(QStringLiteral("File Type Associations"));
    // Restored in OnInitDialog; the place it is left at is not kept.
    SetKeepPlacement(false);

    auto* group = new QGroupBox(QStringLiteral("File Type List"), this);
    m_pList = new QListWidget(group);
    SetDlgCtrlID(m_pList, IDC_FILE_TYPE_LIST);
    auto* text = new QLabel(
        QStringLiteral("Check only the file types you want the desktop to open using Quorvista."), group);
    text->setWordWrap(true);
    auto* groupColumn = new QVBoxLayout(group);
    groupColumn->addWidget(m_pList, 1);
    groupColumn->addWidget(text);

    auto* checkAll = new QPushButton(QStringLiteral("&Check all File Types"), this);
    SetDlgCtrlID(checkAll, IDC_CHECK_ALL_TYPES);
    // Qt makes push buttons in a dialog auto-default; without this, Enter with the focus here
    // would press the button and change every check.
    checkAll->setAutoDefault(false);
    connect(checkAll, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    auto* uncheckAll = new QPushButton(QStringLiteral("&Unckeck all File Types"), this);
    SetDlgCtrlID(uncheckAll, IDC_UNCHECK_ALL_TYPES);
    uncheckAll->setAutoDefault(false);
    connect(uncheckAll, &QPushButton::clicked, this, [this] { SetAllChecks(false); });

    QDialogButtonBox* box = AddDialogButtons(this, Qt::Vertical);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(box);
    buttons->addSpacing(12);
    buttons->addWidget(checkAll);
    buttons->addWidget(uncheckAll);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
}

bool C_FileTypeAssocDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Starts from an empty list, so that filling it again cannot double the rows and shift them
    // against kExtensions.
    m_pList->clear();
    std::string ext;
    for (const char* name : kExtensions) {
        MakeDotExtension(ext, name);
        // Giving the list as parent appends the item and hands over its ownership.
        auto* item = new QListWidgetItem(QString::fromStdString(ext), m_pList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The check shows who owns the extension now, not a stored preference.
        item->setCheckState(IsExtensionOwnedBy(kImageProgId, ext) ? Qt::Checked : Qt::Unchecked);
    }
    m_pList->setCurrentRow(0);
    RestoreDialogPlacement(this, IDD_FILE_TYPES);
    return true;
}

// Touches only the list; nothing is registered before OnOK, so Cancel still discards it.
void C_FileTypeAssocDlg::SetAllChecks(bool checked) {
    for (int i = 0; i < m_pList->count(); ++i)
        m_pList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void C_FileTypeAssocDlg::OnOK() {
    std::string ext;
    // Each extension is handled, changed or not. A checked "png" is associated as ".png"; an
    // unchecked one is released, and when that fails the program is added to its open-with
    // choices. A missing row counts as unchecked.
    for (int i = 0; i < static_cast<int>(kExtensions.size()); ++i) {
        MakeDotExtension(ext, kExtensions[static_cast<std::size_t>(i)]);
        const QListWidgetItem* item = m_pList->item(i);
        // A failure on one extension does not stop the others.
        if (item && item->checkState() == Qt::Checked)
            AssociateExtension(kImageProgId, ext, true);
        else if (!UnassociateExtension(kImageProgId, ext, true))
            AddOpenWithProgId(kImageProgId, ext);  // another's: we stay offered
    }
    // Told once after the loop, so the desktop catches up with all the changes together.
    NotifyAssociationsChanged(kImageProgId);
    EndDialog(QDialog::Accepted);
}

// The handler holds the frame by reference, so the frame must be alive whenever the command runs.
void RegisterFileTypeCommands(CMainFrame& frame) {
    frame.OnCommandId(ID_PREF_FILE_TYPES, [&frame] { frame.OnPrefFileTypes(); });
}

void CMainFrame::OnPrefFileTypes() {
    C_FileTypeAssocDlg dlg(this);
    EnableMarquee(0);
    // The result is not needed, as OnOK has already applied the choice; OK and Cancel both go on
    // to restart the marquee.
    dlg.DoModal();
    EnableMarquee(1);
}
