/*
 * Runs a dialog that edits four shadow settings and shows the two offsets as a drawn schematic.
 * The binding carries values between the settings record and the controls: on opening they are
 * loaded, put into the controls and drawn, and on OK they are taken back and saved. In between,
 * typing, stepping and mouse input on the schematic end in OnOffsetChanged, which copies both
 * offsets from the edits into the record and redraws. Opacity and blur play no part in the drawing
 * and stay in their edits until OK.
 */
#include "effects/ui/DropShadowDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstddef>

#include <QDialogButtonBox>
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/EffectPreviewWnd.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/ShadowSchematic.h"
#include "common/ui/SpinSliderCtrl.h"
#include "effects/ui/PreviewFamilyControls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"

using namespace preview_family;

// The controls bound to the settings record.
constexpr C_OptionControl kDropShadowControls[] = {
    {IDC_EFFECT_EDIT_1, offsetof(DropShadowOptions, horizontalOffset)},
    {IDC_EFFECT_EDIT_2, offsetof(DropShadowOptions, verticalOffset)},
    {IDC_SHADOW_OPACITY_EDIT, offsetof(DropShadowOptions, opacity)},
    {IDC_SHADOW_BLUR_EDIT, offsetof(DropShadowOptions, blur)},
};

// The binding is given the address of m_settings, which the class declares before m_binding and so
// constructs first; keep that order.
C_DropShadowDlg::C_DropShadowDlg(QWidget* parent)
    : CDialog(IDD_DROP_SHADOW, parent), m_binding(this, &m_settings, kDropShadowControls) {
    setWindowTitle(QStringLiteral("Drop Shadow"));
    // Made here and not in OnInitDialog, so IsPreviewValid can be asked before the dialog is run.
    m_schematic.CreateGrey(kSchematicSize, kSchematicSize);

    // Shared by both offset spins. Opacity and blur get an empty callback because the schematic
    // shows neither.
    auto offsetStep = [this] { OnOffsetChanged(); };
    const SpinEditField horizontal = AddSpinEdit(this, IDC_EFFECT_EDIT_1, IDC_EFFECT_SLIDER_1, offsetStep);
    const SpinEditField vertical = AddSpinEdit(this, IDC_EFFECT_EDIT_2, IDC_EFFECT_SLIDER_2, offsetStep);
    const SpinEditField opacity = AddSpinEdit(this, IDC_SHADOW_OPACITY_EDIT, IDC_SHADOW_OPACITY_SLIDER, {});
    const SpinEditField blur = AddSpinEdit(this, IDC_SHADOW_BLUR_EDIT, IDC_SHADOW_BLUR_SLIDER, {});
    m_pHorizontal = horizontal.edit;
    m_pVertical = vertical.edit;
    m_pOpacity = opacity.edit;
    m_pBlur = blur.edit;
    // editingFinished comes on Enter or when the edit loses the focus, so a half-typed number is
    // not drawn.
    for (C_IntEdit* edit : {m_pHorizontal, m_pVertical})
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this] { OnOffsetChanged(); });

    m_pPreview = new C_EffectPreviewWnd(this);
    SetDlgCtrlID(m_pPreview, IDC_EFFECT_PREVIEW);
    m_pPreview->setFixedSize(160, 160);
    // A repaint draws m_schematic as it is at that moment, so DrawSchematic needs no more than
    // update() to show a new drawing.
    PaintPreviewWith(m_pPreview, [this](CDC& dc) { m_schematic.DrawInWindow(m_pPreview, &dc); });
    OnMessage(UM_PREVIEW_PAD_MOUSE,
              [this](WPARAM wParam, LPARAM lParam) { return OnPreviewMouse(wParam, lParam); });

    auto* fields = new QGridLayout;
    const std::pair<const char*, QWidget*> rows[] = {{"&Horizontal offset (%):", horizontal.box},
                                                     {"&Vertical offset (%):", vertical.box},
                                                     {"&Opacity:", opacity.box},
                                                     {"&Blur:", blur.box}};
    int row = 0;
    for (const auto& [text, box] : rows) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        // The buddy is the edit inside the box, so Alt+H, for example, puts the focus in the
        // number and not on its container.
        label->setBuddy(box->findChild<C_IntEdit*>());
        fields->addWidget(label, row, 0);
        fields->addWidget(box, row, 1);
        ++row;
    }
    auto* column = new QVBoxLayout;
    column->addLayout(fields);
    column->addWidget(m_pPreview, 0, Qt::AlignHCenter);
    column->addWidget(AddHint(this, "Click&drag to change settings"));
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD_DROP_SHADOW); }), 0,
                      Qt::AlignTop);
}

C_DropShadowDlg::~C_DropShadowDlg() = default;

void C_DropShadowDlg::GetSettings(int& horizontal, int& vertical, int& opacity, int& blur) const {
    horizontal = m_settings.horizontalOffset;
    vertical = m_settings.verticalOffset;
    opacity = m_settings.opacity;
    blur = m_settings.blur;
}

bool C_DropShadowDlg::OnInitDialog() {
    m_binding.Load();
    m_binding.Put();
    DrawSchematic();
    return true;
}

void C_DropShadowDlg::OnOK() {
    // Take comes first: it brings in opacity and blur, which no handler copies to the record, so
    // Save alone would write their old values.
    m_binding.Take();
    m_binding.Save();
    EndDialog(IDOK);
}

void C_DropShadowDlg::OnOffsetChanged() {
    m_settings.horizontalOffset = GetWindowInt(m_pHorizontal);
    m_settings.verticalOffset = GetWindowInt(m_pVertical);
    DrawSchematic();
}

void C_DropShadowDlg::DrawSchematic() {
    if (!m_schematic.IsValid())
        return;
    DrawShadowSchematic(m_schematic, m_settings.horizontalOffset, m_settings.verticalOffset);
    m_pPreview->update();
}

// wParam carries x and lParam y, measured against the window's width and height. When
// ShadowDistancesAt returns false, the edits and the drawing stay as they are.
LRESULT C_DropShadowDlg::OnPreviewMouse(WPARAM wParam, LPARAM lParam) {
    int dx = 0;
    int dy = 0;
    if (!ShadowDistancesAt(static_cast<int>(static_cast<LPARAM>(wParam)), static_cast<int>(lParam),
                           m_pPreview->width(), m_pPreview->height(), dx, dy))
        return 0;
    SetWindowInt(m_pHorizontal, dx);
    SetWindowInt(m_pVertical, dy);
    // Text set by the program does not raise editingFinished, so the record and the schematic are
    // brought up to date here, once for both edits.
    OnOffsetChanged();
    return 0;
}
