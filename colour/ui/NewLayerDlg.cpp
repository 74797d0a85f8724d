/*
 * Builds the dialog for the title and background of a new layer and turns the chosen list item
 * into a transparency flag and a colour. SetColors has to come before the data is read back,
 * because items 1 and 2 are resolved to its colours in the save pass of DoDataExchange. That pass
 * fills the members GetResult copies out; until then GetResult gives an empty title and a
 * transparent background.
 */
#include "colour/ui/NewLayerDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <array>

#include "colour/ui/DialogButtons.h"
#include "resources/StringTable.h"
#include "resources/ids/SharedIds.h"

namespace {

// Items 3..10 of the background; 0 is transparent, 1 and 2 the current colours.
constexpr std::array<COLORREF, 8> kFixedColors = {0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00,
                                                  0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF};

}  // namespace

C_NewLayerDlg::C_NewLayerDlg(QWidget* parent) : CDialog(IDD_NEW_LAYER, parent) {
    setWindowTitle(QStringLiteral("New Layer"));
    m_pTitle = new QLineEdit(this);
    SetDlgCtrlID(m_pTitle, IDC_NEW_LAYER_TITLE);
    m_pBackground = new QComboBox(this);
    SetDlgCtrlID(m_pBackground, IDC_NEW_LAYER_BACKGROUND);
    // The position of an item is its meaning: DoDataExchange decodes the index alone, so a text
    // inserted or moved here needs the same change in kFixedColors and in the tests on item.
    m_pBackground->addItems(
        {QStringLiteral("Transparent"), QStringLiteral("Current Background color"),
         QStringLiteral("Current Foreground color"), QStringLiteral("White (255,255,255)"),
         QStringLiteral("Black (0,0,0)"), QStringLiteral("Red (255,0,0)"), QStringLiteral("Green (0,255,0)"),
         QStringLiteral("Blue (0,0,255)"), QStringLiteral("Cyan (0, 255, 255)"),
         QStringLiteral("Magenta (255, 0, 255)"), QStringLiteral("Yellow (255, 255, 0)")});
    auto* titleLabel = new QLabel(QStringLiteral("&Title:"), this);
    auto* backgroundLabel = new QLabel(QStringLiteral("&Background:"), this);
    titleLabel->setBuddy(m_pTitle);
    backgroundLabel->setBuddy(m_pBackground);
    auto* grid = new QGridLayout;
    grid->addWidget(titleLabel, 0, 0);
    grid->addWidget(m_pTitle, 0, 1);
    grid->addWidget(backgroundLabel, 1, 0);
    grid->addWidget(m_pBackground, 1, 1);
    grid->setRowStretch(2, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD_NEW_LAYER); }), 0, Qt::AlignTop);
    setMinimumWidth(360);
}

void C_NewLayerDlg::SetColors(COLORREF background, COLORREF foreground) {
    m_background = background;
    m_foreground = foreground;
}

void C_NewLayerDlg::GetResult(std::string& title, int& transparent, COLORREF& color) const {
    title = m_title;
    transparent = m_bTransparent;
    color = m_color;
}

bool C_NewLayerDlg::OnInitDialog() {
    m_pTitle->setText(QString::fromStdString(LoadStr(IDS_NEW_LAYER_NAME)));
    m_pBackground->setCurrentIndex(0);
    return true;
}

bool C_NewLayerDlg::DoDataExchange(bool save) {
    if (!save)
        return true;
    m_title = m_pTitle->text().toStdString();
    const int item = m_pBackground->currentIndex();
    // No selection (-1) counts as transparent, like item 0. m_color then keeps its former value,
    // so look at the flag first.
    m_bTransparent = item <= 0 ? 1 : 0;
    // The fixed colours start at item 3, and COLORREF holds red in its low byte: item 5, Red,
    // gives kFixedColors[2], 0x0000FF.
    if (item == 1)
        m_color = m_background;
    else if (item == 2)
        m_color = m_foreground;
    else if (item >= 3)
        m_color = kFixedColors[static_cast<std::size_t>(item - 3)];
    return true;
}
