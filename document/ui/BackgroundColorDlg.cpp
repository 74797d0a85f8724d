/*
 * Lets the user pick a background colour and hands it to the host or to one image. The current
 * choice lives in m_color: ForPreferences or ForDocument fills it before the dialog is shown,
 * OnInitDialog puts it into the swatch and the combo, and the two change handlers keep those
 * controls and m_color in step. OnOK alone passes the colour on. The two functions at the end run
 * this sequence with the marquee switched off meanwhile.
 */
#include "document/ui/BackgroundColorDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <array>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/DialogControls.h"
#include "document/LayeredImage.h"
#include "document/ui/UndoPanelsHost.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

namespace {

struct BackgroundItem {
    const char* name;
    COLORREF color;
};

// The order is the combo's order, and the number of entries must stay equal to
// kBackgroundCustomIndex (7), because the combo's "Custom" item is added right after them.
const std::array<BackgroundItem, 7> kItems = {{
    {"White", RGB(255, 255, 255)},
    {"Light Gray", RGB(192, 192, 192)},
    {"Medium Gray", RGB(128, 128, 128)},
    {"Dark Gray", RGB(0, 0, 0)},
    {"Red", RGB(255, 200, 200)},
    {"Green", RGB(200, 255, 200)},
    {"Blue", RGB(200, 200, 255)},
}};

}  // namespace

C_BackgroundColorDlg::C_BackgroundColorDlg(QWidget* parent) : CDialog(IDD_BACKGROUND_COLOR, parent) {
    setWindowTitle(QStringLiteral("Background Color"));
    auto* comboLabel = new QLabel(QStringLiteral("Select Background Color:"), this);
    m_pCombo = new QComboBox(this);
    SetDlgCtrlID(m_pCombo, IDC_BKCOLOR_COMBO);
    for (const BackgroundItem& item : kItems)
        m_pCombo->addItem(QString::fromLatin1(item.name));
    m_pCombo->addItem(QStringLiteral("Custom"));
    auto* swatchLabel = new QLabel(QStringLiteral("Click to define Custom Color:"), this);
    m_pSwatch = new C_ColorSwatchCtrl(this);
    SetDlgCtrlID(m_pSwatch, IDC_BKCOLOR_SWATCH);
    m_pSwatch->setFixedSize(48, 24);
    m_pApplyAll = new QCheckBox(QStringLiteral("&Apply these settings to all open documents"), this);
    SetDlgCtrlID(m_pApplyAll, IDC_BKCOLOR_APPLY_ALL);
    m_pMakeDefault =
        new QCheckBox(QStringLiteral("&Make these the default settings for new documents"), this);
    SetDlgCtrlID(m_pMakeDefault, IDC_BKCOLOR_MAKE_DEFAULT);
    QDialogButtonBox* buttons =
        AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD_BACKGROUND_COLOR); });

    auto* grid = new QGridLayout;
    grid->addWidget(comboLabel, 0, 0);
    grid->addWidget(m_pCombo, 1, 0);
    grid->addWidget(swatchLabel, 0, 1);
    grid->addWidget(m_pSwatch, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_pApplyAll, 2, 0, 1, 2);
    grid->addWidget(m_pMakeDefault, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);

    // Qt emits activated for the user's choice but not for setCurrentIndex, so ShowMatchingItem
    // can move the combo without running OnComboSelChange.
    QObject::connect(m_pCombo, &QComboBox::activated, this, [this] { OnComboSelChange(); });
    OnMessage(UM_COLOR_SWATCH_CHANGED, [this](WPARAM id, LPARAM) {
        if (static_cast<int>(id) == IDC_BKCOLOR_SWATCH)
            OnSwatchChanged();
        return LRESULT(0);
    });
}

// Without a host m_color keeps the value it had, white in a new dialog.
void C_BackgroundColorDlg::ForPreferences() {
    m_nMode = 0;
    m_pImage = nullptr;
    C_UndoPanelsHost* host = GetUndoPanelsHost();
    if (host)
        m_color = host->GetLayerBackgroundColor();
}

void C_BackgroundColorDlg::ForDocument(C_LayeredImage* image) {
    m_nMode = 1;
    m_pImage = image;
    if (image)
        m_color = image->GetBackgroundColor();
}

