/*
 * Builds two modal dialogs, one to choose the type of a new document and one to ask whether a
 * browser window should be opened. Each is driven by a table of control ids: the constructor makes
 * one radio button per entry, and later code finds the buttons again by id. The first dialog
 * records the choice at each click, while the second moves it through DoDataExchange when data is
 * loaded or saved. In both, the caller reads the public member after DoModal returns. Help uses
 * the dialog's template id as its topic.
 */
#include "app/AppDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "resources/Resource.h"

namespace {

QPushButton* AddButton(QDialogButtonBox* box, const char* text, QDialogButtonBox::ButtonRole role, int id) {
    QPushButton* button = box->addButton(QString::fromUtf8(text), role);
    SetDlgCtrlID(button, id);
    return button;
}

// The Help button asks for the dialog's own topic.
void AddHelpButton(CDialog* dialog, QDialogButtonBox* box) {
    QPushButton* help = AddButton(box, "Help", QDialogButtonBox::HelpRole, ID_HELP);
    help->setAutoDefault(false);
    // The id is read once and captured by value, so the click handler does not need the dialog
    // pointer.
    const int topic = static_cast<int>(dialog->GetTemplateId());
    QObject::connect(help, &QPushButton::clicked, dialog, [topic] { ShowHelpContext(topic); });
}

}  // namespace

QDialogButtonBox* AddDialogButtons(CDialog* dialog, Qt::Orientation orientation) {
    const int topic = static_cast<int>(dialog->GetTemplateId());
    return AddOkCancelHelpButtons(dialog, orientation, [topic] { ShowHelpContext(topic); });
}

namespace {

// Pairs each radio button with the template id it stands for. The order is also the order on
// screen and must match the labels in the constructor, which are taken by position; a new type
// needs an entry in both and a larger array size.
constexpr std::array<std::pair<int, int>, 7> kNewDocTypes = {{
    {IDC_NEWDOC_IMAGE, IDR_IMAGE_TYPE},
    {IDC_NEWDOC_CATALOG, IDR_CATALOG_TYPE},
    {IDC_NEWDOC_CONTACTSHEET, IDR_CONTACTSHEET_TYPE},
    {IDC_NEWDOC_SLIDESHOW, IDR_SLIDESHOW_TYPE},
    {IDC_NEWDOC_WEBGALLERY, IDR_WEBGALLERY_TYPE},
    {IDC_NEWDOC_WEBPAGE, IDR_WEBPAGE_TYPE},
    {IDC_NEWDOC_BATCHPRINT, IDR_BATCHPRINT_TYPE},
}};

// The position is the stored AutoBrowse value: 0 opens automatically, 1 prompts, 2 does neither.
// Reordering the entries would change the meaning of preferences already saved, and the labels in
// the constructor follow the same order.
constexpr std::array<int, 3> kAutoBrowseButtons = {IDC_AUTOBROWSE_OPEN, IDC_AUTOBROWSE_PROMPT,
                                                   IDC_AUTOBROWSE_NEVER};

}  // namespace

C_NewDocTypeDlg::C_NewDocTypeDlg(QWidget* parent) : CDialog(IDD_NEW_DOC_TYPE, parent) {
    setWindowTitle(QStringLiteral("Select New Document Type"));
    auto* group = new QGroupBox(QStringLiteral("Document type"), this);
    auto* column = new QVBoxLayout(group);
    const char* labels[] = {"&Image",       "Catalo&g",  "&Contact Sheet", "&Slide Show",
                            "&Web Gallery", "Web &Page", "&Batch Print"};
    for (std::size_t i = 0; i < kNewDocTypes.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(labels[i]), group);
        SetDlgCtrlID(radio, kNewDocTypes[i].first);
        const int type = kNewDocTypes[i].second;
        // Qt sends clicked for user action but not for setChecked, so the initial check mark does
        // not reach m_nType. OnInitDialog therefore sets the member itself.
        connect(radio, &QRadioButton::clicked, this, [this, type] { m_nType = type; });
        column->addWidget(radio);
    }
    QDialogButtonBox* buttons = AddDialogButtons(this, Qt::Vertical);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addWidget(buttons);
}

// Puts the buttons and m_nType back to the image type at the start of a run, so a value the caller
// stored before DoModal has no effect, and an untouched dialog returns the image type.
bool C_NewDocTypeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const auto& [id, type] : kNewDocTypes)
        GetDlgItem<QRadioButton>(id)->setChecked(type == IDR_IMAGE_TYPE);
    m_nType = IDR_IMAGE_TYPE;
    return true;
}

C_OpenBrowseDlg::C_OpenBrowseDlg(QWidget* parent) : CDialog(IDD_OPEN_BROWSE, parent) {
    setWindowTitle(QStringLiteral("Open Browse Window?"));
    auto* text = new QLabel(QStringLiteral("Multiple Open works on the files you drag from a Browse window, "
                                           "and no Browse window is open. Open one now?"),
                            this);
    text->setWordWrap(true);
    auto* group = new QGroupBox(QStringLiteral("In the future"), this);
    auto* column = new QVBoxLayout(group);
    const char* labels[] = {"&Automatically open a new Browse window, if none is already open",
                            "&Prompt each time before opening a Browse window",
                            "&Neither prompt for your choice nor open a Browse window"};
    // The buttons share a parent and would exclude each other anyway; the explicit group keeps
    // that true if the layout is changed.
    auto* exclusive = new QButtonGroup(this);  // one radio group over the three
    for (std::size_t i = 0; i < kAutoBrowseButtons.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(labels[i]), group);
        SetDlgCtrlID(radio, kAutoBrowseButtons[i]);
        exclusive->addButton(radio);
        column->addWidget(radio);
    }
    auto* buttons = new QDialogButtonBox(this);
    AddButton(buttons, "Open Quorv Browse", QDialogButtonBox::AcceptRole, IDC_OK)->setDefault(true);
    AddButton(buttons, "Continue without Quorv Browse", QDialogButtonBox::RejectRole, IDC_CANCEL);
    AddHelpButton(this, buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

// Loading checks the button whose position equals m_nAutoBrowse, so 1 selects the prompt choice
// and a value outside 0 to 2 selects none. Saving stores the position of the checked button; when
// none is checked the member keeps its value.
bool C_OpenBrowseDlg::DoDataExchange(bool save) {
    for (std::size_t i = 0; i < kAutoBrowseButtons.size(); ++i) {
        auto* radio = GetDlgItem<QRadioButton>(kAutoBrowseButtons[i]);
        if (!save)
            radio->setChecked(static_cast<int>(i) == m_nAutoBrowse);
        else if (radio->isChecked())
            m_nAutoBrowse = static_cast<int>(i);
    }
    return true;
}

bool C_OpenBrowseDlg::OnInitDialog() {
    QApplication::beep();
    return CDialog::OnInitDialog();
}

// Needed because DecideOpenBrowser reads m_nAutoBrowse after either answer. The buttons are read
// before the base class ends the dialog.
void C_OpenBrowseDlg::OnCancel() {
    UpdateData(true);  // the choice counts whichever button closes the dialog
    CDialog::OnCancel();
}
