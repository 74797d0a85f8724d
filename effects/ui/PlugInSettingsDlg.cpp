// C_PlugInSettingsDlg: the plug-in search settings.
#include "effects/ui/PlugInSettingsDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/ShellDialogs.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/ids/PlugInIds.h"

namespace plugin_settings_dlg {

// Control needs a constructor taking a text and a parent. The parent owns the result, and the id
// is what GetDlgItem later finds it by.
template <class Control>
Control* AddControl(QWidget* parent, int id, const char* text) {
    auto* control = new Control(QString::fromUtf8(text), parent);
    SetDlgCtrlID(control, id);
    return control;
}

// The row a sorted list box gives the text: before the first row that
// sorts after it, without regard to case.
int SortedRow(const QListWidget* list, const QString& text) {
    // Equal texts are passed over, so a new one lands behind them: "b" into a, B, c gets row 2.
    // The scan relies on the rows being in order already.
    int row = 0;
    while (row < list->count() && QString::compare(list->item(row)->text(), text, Qt::CaseInsensitive) <= 0)
        ++row;
    return row;
}

// The widget's own sorting is not switched on, so each insertion has to come through here to keep
// the order. The row is returned so that the caller can select the new item.
int AddSorted(QListWidget* list, const QString& text) {
    const int row = SortedRow(list, text);
    list->insertItem(row, text);
    return row;
}

}  // namespace plugin_settings_dlg

// Builds and connects the controls only; their values arrive in OnInitDialog.
C_PlugInSettingsDlg::C_PlugInSettingsDlg(QWidget* parent) : CDialog(IDD_PLUGIN_SETTINGS, parent) {
    using plugin_settings_dlg::AddControl;
    setWindowTitle(QStringLiteral("Plug-In Filter Settings"));
    auto* subfolders =
        AddControl<QCheckBox>(this, IDC_PLUGIN_SUBFOLDERS, "Include &Subfolders during search");
    auto* only8bf =
        AddControl<QCheckBox>(this, IDC_PLUGIN_ONLY_8BF, "&Restrict search to files with .8BF extension");
    auto* otherHosts = AddControl<QCheckBox>(this, IDC_PLUGIN_OTHER_HOSTS,
                                             "&Try to load plug-ins designed for hosts other than Quorvista");
    auto* group = new QGroupBox(QStringLiteral("Search these folders for Plug-In Filters:"), this);
    m_pList = new QListWidget(group);
    SetDlgCtrlID(m_pList, IDC_PLUGIN_FOLDERS);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* remove = AddControl<QPushButton>(group, IDC_PLUGIN_REMOVE, "Remove");
    auto* browse = AddControl<QPushButton>(group, IDC_PLUGIN_BROWSE, "Browse...");
    // An auto-default button becomes the dialog's default when it gets the focus, and Enter would
    // then press it instead of OK.
    remove->setAutoDefault(false);
    browse->setAutoDefault(false);

    auto* groupLayout = new QGridLayout(group);
    // The list spans three rows beside the two buttons; the empty third row takes the spare
    // height, which keeps the buttons at the top.
    groupLayout->addWidget(m_pList, 0, 0, 3, 1);
    groupLayout->addWidget(remove, 0, 1);
    groupLayout->addWidget(browse, 1, 1);
    groupLayout->setRowStretch(2, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(subfolders);
    left->addWidget(only8bf);
    left->addWidget(otherHosts);
    left->addWidget(group, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical,
                                             [] { ShowHelpContext(static_cast<int>(IDD_PLUGIN_SETTINGS)); }),
                      0, Qt::AlignTop);
    resize(510, 280);

    QObject::connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { UpdateRemove(); });
    QObject::connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    QObject::connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

// Only stores the values. OnInitDialog copies them to the controls, so a call after that does not
// show.
void C_PlugInSettingsDlg::SetSettings(const std::string& folderList, std::int32_t folderCount,
                                      std::int32_t listLength, std::int32_t includeSubfolders,
                                      std::int32_t only8bf, std::int32_t ownHostOnly) {
    m_folderList = folderList;
    m_folderCount = folderCount;
    m_listLength = listLength;
    m_includeSubfolders = includeSubfolders;
    m_only8bf = only8bf;
    m_ownHostOnly = ownHostOnly;
}

