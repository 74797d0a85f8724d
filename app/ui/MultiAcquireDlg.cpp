/*
 * Passes five naming values between a caller and the fields of a modal dialog. Setup puts them in
 * members before the run, OnInitDialog fills the format list, and the loading pass of
 * DoDataExchange shows the members in the fields. OK runs the saving pass, which reads the fields
 * back, and GetResults then hands the members out. Typed text therefore reaches the caller only
 * after OK, while a browsed folder goes into its member at once.
 */
#include "app/ui/MultiAcquireDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DialogPlacement.h"
#include "common/ui/ShellDialogs.h"
#include "formats/FormatRegistry.h"
#include "formats/ImageFormat.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

namespace multi_acquire_dlg {
namespace {

// A combo index is the type code minus kFirstFormat, so the codes between these two bounds must
// stay consecutive and in list order.
constexpr int kFirstFormat = FORMAT_BMP;
constexpr int kLastFormat = FORMAT_TIF;
// The settings hold the counter and the digit count up to 99999999.
constexpr int kNumberLength = 8;

// An unsigned number as typed; anything that is not a positive one is 1.
int PositiveOrOne(const QLineEdit* edit) {
    // toUInt fails on empty text, letters and a minus sign, and zero is turned away by the test:
    // "0012" gives 12, while "", "-3" and "0" give 1. The INT_MAX bound keeps the cast to int from
    // turning negative.
    bool ok = false;
    const uint value = edit->text().trimmed().toUInt(&ok);
    return ok && value > 0 && value <= static_cast<uint>(INT_MAX) ? static_cast<int>(value) : 1;
}

}  // namespace
}  // namespace multi_acquire_dlg

MultiAcquireDlg::MultiAcquireDlg(QWidget* parent) : CDialog(IDD, parent) {
    using namespace multi_acquire_dlg;
    setWindowTitle(QStringLiteral("Multiple TWAIN Acquire"));
    // Restored on opening and saved on closing by hand, under the dialog's id.
    SetKeepPlacement(false);

    // A label, not an edit: the folder changes only through the browse button, yet the saving pass
    // still reads it back from here.
    m_pFolder = new QLabel(this);
    SetDlgCtrlID(m_pFolder, IDC_ACQUIRE_FOLDER);
    m_pFolder->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pFolder->setMinimumWidth(260);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    SetDlgCtrlID(browse, IDC_ACQUIRE_BROWSE);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter could then press
    // it instead of OK.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowseFolder(); });

    auto edit = [this](int id) {
        auto* made = new QLineEdit(this);
        SetDlgCtrlID(made, id);
        return made;
    };
    m_pPrefix = edit(IDC_ACQUIRE_PREFIX);
    m_pStart = edit(IDC_ACQUIRE_START);
    m_pStart->setMaxLength(kNumberLength);
    m_pDigits = edit(IDC_ACQUIRE_DIGITS);
    m_pDigits->setMaxLength(kNumberLength);
    m_pFormat = new QComboBox(this);
    SetDlgCtrlID(m_pFormat, IDC_ACQUIRE_FORMAT);
    auto* options = new QPushButton(QStringLiteral("File Format Options..."), this);
    SetDlgCtrlID(options, IDC_ACQUIRE_FORMAT_OPTIONS);
    options->setAutoDefault(false);
    connect(options, &QPushButton::clicked, this, [this] { OnFormatOptions(); });
    QDialogButtonBox* buttons = AddOkCancelHelpButtons(this, Qt::Vertical, [this] { OnHelp(); });

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_pFolder, 1);
    folderRow->addWidget(browse);
    auto* digitsRow = new QHBoxLayout;
    digitsRow->addWidget(new QLabel(QStringLiteral("Use at least"), this));
    digitsRow->addWidget(m_pDigits);
    digitsRow->addWidget(new QLabel(QStringLiteral("digits"), this));
    digitsRow->addStretch(1);
    auto* grid = new QGridLayout;
    auto* prefixLabel = new QLabel(QStringLiteral("Initial File Name characters:"), this);
    prefixLabel->setBuddy(m_pPrefix);
    grid->addWidget(prefixLabel, 0, 0);
    grid->addWidget(m_pPrefix, 0, 1);
    auto* startLabel = new QLabel(QStringLiteral("Start file counter at:"), this);
    startLabel->setBuddy(m_pStart);
    grid->addWidget(startLabel, 1, 0);
    grid->addWidget(m_pStart, 1, 1);
    grid->addLayout(digitsRow, 2, 1);
    auto* formatLabel = new QLabel(QStringLiteral("Select Image File format:"), this);
    formatLabel->setBuddy(m_pFormat);
    grid->addWidget(formatLabel, 3, 0);
    grid->addWidget(m_pFormat, 3, 1);
    grid->addWidget(options, 4, 1, Qt::AlignLeft);

    auto* left = new QVBoxLayout;
    left->addWidget(
        new QLabel(QStringLiteral("Destination Folder (click button to browse and change):"), this));
    left->addLayout(folderRow);
    left->addLayout(grid);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

