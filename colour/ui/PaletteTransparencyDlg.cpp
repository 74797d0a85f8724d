/*
 * Lets the user change the active layer's transparent palette entry and its transparency flag,
 * with each edit shown in the image at once. Attach has to succeed first, since it takes the
 * pointers and starting values the rest works from. The spin, the edit and a pick in the image all
 * lead to ApplyIndex and the check box to ApplyFlag; both write to the image and refresh the view.
 * OnOK records the change, OnCancel writes the starting values back, and both end the session
 * through Finish.
 */
#include "colour/ui/PaletteTransparencyDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "colour/ui/DialogButtons.h"
#include "common/ui/ControlServices.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "resources/ids/ColourIds.h"

namespace {

constexpr WORD kPickedPaletteEntry = 1;

}  // namespace

C_PaletteTransparencyDlg::C_PaletteTransparencyDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Palette Transparency"));
    const SpinEditField index = AddSpinEdit(this, IDC_TRANSPARENCY_INDEX, IDC_TRANSPARENCY_INDEX_SPIN,
                                            [this] { ApplyIndex(GetWindowInt(m_pIndex)); });
    m_pIndex = index.edit;
    m_pSpin = index.spin;
    auto* label = new QLabel(QStringLiteral("Transparent palette &index:"), this);
    label->setBuddy(m_pIndex);
    m_pUses = new QCheckBox(QStringLiteral("Layer uses palette transparency"), this);
    SetDlgCtrlID(m_pUses, IDC_USES_TRANSPARENCY);
    auto* note = new QLabel(QStringLiteral("Click a color in the image to choose its palette entry."), this);
    note->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(index.box);
    row->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addWidget(m_pUses);
    column->addLayout(row);
    column->addWidget(note);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD); }), 0, Qt::AlignTop);

    connect(m_pIndex, &QLineEdit::editingFinished, this, [this] { ApplyIndex(GetWindowInt(m_pIndex)); });
    connect(m_pUses, &QCheckBox::clicked, this, [this](bool on) { ApplyFlag(on ? 1 : 0); });
    // The lParam packs two 16-bit values, the kind of pick below and the entry above: 0x00050001
    // is kind 1 with entry 5 and leads to ApplyIndex(5). Other kinds are ignored.
    OnMessage(UM_COLOR_PICKED, [this](WPARAM, LPARAM lParam) -> LRESULT {
        if (LOWORD(static_cast<DWORD>(lParam)) == kPickedPaletteEntry)
            ApplyIndex(HIWORD(static_cast<DWORD>(lParam)));
        return 0;
    });
}

bool C_PaletteTransparencyDlg::Attach(C_PaletteTransparencyView* view) {
    m_pView = view;
    m_pImage = view != nullptr ? view->GetSessionLayeredImage() : nullptr;
    m_pLayerImage = m_pImage != nullptr ? m_pImage->GetActiveLayerImage() : nullptr;
    // The three pointers are set or cleared together, so a handler needs to test just one of them
    // to know whether a session is attached.
    if (m_pLayerImage == nullptr || !m_pLayerImage->IsValid() || m_pLayerImage->Is24Bit()) {
        m_pView = nullptr;
        m_pImage = nullptr;
        m_pLayerImage = nullptr;
        return false;
    }
    // At least one colour, because std::clamp needs an upper bound that is not below the lower
    // one.
    m_nColors = std::max(1, m_pLayerImage->GetColorCount());
    m_nIndex = std::clamp(static_cast<int>(m_pLayerImage->GetTransparentIndex()), 0, m_nColors - 1);
    m_nFlag = m_pImage->GetActiveLayerTransparency();
    m_nInitialIndex = m_nIndex;
    m_nInitialFlag = m_nFlag;
    return true;
}

bool C_PaletteTransparencyDlg::OnInitDialog() {
    // The highest index is the last colour: one more would name no entry.
    m_pSpin->SetRange(0, m_nColors - 1, true);
    m_pSpin->SetPos(m_nIndex);
    SetWindowInt(m_pIndex, m_nIndex);
    m_pUses->setChecked(m_nFlag != 0);
    if (C_ControlServices* services = m_pView != nullptr ? GetControlServices() : nullptr)
        services->SetColorPickListener(this);
    return true;
}

void C_PaletteTransparencyDlg::ApplyIndex(int index) {
    if (m_pLayerImage == nullptr)
        return;
    // With 16 colours a typed 40 becomes 15, which then goes back into the edit and the spin. A
    // blank edit is tested for by its text, as its number alone may not tell it from a real index.
    m_nIndex = std::clamp(index, 0, m_nColors - 1);
    if (GetWindowInt(m_pIndex) != m_nIndex || m_pIndex->text().trimmed().isEmpty())
        SetWindowInt(m_pIndex, m_nIndex);
    if (m_pSpin->GetPos() != m_nIndex)
        m_pSpin->SetPos(m_nIndex);
    m_pLayerImage->SetTransparentIndex(m_nIndex);
    m_pView->RefreshActiveLayer();
}

void C_PaletteTransparencyDlg::ApplyFlag(int flag) {
    if (m_pImage == nullptr)
        return;
    m_nFlag = flag;
    m_pImage->SetActiveLayerTransparency(flag);
    m_pView->RefreshActiveLayer();
}

// Uses the pointers untested, so it may run only while a session is attached and before Finish
// clears them.
void C_PaletteTransparencyDlg::RestoreInitial() {
    m_nIndex = m_nInitialIndex;
    m_nFlag = m_nInitialFlag;
    m_pLayerImage->SetTransparentIndex(m_nInitialIndex);
    m_pImage->SetActiveLayerTransparency(m_nInitialFlag);
    m_pView->RefreshActiveLayer();
}

void C_PaletteTransparencyDlg::Finish(BOOL apply) {
    // Kept in a local because the member is cleared before the view is told. The view is called
    // last, when the dialog no longer holds any pointer into its image.
    C_PaletteTransparencyView* view = m_pView;
    if (C_ControlServices* services = GetControlServices())
        services->SetColorPickListener(nullptr);
    m_pView = nullptr;
    m_pImage = nullptr;
    m_pLayerImage = nullptr;
    EndDialog(apply ? IDOK : IDCANCEL);
    view->EndAdjustmentPreview(static_cast<int>(IDD), apply);
}

void C_PaletteTransparencyDlg::OnOK() {
    if (m_pView == nullptr) {
        EndDialog(IDCANCEL);
        return;
    }
    // The controls are read once more so that a number still being typed counts.
    ApplyFlag(m_pUses->isChecked() ? 1 : 0);
    ApplyIndex(GetWindowInt(m_pIndex));
    m_pImage->SetUndoLabel(IDS_LABEL_TRANSPARENCY_CHANGE, 0);
    // The image already holds the new values, so the undo step is given the starting ones. If it
    // cannot be recorded, the change is taken back and the session ends as a cancel.
    if (m_pImage->PushUndoLayerTransparency(&m_nInitialFlag, &m_nInitialIndex)) {
        Finish(TRUE);
        return;
    }
    RestoreInitial();
    Finish(FALSE);
}

void C_PaletteTransparencyDlg::OnCancel() {
    if (m_pView == nullptr) {
        EndDialog(IDCANCEL);
        return;
    }
    RestoreInitial();
    Finish(FALSE);
}
