/*
 * Builds two catalog dialogs in code and moves their choices to and from storage. The sort dialog
 * loads three keys with their directions when it opens and saves them on OK. The sub-folder dialog
 * takes its radio choice from the browser host and hands it back when it is destroyed, whichever
 * button answered. Controls get their resource ids in the constructors, and the later steps find
 * them by those ids.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

#include "browser/ui/BrowserHost.h"
#include "browser/ui/CatalogDialogs.h"
#include "common/OptionGroups.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/CatalogIds.h"

namespace catalog_choice_dlgs {

// The sort keys in their numbering (C_BrowseDoc::kSortTitle is 1).
constexpr const char* kSortKeyNames[] = {
    "File Title", "File Pathname", "Record Description", "File Size",    "File Date",
    "File Type",  "Image Area",    "Image Width",        "Image Height",
};
// Indexed by row together with kAscendingChecks: entry i of both belongs to sort key i.
constexpr int kKeyCombos[3] = {IDC_SORT_KEY1, IDC_SORT_KEY2, IDC_SORT_KEY3};
constexpr int kAscendingChecks[3] = {IDC_SORT_ASCENDING1, IDC_SORT_ASCENDING2, IDC_SORT_ASCENDING3};

// The AutoScan values in radio order.
constexpr int kScanRadios[3] = {IDC_SCAN_SUBFOLDERS_AUTO, IDC_SCAN_SUBFOLDERS_PROMPT,
                                IDC_SCAN_SUBFOLDERS_NEITHER};
// The choice shown when no host is installed.
constexpr int kDefaultAutoScan = 1;

}  // namespace catalog_choice_dlgs

// C_SortRecordsDlg -----------------------------------------------------------

C_SortRecordsDlg::C_SortRecordsDlg(QWidget* parent) : CDialog(IDD_SORT_RECORDS, parent) {
    using namespace catalog_choice_dlgs;
    setWindowTitle(QStringLiteral("Sort Records"));
    auto* grid = new QGridLayout;
    const char* labels[3] = {"Sort by:", "Then by:", "Then by:"};
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(this);
        SetDlgCtrlID(combo, kKeyCombos[i]);
        // "None" takes index 0 in the second and third combos, so there the index equals the key.
        // In the first combo the index is one less: "File Size", key 4, is at index 3 there and at
        // index 4 in the others.
        if (i > 0)
            combo->addItem(QStringLiteral("None"));
        for (const char* name : kSortKeyNames)
            combo->addItem(QString::fromUtf8(name));
        auto* ascending = new QCheckBox(QStringLiteral("Ascending"), this);
        SetDlgCtrlID(ascending, kAscendingChecks[i]);
        auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
        label->setBuddy(combo);
        grid->addWidget(label, i, 0);
        grid->addWidget(combo, i, 1);
        grid->addWidget(ascending, i, 2);
    }
    QDialogButtonBox* buttons =
        AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD_SORT_RECORDS); });
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

// Fills keys 0 to 2 with the sort keys and 3 to 5 with their ascending flags. Title ascending,
// then size descending, starts as 1, 4 and has 1, 0 at positions 3 and 4. After Cancel these are
// still the stored values, since edits stay in the controls until OnOK reads them.
void C_SortRecordsDlg::GetKeys(int keys[6]) const {
    for (int i = 0; i < 3; ++i) {
        keys[i] = m_keys[i];
        keys[3 + i] = m_ascending[i];
    }
}

bool C_SortRecordsDlg::OnInitDialog() {
    using namespace catalog_choice_dlgs;
    CatalogSortOptions stored;
    LoadCatalogSortOptions(stored);  // keys held to 0..9, a first key of 0 read as 1
    for (int i = 0; i < 3; ++i) {
        m_keys[i] = stored.keys[i];
        // The first key is at least 1 after loading, so its combo index is never negative.
        m_ascending[i] = stored.ascending[i];
        // The first combo has no "None": its entry is the key less one.
        GetDlgItem<QComboBox>(kKeyCombos[i])->setCurrentIndex(i == 0 ? m_keys[i] - 1 : m_keys[i]);
        GetDlgItem<QCheckBox>(kAscendingChecks[i])->setChecked(m_ascending[i] != 0);
    }
    return CDialog::OnInitDialog();
}

void C_SortRecordsDlg::OnOK() {
    using namespace catalog_choice_dlgs;
    CatalogSortOptions chosen;
    for (int i = 0; i < 3; ++i) {
        const int selection = GetDlgItem<QComboBox>(kKeyCombos[i])->currentIndex();
        // Undoes the offset of OnInitDialog: index 0 of the first combo is key 1, while index 0 of
        // the others is key 0, "None".
        m_keys[i] = i == 0 ? selection + 1 : selection;
        m_ascending[i] = GetDlgItem<QCheckBox>(kAscendingChecks[i])->isChecked() ? 1 : 0;
        chosen.keys[i] = m_keys[i];
        chosen.ascending[i] = m_ascending[i];
    }
    // Saved before the dialog ends, so a caller that sees IDOK finds the new options stored.
    SaveCatalogSortOptions(chosen);
    EndDialog(IDOK);
}

// C_ScanSubFoldersDlg --------------------------------------------------------

C_ScanSubFoldersDlg::C_ScanSubFoldersDlg(QWidget* parent) : CDialog(IDD_SCAN_SUBFOLDERS, parent) {
    using namespace catalog_choice_dlgs;
    setWindowTitle(QStringLiteral("Scan Sub-Folders?"));
    const char* texts[3] = {"Automatically &scan any sub-folders",
                            "Prompt the &first time a sub-folder is found",
                            "Neither prompt for your choice nor scan sub-folders"};
    auto* column = new QVBoxLayout;
    // The radios share this dialog as parent, which makes Qt keep them exclusive; DoDataExchange
    // relies on one at most being checked. The ampersands in the texts give Alt+S and Alt+F.
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(texts[i]), this);
        SetDlgCtrlID(radio, kScanRadios[i]);
        column->addWidget(radio);
    }
    column->addStretch(1);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton* scan =
        buttons->addButton(QStringLiteral("Scan this and other sub-folders"), QDialogButtonBox::AcceptRole);
    QPushButton* skip =
        buttons->addButton(QStringLiteral("Don't scan any sub-folders"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    // Not scanning is a real answer here, though it carries the Cancel id; see OnCancel.
    SetDlgCtrlID(scan, IDC_OK);
    SetDlgCtrlID(skip, IDC_CANCEL);
    SetDlgCtrlID(help, ID_HELP);
    scan->setDefault(true);
    // Otherwise Help would become the default button on getting the focus, and Enter would open
    // help instead of starting the scan.
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(IDD_SCAN_SUBFOLDERS); });

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

// The position in kScanRadios is the AutoScan value itself. A value outside 0 to 2 checks no
// radio, and saving with none checked leaves m_nChoice as it was, so such a value goes back to the
// host unchanged.
bool C_ScanSubFoldersDlg::DoDataExchange(bool save) {
    using namespace catalog_choice_dlgs;
    for (int i = 0; i < 3; ++i) {
        auto* radio = GetDlgItem<QRadioButton>(kScanRadios[i]);
        if (!save && i == m_nChoice)
            radio->setChecked(true);
        else if (save && radio->isChecked())
            m_nChoice = i;
    }
    return true;
}

bool C_ScanSubFoldersDlg::OnInitDialog() {
    using namespace catalog_choice_dlgs;
    C_BrowserHost* host = GetBrowserHost();
    // Set before the base call, which brings the choice to the radios.
    m_nChoice = host ? host->GetAutoScan() : kDefaultAutoScan;
    QApplication::beep();
    return CDialog::OnInitDialog();
}

void C_ScanSubFoldersDlg::OnCancel() {
    // Both answers keep the radio choice.
    UpdateData(true);
    CDialog::OnCancel();
}

// Reached after either answer, so this one place writes the choice back. Without a host it is
// dropped.
void C_ScanSubFoldersDlg::OnDestroy() {
    if (C_BrowserHost* host = GetBrowserHost())
        host->SetAutoScan(m_nChoice);
}
