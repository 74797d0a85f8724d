/*
 * Builds and runs the dialog that edits a catalog's options, its file name and the folders it
 * scans. The caller hands over settings and folders before the dialog opens; OnInitDialog spreads
 * them over the controls, and DoDataExchange carries the thumbnail size, file name and cycle check
 * both ways. The list widget is the working copy of the folders while the user edits, and the
 * folder queue is not touched until OnOK rebuilds it. OnOK also saves the options, after which the
 * caller reads the result with GetSettings and drains the queue with PopFolder.
 */
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "browser/ui/CatalogDialogs.h"
#include "common/Numbers.h"
#include "common/OptionGroups.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/ShellDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_properties_dlg {

// Each check and the settings word it shows.
struct BoundCheck {
    int id;
    // A pointer to member, so one loop can read or write the word in whichever CatalogOptions it
    // is given.
    std::int32_t CatalogOptions::*word;
};
// OnInitDialog and OnOK both walk this table, so a further check needs a row here and a control
// with the same id made in the constructor. The thumbnail radios and the cycle check are not in
// it; they are handled apart.
constexpr BoundCheck kChecks[] = {
    {IDC_CATALOG_REMOVE_DELETED, &CatalogOptions::removeDeleted},
    {IDC_CATALOG_REMOVE_MISSING, &CatalogOptions::removeMissing},
    {IDC_CATALOG_STORE_DRIVE, &CatalogOptions::storeImageDrive},
    {IDC_CATALOG_SCAN_SUBFOLDERS, &CatalogOptions::scanSubfolders},
};

// The id is what GetDlgItem later finds the control by, and the dialog, as parent, owns the
// control. An ampersand in the text marks its Alt key letter.
template <class Control>
Control* AddControl(QWidget* dialog, int id, const char* text) {
    auto* control = new Control(QString::fromUtf8(text), dialog);
    SetDlgCtrlID(control, id);
    return control;
}

}  // namespace catalog_properties_dlg

C_CatalogPropertiesDlg::C_CatalogPropertiesDlg(QWidget* parent) : CDialog(IDD_CATALOG_PROPERTIES, parent) {
    using namespace catalog_properties_dlg;
    setWindowTitle(QStringLiteral("Catalog Properties"));

    auto* fileName = new QLineEdit(this);
    SetDlgCtrlID(fileName, IDC_CATALOG_FILE_NAME);
    auto* fileLabel = new QLabel(QStringLiteral("Filename:"), this);
    fileLabel->setBuddy(fileName);

    auto* removeDeleted = AddControl<QCheckBox>(this, IDC_CATALOG_REMOVE_DELETED,
                                                "When Image File is &Deleted during catalog operation");
    auto* removeMissing = AddControl<QCheckBox>(this, IDC_CATALOG_REMOVE_MISSING,
                                                "When Image File is not &Found or unreadable during update");
    // The two radios exclude each other because they share the dialog as parent; the separate row
    // layout that holds the second one does not change that.
    auto* noThumbs = AddControl<QRadioButton>(this, IDC_CATALOG_NO_THUMBNAILS,
                                              "Do &not store (this can be changed later)");
    auto* storeThumbs = AddControl<QRadioButton>(this, IDC_CATALOG_STORE_THUMBNAILS,
                                                 "&Store with maximum pixel Width and Height of:");
    auto* size = new QLineEdit(this);
    SetDlgCtrlID(size, IDC_CATALOG_THUMB_SIZE);
    size->setFixedWidth(60);
    m_pSpin = new CSpinButtonCtrl(this);
    SetDlgCtrlID(m_pSpin, IDC_CATALOG_THUMB_SIZE_SPIN);
    m_pSpin->SetBuddy(size);
    StepEditWithSpin(m_pSpin, size, kCatalogMinThumbSize, kCatalogMaxThumbSize);
    auto* storeDrive =
        AddControl<QCheckBox>(this, IDC_CATALOG_STORE_DRIVE,
                              "Store drive location of images in the same drive as the catalog file");

    m_pFolderList = new QListWidget(this);
    SetDlgCtrlID(m_pFolderList, IDC_CATALOG_FOLDER_LIST);
    auto* folderLabel =
        new QLabel(QStringLiteral("During Updates, scan these &Folders for new/changed Image Files:"), this);
    folderLabel->setBuddy(m_pFolderList);
    auto* add = AddControl<QPushButton>(this, IDC_CATALOG_ADD_FOLDER, "&Add...");
    auto* remove = AddControl<QPushButton>(this, IDC_CATALOG_REMOVE_FOLDER, "&Remove");
    auto* noDrive = AddControl<QPushButton>(this, IDC_CATALOG_NO_DRIVE_LETTER, "No drive letter");
    // An auto-default button with the focus would take the Enter key in place of the dialog's
    // default button.
    for (QPushButton* button : {add, remove, noDrive})
        button->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] { OnAddFolder(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemoveFolder(); });
    connect(noDrive, &QPushButton::clicked, this, [this] { OnNoDriveLetter(); });
    auto* scanSub = AddControl<QCheckBox>(this, IDC_CATALOG_SCAN_SUBFOLDERS, "Scan sub-folders");
    auto* cycle = AddControl<QCheckBox>(this, IDC_CATALOG_CYCLE_BACK,
                                        "C&ycle back to first slide after last slide is shown");

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(fileName, 1);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(storeThumbs);
    sizeRow->addWidget(size);
    sizeRow->addWidget(m_pSpin);
    sizeRow->addStretch(1);
    auto* folderButtons = new QVBoxLayout;
    folderButtons->addWidget(add);
    folderButtons->addWidget(remove);
    folderButtons->addWidget(noDrive);
    folderButtons->addStretch(1);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_pFolderList, 1);
    folderRow->addLayout(folderButtons);

    auto* column = new QVBoxLayout;
    column->addLayout(fileRow);
    column->addWidget(removeDeleted);
    column->addWidget(removeMissing);
    column->addWidget(noThumbs);
    column->addLayout(sizeRow);
    column->addWidget(storeDrive);
    column->addWidget(folderLabel);
    column->addLayout(folderRow);
    column->addWidget(scanSub);
    column->addWidget(cycle);
    QDialogButtonBox* buttons =
        AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD_CATALOG_PROPERTIES); });
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

