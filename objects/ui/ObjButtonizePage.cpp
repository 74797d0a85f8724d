/*
 * Edits the button-like edge effect of an object in the sheet's copy of the record. Opacity,
 * colours, gradient stops, interior filling and the repeat, split, invert and opacity flags exist
 * once per state and are reached through ButtonizeFieldsOf; the use flag, edge sizes, unit and
 * extra size are shared and written by the normal page only. FillControls loads the page under
 * m_bRefreshing, and control changes go to ReadBack. Gradient stops take another path: the combo
 * and the gradient dialog write them into the record, and ReadBack then stores the rest.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Numbers.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/SimpleGradientCombo.h"
#include "objects/ObjectAppearance.h"
#include "objects/ui/ObjGradientDlg.h"
#include "objects/ui/ObjPages2.h"
#include "objects/ui/ObjPages2Controls.h"
#include "objects/ui/ObjProperties.h"
#include "platform/ui/MessageBox.h"
#include "resources/ids/ObjectsControls.h"

using namespace obj_pages2;

namespace obj_buttonize_page {

// Edge ranges by unit: pixels, then percent.
constexpr int kEdgePixelsMax = 600;
// Percent edges start at 1, while pixel edges may be 0. SetEdgeRanges switches between the two
// ranges.
constexpr int kEdgePercentMin = 1;
constexpr int kEdgePercentMax = 50;

// The values one state of the record edits; the hover page's stops, colours
// and button fill parameters are the hover sub-record's.
struct ButtonizeFields {
    std::int32_t* opacity;
    COLORREF* colorA;
    COLORREF* colorB;
    C_GradientStops* colorStops;
    C_GradientStops* opacityStops;
    ButtonizeSettings* gradient;
    BOOL* fillInterior;
};

// Returns pointers into the record, so they are valid only as long as the sheet's copy is. The
// initialisers must keep the member order of ButtonizeFields; colorA and colorB, and likewise the
// two stop lists, have the same type, so swapping them would still compile.
ButtonizeFields ButtonizeFieldsOf(C_ObjButtonize& record, int state) {
    if (state == 0) {
        return {&record.opacity,      &record.colorA,   &record.colorB,      &record.colorStops,
                &record.opacityStops, &record.gradient, &record.fillInterior};
    }
    C_ObjButtonizeHover& hover = record.hover;
    return {&hover.opacity,      &hover.colorA,   &hover.colorB,      &hover.colorStops,
            &hover.opacityStops, &hover.gradient, &hover.fillInterior};
}

}  // namespace obj_buttonize_page

using namespace obj_buttonize_page;

C_ObjButtonizePage::C_ObjButtonizePage() : C_ObjPage(IDD_OBJ_BUTTONIZE) {
    setWindowTitle(QStringLiteral("Buttonize"));
    auto change = [this] { ReadBack(); };
    m_pUse = AddPageButton<QCheckBox>(this, IDC_OBJ_BUTTONIZE_USE, "Use &Buttonize", change);
    // Both edge fields start with the pixel range; SetEdgeRanges replaces it once the record's
    // unit is known.
    const SpinEditField horizontal = AddPageSpin(
        this, IDC_OBJ_BUTTONIZE_HORIZONTAL, IDC_OBJ_BUTTONIZE_HORIZONTAL_SPIN, 0, kEdgePixelsMax, change);
    const SpinEditField vertical = AddPageSpin(this, IDC_OBJ_BUTTONIZE_VERTICAL,
                                               IDC_OBJ_BUTTONIZE_VERTICAL_SPIN, 0, kEdgePixelsMax, change);
    m_pHorizontal = horizontal.edit;
    m_pHorizontalSpin = horizontal.spin;
    m_pVertical = vertical.edit;
    m_pVerticalSpin = vertical.spin;
    m_pHorizontalUnit = AddPageLabel(this, "px");
    SetDlgCtrlID(m_pHorizontalUnit, IDC_OBJ_BUTTONIZE_HORIZONTAL_UNIT);
    m_pVerticalUnit = AddPageLabel(this, "px");
    SetDlgCtrlID(m_pVerticalUnit, IDC_OBJ_BUTTONIZE_VERTICAL_UNIT);
    // Qt makes radio buttons with the same parent exclusive, so choosing one clears the other and
    // ReadBack needs to look at the percent button alone.
    m_pPixels = AddPageButton<QRadioButton>(this, IDC_OBJ_BUTTONIZE_PIXELS, "Pi&xels", change);
    m_pPercent = AddPageButton<QRadioButton>(this, IDC_OBJ_BUTTONIZE_PERCENT, "&Percentage", change);
    const SpinEditField extraWidth =
        AddPageSpin(this, IDC_OBJ_BUTTONIZE_EXTRA_WIDTH, IDC_OBJ_BUTTONIZE_EXTRA_WIDTH_SPIN, 0, 600, change);
    const SpinEditField extraHeight = AddPageSpin(this, IDC_OBJ_BUTTONIZE_EXTRA_HEIGHT,
                                                  IDC_OBJ_BUTTONIZE_EXTRA_HEIGHT_SPIN, 0, 600, change);
    m_pExtraWidth = extraWidth.edit;
    m_pExtraWidthSpin = extraWidth.spin;
    m_pExtraHeight = extraHeight.edit;
    m_pExtraHeightSpin = extraHeight.spin;
    // The page shows opacity as 1 to 100 percent; the record keeps the byte form, converted by
    // ByteToPercent on the way in and PercentToByte on the way out.
    const SpinEditField opacity =
        AddPageSpin(this, IDC_OBJ_BUTTONIZE_OPACITY, IDC_OBJ_BUTTONIZE_OPACITY_SPIN, 1, 100, change);
    m_pOpacity = opacity.edit;
    m_pOpacitySpin = opacity.spin;
    m_pFillInterior =
        AddPageButton<QCheckBox>(this, IDC_OBJ_BUTTONIZE_FILL_INTERIOR, "&Fill interior", change);
    const SpinEditField repeats =
        AddPageSpin(this, IDC_OBJ_BUTTONIZE_REPEATS, IDC_OBJ_BUTTONIZE_REPEATS_SPIN, 1, 100, change);
    m_pRepeats = repeats.edit;
    m_pRepeatsSpin = repeats.spin;
    m_pSplit = AddPageButton<QCheckBox>(this, IDC_OBJ_BUTTONIZE_SPLIT, "&Split", change);
    m_pInvert = AddPageButton<QCheckBox>(this, IDC_OBJ_BUTTONIZE_INVERT, "&Invert", change);
    m_pUseOpacities =
        AddPageButton<QCheckBox>(this, IDC_OBJ_BUTTONIZE_USE_OPACITIES, "&Use opacities", change);

    m_pGradient = new C_SimpleGradientCombo;
    m_pGradient->Create(this, RECT{0, 0, 180, 40}, IDC_OBJ_BUTTONIZE_GRADIENT);
    m_pGradient->setFixedSize(180, 40);
    // A chosen entry cannot go straight to ReadBack, which does not fetch gradient stops;
    // OnGradientChosen does that first.
    OnCommand(IDC_OBJ_BUTTONIZE_GRADIENT, CBN_SELCHANGE, [this] { OnGradientChosen(); });

    m_pColorA = new C_ColorSwatchCtrl(this);
    SetDlgCtrlID(m_pColorA, IDC_OBJ_BUTTONIZE_COLOR);
    m_pColorA->setFixedSize(40, 20);
    m_pColorB = new C_ColorSwatchCtrl(this);
    SetDlgCtrlID(m_pColorB, IDC_OBJ_BUTTONIZE_BK_COLOR);
    m_pColorB->setFixedSize(40, 20);
    // Both swatches send this message. The handler need not tell them apart, since ReadBack reads
    // both colours.
    OnMessage(UM_COLOR_SWATCH_CHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        ReadBack();
        return 0;
    });
    m_pEditGradient = AddPageButton<QPushButton>(this, IDC_OBJ_BUTTONIZE_EDIT_GRADIENT, "Edit Gradient...",
                                                 [this] { OnEditGradient(); });
    m_pEditGradient->setAutoDefault(false);

    // This layout and the right-hand one have no parent yet; the page takes ownership of them when
    // they are added to the outer layout at the end. The row counter is advanced by the last
    // widget of each row.
    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(m_pUse, row++, 0, 1, 3);
    grid->addWidget(AddPageLabel(this, "&Horizontal:", m_pHorizontal), row, 0);
    grid->addWidget(horizontal.box, row, 1);
    grid->addWidget(m_pHorizontalUnit, row++, 2);
    grid->addWidget(AddPageLabel(this, "&Vertical:", m_pVertical), row, 0);
    grid->addWidget(vertical.box, row, 1);
    grid->addWidget(m_pVerticalUnit, row++, 2);
    grid->addWidget(m_pPixels, row, 0);
    grid->addWidget(m_pPercent, row++, 1, 1, 2);
    grid->addWidget(AddPageLabel(this, "extra &Width:", m_pExtraWidth), row, 0);
    grid->addWidget(extraWidth.box, row++, 1);
    grid->addWidget(AddPageLabel(this, "extra &Height:", m_pExtraHeight), row, 0);
    grid->addWidget(extraHeight.box, row++, 1);

    auto* right = new QGridLayout;
    // The right-hand column is a grid of its own, so its rows count from 0 again.
    row = 0;
    right->addWidget(AddPageLabel(this, "&Opacity:", m_pOpacity), row, 0);
    right->addWidget(opacity.box, row++, 1);
    right->addWidget(m_pFillInterior, row++, 0, 1, 2);
    right->addWidget(AddPageLabel(this, "&Repeats:", m_pRepeats), row, 0);
    right->addWidget(repeats.box, row++, 1);
    right->addWidget(m_pSplit, row, 0);
    right->addWidget(m_pInvert, row++, 1);
    right->addWidget(m_pUseOpacities, row++, 0, 1, 2);
    right->addWidget(m_pGradient, row++, 0, 1, 2);
    right->addWidget(AddPageLabel(this, "&Color:", m_pColorA), row, 0);
    right->addWidget(m_pColorA, row++, 1);
    right->addWidget(AddPageLabel(this, "B&k. color:", m_pColorB), row, 0);
    right->addWidget(m_pColorB, row++, 1);
    right->addWidget(m_pEditGradient, row++, 0, 1, 2);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(right);
}

C_ObjButtonizePage::~C_ObjButtonizePage() = default;

// Gives the page its state, which decides the record fields used from then on. Use one state per
// page: nothing here enables the controls again or restores the title for a later call with state
// 0.
void C_ObjButtonizePage::SetSheet(C_ObjProperties* sheet, int state) {
    C_ObjPage::SetSheet(sheet, state);
    if (state != 0) {
        // The hover button keeps the normal use flag, edges, extra size and unit.
        setWindowTitle(QStringLiteral("Hover buttonize"));
        for (QWidget* control : std::initializer_list<QWidget*>{
                 m_pUse, m_pHorizontal, m_pHorizontalSpin, m_pVertical, m_pVerticalSpin, m_pPixels,
                 m_pPercent, m_pExtraWidth, m_pExtraWidthSpin, m_pExtraHeight, m_pExtraHeightSpin})
            control->setEnabled(false);
    }
}

// The controls are filled before the sheet is told, so the page already shows the record when
// OnPageActivated runs.
BOOL C_ObjButtonizePage::OnSetActive() {
    const BOOL result = CPropertyPage::OnSetActive();
    FillControls();
    if (m_pSheet != nullptr)
        m_pSheet->OnPageActivated(this);
    return result;
}

// Loads the page from the sheet's copy and does nothing without a sheet. The shared values come
// from the main record even on the hover page, whose disabled controls thus show the normal
// settings.
void C_ObjButtonizePage::FillControls() {
    if (m_pSheet == nullptr)
        return;
    C_ObjButtonize& record = *m_pSheet->GetButtonizeCopy();
    const ButtonizeFields fields = ButtonizeFieldsOf(record, m_nState);
    // From here until the flag is cleared, ReadBack and OnGradientChosen return at once. Otherwise
    // a report from the first control could store the old contents of the others over the record.
    m_bRefreshing = true;
    m_pUse->setChecked(record.use != 0);
    // Qt does not let the checked button of an exclusive group be unchecked directly, so both are
    // set: the one that receives true clears the other.
    m_pPixels->setChecked(record.edgesInPercent == 0);
    m_pPercent->setChecked(record.edgesInPercent != 0);
    // Must follow the radio buttons, because it reads the unit from them, and precede the edge
    // values, so that these are set with the right range in place.
    SetEdgeRanges();
    // Edge sizes are read from the normal gradient settings, not through fields.gradient, which on
    // the hover page points to the hover settings.
    SetWindowInt(m_pHorizontal, record.gradient.edgeWidth);
    SetWindowInt(m_pVertical, record.gradient.edgeHeight);
    SetWindowInt(m_pExtraWidth, record.extraWidth);
    SetWindowInt(m_pExtraHeight, record.extraHeight);
    SetWindowInt(m_pOpacity, ByteToPercent(*fields.opacity));
    m_pFillInterior->setChecked(*fields.fillInterior != 0);
    SetWindowInt(m_pRepeats, fields.gradient->repeats);
    m_pSplit->setChecked(fields.gradient->split != 0);
    m_pInvert->setChecked(fields.gradient->invert != 0);
    m_pUseOpacities->setChecked(fields.gradient->transparent != 0);
    m_pColorA->SetColor(*fields.colorA);
    m_pColorB->SetColor(*fields.colorB);
    // The preview colours are set before the record's stops are handed over as the custom entry.
    m_pGradient->SetColors(*fields.colorA, *fields.colorB);
    m_pGradient->AddCustomGradient(fields.colorStops, fields.opacityStops);
    // Only the first fill selects the custom entry. Later activations of the page keep whatever
    // entry the user has chosen in the combo.
    if (!m_bCustomChosen) {
        m_pGradient->SetCurSel(0);
        m_bCustomChosen = true;
    }
    m_pGradient->update();
    SetEdgeRanges();
    m_bRefreshing = false;
}

// Matches the unit labels and the limits of both edge fields to the checked radio button. It does
// not touch the record.
void C_ObjButtonizePage::SetEdgeRanges() {
    const bool percent = m_pPercent->isChecked();
    const QString unit = percent ? QStringLiteral("%") : QStringLiteral("px");
    m_pHorizontalUnit->setText(unit);
    m_pVerticalUnit->setText(unit);
    const int low = percent ? kEdgePercentMin : 0;
    const int high = percent ? kEdgePercentMax : kEdgePixelsMax;
    // The edits keep what they show; only the ranges follow the unit.
    for (auto [edit, spin] :
         {std::pair{m_pHorizontal, m_pHorizontalSpin}, std::pair{m_pVertical, m_pVerticalSpin}}) {
        // The text is saved around SetRange and put back, so a change of limits cannot alter it.
        // With 120 pixels shown, choosing percent sets the limits to 1 and 50 and leaves 120 in
        // the edit.
        const QString shown = edit->text();
        spin->SetRange(low, high, true);
        edit->setText(shown);
    }
}

// Writes the whole page to the record, whichever control changed, then brings the combo and the
// edge limits into line with it.
void C_ObjButtonizePage::ReadBack() {
    if (m_bRefreshing || m_pSheet == nullptr)
        return;
    C_ObjButtonize& record = *m_pSheet->GetButtonizeCopy();
    const ButtonizeFields fields = ButtonizeFieldsOf(record, m_nState);
    // The hover page shows these shared values disabled and must not write them; they belong to
    // the normal page.
    if (m_nState == 0) {
        record.use = m_pUse->isChecked() ? TRUE : FALSE;
        record.gradient.edgeWidth = GetWindowInt(m_pHorizontal);
        record.gradient.edgeHeight = GetWindowInt(m_pVertical);
        record.edgesInPercent = m_pPercent->isChecked() ? TRUE : FALSE;
        record.extraWidth = GetWindowInt(m_pExtraWidth);
        record.extraHeight = GetWindowInt(m_pExtraHeight);
    }
    *fields.opacity = PercentToByte(GetWindowInt(m_pOpacity));
    *fields.fillInterior = m_pFillInterior->isChecked() ? TRUE : FALSE;
    // For the normal state this is the same settings object that received the edge sizes above;
    // the members differ, so neither write disturbs the other.
    fields.gradient->repeats = GetWindowInt(m_pRepeats);
    fields.gradient->split = m_pSplit->isChecked() ? 1 : 0;
    fields.gradient->invert = m_pInvert->isChecked() ? 1 : 0;
    fields.gradient->transparent = m_pUseOpacities->isChecked() ? 1 : 0;
    *fields.colorA = m_pColorA->GetColor();
    *fields.colorB = m_pColorB->GetColor();
    // Gives the combo the colours just stored and repaints it, so its entries follow a change of
    // swatch at once.
    m_pGradient->SetColors(*fields.colorA, *fields.colorB);
    m_pGradient->update();
    SetEdgeRanges();
    SetModified(TRUE);
}

// Fetches the stops of the selected entry straight into the record through the two pointers.
// ReadBack then stores the remaining controls and marks the page as modified.
void C_ObjButtonizePage::OnGradientChosen() {
    if (m_bRefreshing || m_pSheet == nullptr)
        return;
    const ButtonizeFields fields = ButtonizeFieldsOf(*m_pSheet->GetButtonizeCopy(), m_nState);
    m_pGradient->GetGradients(fields.colorStops, fields.opacityStops);
    ReadBack();
}

// Opens the gradient dialog on the stop lists of the current state. The dialog receives pointers
// to the record's own stops, and after OK they are read again from the same place, so nothing has
// to be copied back here.
void C_ObjButtonizePage::OnEditGradient() {
    if (m_pSheet == nullptr)
        return;
    const ButtonizeFields fields = ButtonizeFieldsOf(*m_pSheet->GetButtonizeCopy(), m_nState);
    C_InteriorGradientDlg dialog(this);
    dialog.SetTitleId(IDS_BUTTONIZE_GRADIENT_TITLE);
    dialog.SetGradients(fields.colorStops, fields.opacityStops, *fields.colorA, *fields.colorB);
    // On any result but OK this method changes neither the combo nor the modified mark.
    if (dialog.DoModal() != IDOK)
        return;
    // The combo shows the edited stops as its custom entry.
    m_pGradient->AddCustomGradient(fields.colorStops, fields.opacityStops);
    // Selects the custom entry, so the combo shows the edited gradient instead of the entry chosen
    // before.
    m_pGradient->SetCurSel(0);
    ReadBack();
}