bool C_PlugInSettingsDlg::OnInitDialog() {
    GetDlgItem<QCheckBox>(IDC_PLUGIN_ONLY_8BF)->setChecked(m_only8bf != 0);
    GetDlgItem<QCheckBox>(IDC_PLUGIN_SUBFOLDERS)->setChecked(m_includeSubfolders != 0);
    // The box asks the opposite of the flag: ownHostOnly 1 shows it unchecked. OnOK inverts it
    // back.
    GetDlgItem<QCheckBox>(IDC_PLUGIN_OTHER_HOSTS)->setChecked(m_ownHostOnly == 0);
    // The paths in order; a path without its NUL inside the list's bytes
    // cannot be added and ends the list.
    m_pList->clear();
    // The smaller of the string's size and the stated length bounds the scan; a negative length
    // counts as 0 and lists nothing.
    const std::size_t length =
        std::min<std::size_t>(m_folderList.size(), m_listLength > 0 ? m_listLength : 0);
    std::size_t at = 0;
    int added = 0;
    while (added < m_folderCount && at < length) {
        // The search covers only the bytes left. For A, NUL, B, C, NUL with length 5 and count 2,
        // the first NUL is at 1 and gives "A", the next at 4 gives "BC", and the scan ends at 5.
        const void* end = std::memchr(m_folderList.data() + at, '\0', length - at);
        if (!end)
            break;
        const std::size_t next =
            static_cast<std::size_t>(static_cast<const char*>(end) - m_folderList.data());
        // Rows follow the sort order, not the stored one. Repeated paths are not filtered here,
        // and two NULs in a row add an empty row.
        plugin_settings_dlg::AddSorted(m_pList, QString::fromStdString(m_folderList.substr(at, next - at)));
        ++added;
        at = next + 1;
    }
    // The count becomes what was really read: 3 announced but only 2 terminated gives 2.
    m_folderCount = added;
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    // An empty list may raise no selection signal, so the button's state is set directly.
    UpdateRemove();
    return CDialog::OnInitDialog();
}

void C_PlugInSettingsDlg::UpdateRemove() {
    GetDlgItem(IDC_PLUGIN_REMOVE)->setEnabled(!m_pList->selectedItems().isEmpty());
}

void C_PlugInSettingsDlg::OnRemove() {
    const int row = m_pList->currentRow();
    // The current row can outlive the selection, so both are tested.
    if (row < 0 || m_pList->selectedItems().isEmpty())
        return;
    // takeItem hands the item over to the caller, who must delete it.
    delete m_pList->takeItem(row);
    // The selection goes to the row that moved up, or to the new last one: removing row 2 of three
    // leaves min(2, 1) = 1.
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(std::min(row, m_pList->count() - 1));
    UpdateRemove();
}

void C_PlugInSettingsDlg::OnBrowse() {
    std::string folder;
    // A cancelled browse leaves the list as it is.
    if (BrowseForFolder(std::string(), folder, this)) {
        const QString text = QString::fromStdString(folder);
        bool listed = false;
        // The comparison ignores case just as SortedRow does, and the loop stops at the first
        // match.
        for (int row = 0; row < m_pList->count() && !listed; ++row)
            listed = QString::compare(m_pList->item(row)->text(), text, Qt::CaseInsensitive) == 0;
        if (listed)
            AfxMessageBox(IDS_PLUGIN_FOLDER_LISTED, MB_OK);
        else
            m_pList->setCurrentRow(plugin_settings_dlg::AddSorted(m_pList, text));
    }
    UpdateRemove();
}

// The members change here, before the base class closes the dialog, so GetSettings sees the new
// values afterwards.
void C_PlugInSettingsDlg::OnOK() {
    m_only8bf = GetDlgItem<QCheckBox>(IDC_PLUGIN_ONLY_8BF)->isChecked() ? 1 : 0;
    m_includeSubfolders = GetDlgItem<QCheckBox>(IDC_PLUGIN_SUBFOLDERS)->isChecked() ? 1 : 0;
    m_ownHostOnly = GetDlgItem<QCheckBox>(IDC_PLUGIN_OTHER_HOSTS)->isChecked() ? 0 : 1;
    m_folderList.clear();
    // Writes the form OnInitDialog reads, now in sorted order: rows "A" and "BC" give count 2 and
    // length 5, the NULs included.
    for (int row = 0; row < m_pList->count(); ++row) {
        m_folderList += m_pList->item(row)->text().toStdString();
        m_folderList += '\0';
    }
    m_folderCount = m_pList->count();
    m_listLength = static_cast<std::int32_t>(m_folderList.size());
    CDialog::OnOK();
}

// Each pointer is written without a test, so none may be null.
std::string C_PlugInSettingsDlg::GetSettings(std::int32_t* folderCount, std::int32_t* listLength,
                                             std::int32_t* includeSubfolders, std::int32_t* only8bf,
                                             std::int32_t* ownHostOnly) const {
    *folderCount = m_folderCount;
    *listLength = m_listLength;
    *includeSubfolders = m_includeSubfolders;
    *only8bf = m_only8bf;
    *ownHostOnly = m_ownHostOnly;
    // The count decides: with no folders the result is empty whatever bytes are stored.
    return m_folderCount > 0 ? m_folderList : std::string();
}