int C_BackgroundColorDlg::MatchItem(COLORREF color) {
    for (int i = 0; i < static_cast<int>(kItems.size()); ++i) {
        if (kItems[i].color == color)
            return i;
    }
    return kBackgroundCustomIndex;
}

COLORREF C_BackgroundColorDlg::ItemColor(int index) {
    return index >= 0 && index < static_cast<int>(kItems.size()) ? kItems[index].color : RGB(0, 0, 0);
}

void C_BackgroundColorDlg::ShowMatchingItem() {
    m_pCombo->setCurrentIndex(MatchItem(m_color));
}

bool C_BackgroundColorDlg::OnInitDialog() {
    const bool done = CDialog::OnInitDialog();
    m_pSwatch->SetColorValue(m_color);
    ShowMatchingItem();
    C_UndoPanelsHost* host = GetUndoPanelsHost();
    const int open = host ? host->CountOpenDocuments() : 0;
    // Both boxes start ticked, and OnOK reads a tick even from a disabled box. With a single
    // document open in mode 1 the first box is therefore fixed as ticked, and OnOK takes its
    // apply-to-all branch.
    m_pApplyAll->setChecked(true);
    m_pMakeDefault->setChecked(true);
    // In mode 0 OnOK makes the colour the default in any case, so that box is fixed. One open
    // document is enough there to offer applying to all, while mode 1 needs at least two.
    if (m_nMode == 0) {
        m_pApplyAll->setEnabled(open >= 1);
        m_pMakeDefault->setEnabled(false);
    } else {
        m_pApplyAll->setEnabled(open > 1);
        m_pMakeDefault->setEnabled(true);
    }
    // The base restores the saved position (1922) after the initialisation.
    return done;
}

void C_BackgroundColorDlg::OnComboSelChange() {
    const int index = m_pCombo->currentIndex();
    // "Custom" (7) and no selection (-1) leave m_color and the swatch as they are.
    if (index >= 0 && index < kBackgroundCustomIndex) {
        m_color = kItems[index].color;
        m_pSwatch->SetColor(m_color);
    }
}

// A swatch colour equal to a listed one moves the combo to that item: RGB(255, 200, 200) selects
// 4, "Red", and RGB(1, 2, 3) selects 7, "Custom".
void C_BackgroundColorDlg::OnSwatchChanged() {
    m_color = m_pSwatch->GetColor();
    ShowMatchingItem();
}

void C_BackgroundColorDlg::OnOK() {
    C_UndoPanelsHost* host = GetUndoPanelsHost();
    const BOOL applyAll = m_pApplyAll->isChecked() ? TRUE : FALSE;
    const BOOL makeDefault = m_pMakeDefault->isChecked() ? TRUE : FALSE;
    if (m_nMode == 0) {
        if (host)
            host->SetLayerBackgroundColor(m_color, TRUE, applyAll);
    } else if (applyAll) {
        if (host)
            host->SetLayerBackgroundColor(m_color, makeDefault, TRUE);
    } else {
        // With the first box clear, the host gets the colour without the apply-to-all flag and the
        // dialog's own image is set directly; the other branches leave the images to the host.
        if (host)
            host->SetLayerBackgroundColor(m_color, makeDefault, FALSE);
        if (m_pImage)
            m_pImage->SetBackgroundColor(m_color);
    }
    EndDialog(IDOK);
}

void ShowDocumentBackgroundColorDialog(C_LayeredImage* image, QWidget* parent) {
    if (!image)
        return;
    C_UndoPanelsHost* host = GetUndoPanelsHost();
    C_BackgroundColorDlg dialog(parent);
    dialog.ForDocument(image);
    // DoModal returns only after the dialog closes, so the two marquee calls bracket its whole
    // run. ForDocument has to come before it because OnInitDialog shows m_color.
    if (host)
        host->EnableMarquee(0);
    dialog.DoModal();
    if (host)
        host->EnableMarquee(1);
}

void ShowPreferencesBackgroundColorDialog(QWidget* parent) {
    C_UndoPanelsHost* host = GetUndoPanelsHost();
    C_BackgroundColorDlg dialog(parent);
    dialog.ForPreferences();
    if (host)
        host->EnableMarquee(0);
    dialog.DoModal();
    if (host)
        host->EnableMarquee(1);
}