// Call this before the dialog opens. The flag makes OnInitDialog keep these settings instead of
// loading the saved options over them.
void C_CatalogPropertiesDlg::SetSettings(const CatalogSettings& settings) {
    m_settings = settings;
    m_bSettingsGiven = TRUE;
}

void C_CatalogPropertiesDlg::GetSettings(CatalogSettings& settings) const {
    settings = m_settings;
}

void C_CatalogPropertiesDlg::AddFolder(const std::string& folder) {
    m_folders.push_back(folder);
}

// Hands out folders first in, first out, and removes each one, so the caller loops until FALSE and
// can read the list once. The folder argument is left alone when the queue is empty.
BOOL C_CatalogPropertiesDlg::PopFolder(std::string& folder) {
    if (m_folders.empty())
        return FALSE;
    folder = m_folders.front();
    m_folders.pop_front();
    return TRUE;
}

bool C_CatalogPropertiesDlg::DoDataExchange(bool save) {
    auto* size = GetDlgItem<QLineEdit>(IDC_CATALOG_THUMB_SIZE);
    auto* cycle = GetDlgItem<QCheckBox>(IDC_CATALOG_CYCLE_BACK);
    if (!save) {
        size->setText(QString::number(m_nThumbnailSize));
        SetDlgItemText(IDC_CATALOG_FILE_NAME, m_strFileName);
        cycle->setChecked(m_bCycleBack != FALSE);
        return true;
    }
    // The size is read first because it is the one field that can be refused: on failure the file
    // name and cycle members keep their old values.
    if (!ReadIntegerEditInRange(size, kCatalogMinThumbSize, kCatalogMaxThumbSize, m_nThumbnailSize))
        return false;
    m_strFileName = GetDlgItemText(IDC_CATALOG_FILE_NAME);
    m_bCycleBack = cycle->isChecked() ? TRUE : FALSE;
    return true;
}

