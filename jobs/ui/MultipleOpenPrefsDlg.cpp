/*
 * Builds the preferences dialog in code and moves three small integers between its members and its
 * controls. The caller puts values in with SetValues, which limits them to -1..2, and fetches them
 * with GetValues. In between, DoDataExchange carries the members to the controls and back, so the
 * controls themselves hold nothing the caller reads. A value doubles as the position of a radio in
 * its id array or of a row in the priority list, which makes the order of both part of the stored
 * meaning.
 */
#include "jobs/ui/MultipleOpenPrefsDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/JobIds.h"

namespace multiple_open_prefs_dlg {

// Each radio group in value order (0, 1, 2).
constexpr int kBrowseRadios[3] = {IDC_MOPREF_BROWSE_OPEN, IDC_MOPREF_BROWSE_PROMPT, IDC_MOPREF_BROWSE_NEVER};
// The position in the array is the value that is kept, so reordering the ids would change what an
// already stored preference selects.
constexpr int kScanRadios[3] = {IDC_MOPREF_SCAN_AUTO, IDC_MOPREF_SCAN_PROMPT, IDC_MOPREF_SCAN_NEVER};

// The radio of the value checked (none for -1); the checked one's value back, -1 for none.
void ExchangeRadios(const QWidget* dialog, const int (&ids)[3], int& value, bool save) {
    // Starting from -1 makes a group with no radio checked read back as no choice; otherwise the
    // previous value would survive the save.
    if (save)
        value = -1;
    for (int i = 0; i < 3; ++i) {
        auto* radio = FindDlgItem<QRadioButton>(dialog, ids[i]);
        if (!save) {
            radio->setAutoExclusive(false);  // lets a value of -1 show no choice
            radio->setChecked(i == value);
            radio->setAutoExclusive(true);
        } else if (radio->isChecked()) {
            value = i;
        }
    }
}

// Negative input becomes -1 (no choice) and anything above 2 becomes 2: -5 gives -1, 1 stays 1, 7
// gives 2.
int ClampChoice(int value) {
    return value < 0 ? -1 : std::min(value, 2);
}

}  // namespace multiple_open_prefs_dlg

C_MultipleOpenPrefsDlg::C_MultipleOpenPrefsDlg(QWidget* parent) : CDialog(IDD_MULTIPLE_OPEN_PREFS, parent) {
    using namespace multiple_open_prefs_dlg;
    setWindowTitle(QStringLiteral("Multiple Open Preferences"));
    const char* const browseTexts[3] = {"&Automatically open a new Browse window, if none is already open",
                                        "&Prompt each time before opening a Browse window",
                                        "&Neither prompt nor open a Browse window"};
    const char* const scanTexts[3] = {"Automatically &scan any sub-folders",
                                      "Prompt the &first time a sub-folder is found",
                                      "N&either prompt nor scan sub-folders"};
    QGroupBox* browse =
        AddRadioColumn(this, "When a new Multiple Open document is created  (File/Multiple Open...)",
                       kBrowseRadios, browseTexts);
    QGroupBox* scan = AddRadioColumn(this, "When scanning a folder during a Multiple Open operation",
                                     kScanRadios, scanTexts);

    auto* priorityGroup = new QGroupBox(
        QStringLiteral("Select processing priority level for Multiple Open &background tasks"), this);
    auto* priority = new QComboBox(priorityGroup);
    SetDlgCtrlID(priority, IDC_MOPREF_PRIORITY);
    // The row number is the preference value, so these three rows must stay in the order 0, 1, 2.
    priority->addItem(QStringLiteral("Low: lower priority than other tasks"));
    priority->addItem(QStringLiteral("Medium: same priority as other tasks"));
    priority->addItem(QStringLiteral("High: greater priority than other tasks"));
    auto* priorityRow = new QVBoxLayout(priorityGroup);
    priorityRow->addWidget(priority);

    auto* column = new QVBoxLayout;
    column->addWidget(browse);
    column->addWidget(scan);
    column->addWidget(priorityGroup);
    column->addStretch(1);
    QDialogButtonBox* buttons = AddOkCancelHelpButtons(this, Qt::Vertical, [this] { OnHelp(); });
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

void C_MultipleOpenPrefsDlg::SetValues(int autoBrowse, int autoScan, int priority) {
    using namespace multiple_open_prefs_dlg;
    // Held to the three choices, so a stored value out of range still shows one.
    m_nAutoBrowse = ClampChoice(autoBrowse);
    m_nAutoScan = ClampChoice(autoScan);
    m_nPriority = ClampChoice(priority);
}

// A null pointer skips that value, so a caller can ask for just the ones it needs.
void C_MultipleOpenPrefsDlg::GetValues(int* autoBrowse, int* autoScan, int* priority) const {
    if (autoBrowse)
        *autoBrowse = m_nAutoBrowse;
    if (autoScan)
        *autoScan = m_nAutoScan;
    if (priority)
        *priority = m_nPriority;
}

bool C_MultipleOpenPrefsDlg::DoDataExchange(bool save) {
    using namespace multiple_open_prefs_dlg;
    ExchangeRadios(this, kBrowseRadios, m_nAutoBrowse, save);
    ExchangeRadios(this, kScanRadios, m_nAutoScan, save);
    // The list needs no conversion: a current index of -1 means no row is selected in a QComboBox,
    // the same meaning that -1 has for the members.
    auto* priority = GetDlgItem<QComboBox>(IDC_MOPREF_PRIORITY);
    if (save)
        m_nPriority = priority->currentIndex();
    else
        priority->setCurrentIndex(m_nPriority);
    return true;
}

bool C_MultipleOpenPrefsDlg::OnInitDialog() {
    return CDialog::OnInitDialog();  // the values into the controls; the base restores the placement
}

void C_MultipleOpenPrefsDlg::OnDestroy() {
    CDialog::OnDestroy();  // the base saves the placement as the dialog ends
}

void C_MultipleOpenPrefsDlg::OnHelp() {
    ShowHelpContext(IDD_MULTIPLE_OPEN_PREFS);
}
