/*
 * Lets the user pick a pen style and a custom line colour, working on copies held in the dialog.
 * SetValues fills the copies before the dialog runs, OnInitDialog puts them into the radio buttons
 * and the swatch, and OnOK reads the controls back. A cancelled dialog therefore still returns
 * from GetValues what SetValues stored. One table ties each radio button to its pen style by
 * position, so the code that fills the buttons and the code that reads them must walk it in the
 * same order.
 */
#include "jobs/ui/GridSettingsDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DialogPlacement.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/ids/EditorIds.h"

namespace {

// The style buttons in the order of their pen styles 0..4.
struct StyleButton {
    int id;
    const char* text;
};
constexpr StyleButton kStyleButtons[] = {
    {IDC_GRID_STYLE_SOLID, "&1 Solid (always used for pixel grid)"},
    {IDC_GRID_STYLE_DASH, "&2 Dashed"},
    {IDC_GRID_STYLE_DOT, "&3 Dotted"},
    {IDC_GRID_STYLE_DASH_DOT, "&4 Dash-Dot"},
    {IDC_GRID_STYLE_DASH_DOT_DOT, "&5 Dash-Dot-Dot"},
};

// Radio buttons refuse to clear the checked one of their group; this one may.
void SetRadioChecked(QRadioButton* button, bool checked) {
    if (!button)
        return;
    button->setAutoExclusive(false);
    button->setChecked(checked);
    // Exclusive again, so that a later click by the user clears the other buttons.
    button->setAutoExclusive(true);
}

}  // namespace

C_GridSettingsDlg::C_GridSettingsDlg(QWidget* parent) : CDialog(IDD_GRID_SETTINGS, parent) {
    setWindowTitle(QStringLiteral("Additional Grid Settings"));
    // Restored in OnInitDialog and saved in OnDestroy.
    SetKeepPlacement(false);

    m_pSwatch = new C_ColorSwatchCtrl(this);
    SetDlgCtrlID(m_pSwatch, IDC_GRID_CUSTOM_COLOR);
    m_pSwatch->setFixedSize(40, 24);
    auto* label = new QLabel(QStringLiteral("Custom Line &Color:"), this);
    label->setBuddy(m_pSwatch);

    auto* controls = new QGridLayout;
    controls->addWidget(label, 0, 0);
    controls->addWidget(m_pSwatch, 0, 1, Qt::AlignLeft);
    int row = 1;
    // Row 0 holds the label and the swatch; the buttons take rows 1 to 5, each across both
    // columns.
    for (const StyleButton& style : kStyleButtons) {
        auto* radio = new QRadioButton(QString::fromUtf8(style.text), this);
        SetDlgCtrlID(radio, style.id);
        controls->addWidget(radio, row++, 0, 1, 2);
    }
    auto* columns = new QHBoxLayout;
    columns->addLayout(controls);
    columns->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical, [this] { OnHelp(); }), 0, Qt::AlignTop);
    setLayout(columns);
    // The swatch draws itself; its owner-draw notice needs no answer.
    OnMessage(WM_DRAWITEM, [](WPARAM, LPARAM) { return LRESULT(TRUE); });
}

C_GridSettingsDlg::~C_GridSettingsDlg() = default;

void C_GridSettingsDlg::SetValues(int penStyle, COLORREF color) {
    m_nPenStyle = penStyle;
    m_customColor = color;
}

void C_GridSettingsDlg::GetValues(int* penStyle, COLORREF* color) const {
    // Either pointer may be null when the caller wants only the other value.
    if (penStyle)
        *penStyle = m_nPenStyle;
    if (color)
        *color = m_customColor;
}

bool C_GridSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    RestoreDialogPlacement(this, IDD_GRID_SETTINGS);
    m_pSwatch->SetColor(m_customColor);
    int style = 0;
    // A pen style of 2 checks only the third button, Dotted; a value outside 0..4 matches none and
    // leaves all of them clear.
    for (const StyleButton& button : kStyleButtons)
        SetRadioChecked(GetDlgItem<QRadioButton>(button.id), style++ == m_nPenStyle);
    return true;
}

void C_GridSettingsDlg::OnOK() {
    // Stays 0 (solid) when no button is checked.
    m_nPenStyle = 0;
    int style = 0;
    for (const StyleButton& button : kStyleButtons) {
        const auto* radio = GetDlgItem<QRadioButton>(button.id);
        if (radio && radio->isChecked()) {
            m_nPenStyle = style;
            break;
        }
        // Counts a missing button too, so the later ones keep their style numbers.
        ++style;
    }
    m_customColor = m_pSwatch->GetColor();
    EndDialog(IDOK);
}

void C_GridSettingsDlg::OnHelp() {
    ShowHelpContext(IDD_GRID_SETTINGS);
}

void C_GridSettingsDlg::OnDestroy() {
    SaveDialogPlacement(this, IDD_GRID_SETTINGS);
    CDialog::OnDestroy();
}