// Start and digits are corrected here, but the format is kept as given and brought into range only
// when the combo shows it.
void MultiAcquireDlg::Setup(const std::string& folder, const std::string& prefix, int start, int digits,
                            int format) {
    m_strFolder = folder;
    m_strPrefix = prefix;
    m_nStart = start > 0 ? start : 1;
    m_nDigits = digits > 0 ? digits : 1;
    m_nFormat = format;
}

void MultiAcquireDlg::GetResults(std::string& folder, std::string& prefix, int& start, int& digits,
                                 int& format) const {
    folder = m_strFolder;
    prefix = m_strPrefix;
    start = m_nStart;
    digits = m_nDigits;
    format = m_nFormat;
}

// With save true the fields go to the members, otherwise the members to the fields. Neither pass
// rejects input, since bad numbers become 1, so the result is true both ways and OK is not held
// up.
bool MultiAcquireDlg::DoDataExchange(bool save) {
    using namespace multi_acquire_dlg;
    if (save) {
        m_strFolder = m_pFolder->text().toStdString();
        m_strPrefix = m_pPrefix->text().toStdString();
        m_nStart = PositiveOrOne(m_pStart);
        m_nDigits = PositiveOrOne(m_pDigits);
        // The reverse of the index sum in the loading pass: entry 0 gives kFirstFormat. After a
        // format outside the list was shown as its nearest entry, OK stores that entry's type.
        m_nFormat = m_pFormat->currentIndex() + kFirstFormat;
        return true;
    }
    m_pFolder->setText(QString::fromStdString(m_strFolder));
    m_pPrefix->setText(QString::fromStdString(m_strPrefix));
    m_pStart->setText(QString::number(static_cast<uint>(m_nStart)));
    m_pDigits->setText(QString::number(static_cast<uint>(m_nDigits)));
    // A type outside the list (a damaged setting) shows the nearest one.
    m_pFormat->setCurrentIndex(std::clamp(m_nFormat, kFirstFormat, kLastFormat) - kFirstFormat);
    return true;
}

bool MultiAcquireDlg::OnInitDialog() {
    using namespace multi_acquire_dlg;
    RestoreDialogPlacement(this, IDD);
    // The list is filled before the base class runs, because selecting an index needs entries: on
    // an empty combo setCurrentIndex has no effect, and the first entry would end up selected
    // whatever the stored type.
    m_pFormat->clear();
    std::string name;
    for (int type = kFirstFormat; type <= kLastFormat; ++type) {
        C_FormatRegistry::Instance().GetFormatName(type, name);
        m_pFormat->addItem(QString::fromStdString(name));
    }
    return CDialog::OnInitDialog();
}

void MultiAcquireDlg::OnOK() {
    UpdateData(true);
    EndDialog(IDOK);
}

void MultiAcquireDlg::OnBrowseFolder() {
    // The browser works on a copy, so a cancelled browse leaves the member as it was.
    std::string folder = m_strFolder;
    if (BrowseForFolder(std::string(), folder, this)) {
        m_strFolder = folder;
        m_pFolder->setText(QString::fromStdString(m_strFolder));
    }
}

void MultiAcquireDlg::OnFormatOptions() {
    // The sheet opens at the program's own format, whatever is selected.
    C_FormatRegistry::Instance().ShowOptions(FORMAT_KZR);
}

void MultiAcquireDlg::OnHelp() {
    ShowHelpContext(static_cast<int>(IDD));
}

void MultiAcquireDlg::OnDestroy() {
    // Must use the same id as RestoreDialogPlacement in OnInitDialog, or the saved place would not
    // be found on the next opening.
    SaveDialogPlacement(this, IDD);
}