// The members that DoDataExchange shows must be filled before the base call at the end, which
// copies them into the controls. The table's checks, the radios and the folder list are not part
// of that exchange and are set directly here.
bool C_CatalogPropertiesDlg::OnInitDialog() {
    using namespace catalog_properties_dlg;
    if (!m_bSettingsGiven)
        LoadCatalogOptionsOptions(m_settings.options);  // clamps the size alone
    const CatalogOptions& options = m_settings.options;
    m_nThumbnailSize = options.thumbnailSize;
    m_pSpin->SetRange32(kCatalogMinThumbSize, kCatalogMaxThumbSize);
    m_pSpin->SetPos32(m_nThumbnailSize);
    m_bCycleBack = options.slideShowCycles != 0 ? TRUE : FALSE;
    for (const BoundCheck& check : kChecks)
        GetDlgItem<QCheckBox>(check.id)->setChecked(options.*check.word != 0);
    // Any nonzero word selects storing. Checking one radio clears the other, so one call settles
    // both.
    GetDlgItem<QRadioButton>(options.storeThumbnails ? IDC_CATALOG_STORE_THUMBNAILS
                                                     : IDC_CATALOG_NO_THUMBNAILS)
        ->setChecked(true);

    m_pFolderList->clear();
    for (const std::string& folder : m_folders)
        m_pFolderList->addItem(QString::fromStdString(folder));
    if (m_pFolderList->count() > 0)
        m_pFolderList->setCurrentRow(0);
    // Must follow the filling of the list, since the buttons are enabled by its row count.
    EnableFolderButtons();
    return CDialog::OnInitDialog();
}

void C_CatalogPropertiesDlg::EnableFolderButtons() {
    const bool any = m_pFolderList->count() > 0;
    GetDlgItem(IDC_CATALOG_REMOVE_FOLDER)->setEnabled(any);
    GetDlgItem(IDC_CATALOG_NO_DRIVE_LETTER)->setEnabled(any);
}

void C_CatalogPropertiesDlg::OnAddFolder() {
    std::string folder;
    if (!BrowseForFolder(LoadStr(IDS_CATALOG_SCAN_FOLDER_TITLE), folder, this))
        return;
    m_pFolderList->addItem(QString::fromStdString(folder));
    // The first folder added to an empty list becomes current, so that Remove and No drive letter
    // have a row to work on. Later additions leave the user's row as it is.
    if (m_pFolderList->count() == 1)
        m_pFolderList->setCurrentRow(0);
    EnableFolderButtons();
}

void C_CatalogPropertiesDlg::OnRemoveFolder() {
    const int row = m_pFolderList->currentRow();
    // A list can have a current row that is not selected, so both are tested; otherwise a folder
    // not highlighted could be deleted.
    if (row < 0 || m_pFolderList->currentItem() == nullptr || !m_pFolderList->currentItem()->isSelected())
        return;
    // takeItem detaches the row and passes its ownership to the caller, hence the delete. The row
    // count is already lower when the buttons are updated, so removing the last folder disables
    // them.
    delete m_pFolderList->takeItem(row);
    EnableFolderButtons();
    if (m_pFolderList->count() > 0)
        m_pFolderList->setCurrentRow(0);
}

void C_CatalogPropertiesDlg::OnNoDriveLetter() {
    QListWidgetItem* item = m_pFolderList->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    // The test on the second character makes another press do nothing: \Photos has P there and
    // stays, as does a network path starting with two backslashes. The length test guards that
    // index for entries shorter than two characters.
    const QString text = item->text();
    // D:\Photos becomes \Photos: the folder on the catalog's own drive.
    if (text.size() >= 2 && text[1] == QLatin1Char(':'))
        item->setText(text.mid(2));
    m_pFolderList->setCurrentItem(item);
}

void C_CatalogPropertiesDlg::OnOK() {
    using namespace catalog_properties_dlg;
    // A refused thumbnail size keeps the dialog open with m_settings and the folder queue
    // unchanged, because all writing to them comes after this test.
    if (!UpdateData(true))
        return;
    CatalogOptions& options = m_settings.options;
    options.thumbnailSize = m_nThumbnailSize;
    for (const BoundCheck& check : kChecks)
        options.*check.word = GetDlgItem<QCheckBox>(check.id)->isChecked() ? 1 : 0;
    options.storeThumbnails = GetDlgItem<QRadioButton>(IDC_CATALOG_STORE_THUMBNAILS)->isChecked() ? 1 : 0;
    options.slideShowCycles = m_bCycleBack ? 1 : 0;
    // Done on each accepted OK, also when the settings came from SetSettings, so one catalog's
    // choices become the saved options that a dialog without given settings starts from.
    SaveCatalogOptionsOptions(options);
    // The queue may still hold the folders given through AddFolder; without the clear they would
    // appear twice. Rows are pushed top to bottom, so PopFolder returns them in the order shown.
    m_folders.clear();
    for (int row = 0; row < m_pFolderList->count(); ++row)
        m_folders.push_back(m_pFolderList->item(row)->text().toStdString());
    EndDialog(IDOK);
}
