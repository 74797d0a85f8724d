/*
 * Runs a property page that edits a fill: a fill style (kind, angle, repeats, centre) and a paint
 * source (colours, pattern, texture and gradient stops), reached through Style() and Source(). The
 * constructor builds the fixed layout with placeholders; the first activation that has both style
 * and source swaps these for combos and swatches. From then on, user changes pass through Store,
 * OnStyleChosen or OnTextureChosen into the style and source, and mark the page modified. While
 * m_bRefreshing is set these handlers return at once, so filling the controls writes nothing back.
 * The three number rows change meaning with the style's kind, so KindLayout, LoadRows and Store
 * must agree on them.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <memory>
#include <string>

#include "common/ui/ColorSwatch.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/StyleCombo.h"
#include "common/ui/StylePreviewCombo.h"
#include "objects/ObjectAppearance.h"
#include "objects/ui/ObjGradientDlg.h"
#include "objects/ui/ObjPages1.h"
#include "objects/ui/ObjProperties.h"
#include "paint/ui/PatternComboBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/ids/ObjectsControls.h"

namespace obj_paint_page {

constexpr const char* kSizeLabel = "Si&ze (%):";
constexpr const char* kAngleLabel = "&Angle (deg.):";
constexpr const char* kRepeatsLabel = "&Repeats:";
constexpr const char* kHorizontalLabel = "&Horizontal (%) :";
constexpr const char* kVerticalLabel = "&Vertical (%) :";

// A template control that a combo or colour button takes the place of.
void AddPlaceholder(QWidget* page, int id, int x, int y, int width, int height) {
    // Only the id and the rectangle matter here: Bind looks the widget up by this id on the first
    // activation.
    auto* placeholder = new QWidget(page);
    SetDlgCtrlID(placeholder, id);
    placeholder->setGeometry(x, y, width, height);
}

QLabel* AddLabel(QWidget* page, int id, const char* text, int x, int y, int width) {
    auto* label = new QLabel(QString::fromUtf8(text), page);
    // Id 0 marks a fixed caption that needs no control id.
    if (id != 0)
        SetDlgCtrlID(label, id);
    label->setGeometry(x, y, width, 18);
    return label;
}

// The control made in place of the page's placeholder, or null.
template <class Control>
Control* Bind(QWidget* page, int id) {
    // The unique_ptr deletes the new control if it cannot take over the placeholder; the null
    // result then makes InitControls fail.
    auto made = std::make_unique<Control>();
    if (!made->SubclassDlgItem(id, page))
        return nullptr;
    return made.release();  // the page's child from now on
}

}  // namespace obj_paint_page

// Builds what does not need the style or the source. The handlers are attached here, before the
// combos and swatches exist, which works because each of them returns early until m_initialised is
// set.
C_ObjPaintPage::C_ObjPaintPage(UINT templateId, const char* caption)
    : C_ObjPage(templateId, std::string(caption)) {
    setFixedSize(460, 330);

    m_title = obj_paint_page::AddLabel(this, IDC_OBJPAINT_TITLE, "", 10, 6, 440);
    obj_paint_page::AddLabel(this, 0, "&Style:", 10, 30, 140);
    obj_paint_page::AddPlaceholder(this, IDC_OBJPAINT_STYLE, 10, 50, 140, 60);
    m_styleName = obj_paint_page::AddLabel(this, IDC_OBJPAINT_STYLE_NAME, "", 10, 112, 140);
    m_listLabel = obj_paint_page::AddLabel(this, IDC_OBJPAINT_LIST_LABEL, "", 160, 30, 140);
    obj_paint_page::AddPlaceholder(this, IDC_OBJPAINT_PREVIEW, 160, 50, 140, 60);
    m_dragHint = obj_paint_page::AddLabel(this, IDC_OBJPAINT_DRAG_HINT, "click&&drag to edit", 160, 112, 140);
    obj_paint_page::AddLabel(this, 0, "&Textures List:", 310, 30, 140);
    obj_paint_page::AddPlaceholder(this, IDC_OBJPAINT_TEXTURES, 310, 50, 140, 60);

    // The order must match m_rows: entry i gives the ids of row i, and the loop below runs over
    // the size of m_rows.
    const struct {
        int labelId;
        int editId;
        int spinId;
    } rowIds[] = {
        {IDC_OBJPAINT_ROW1_LABEL, IDC_OBJPAINT_ROW1, IDC_OBJPAINT_ROW1_SPIN},
        {IDC_OBJPAINT_ROW2_LABEL, IDC_OBJPAINT_ROW2, IDC_OBJPAINT_ROW2_SPIN},
        {IDC_OBJPAINT_ROW3_LABEL, IDC_OBJPAINT_ROW3, IDC_OBJPAINT_ROW3_SPIN},
    };
    // Rows are 34 apart, at y 140, 174 and 208; each label sits 6 lower than its box to line up
    // with the text in the edit.
    int y = 140;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        row.label = obj_paint_page::AddLabel(this, rowIds[i].labelId, "", 10, y + 6, 120);
        // Spin steps store at once through this callback, while typed text is stored only at
        // editingFinished, so half-typed numbers never reach the style.
        const SpinEditField field =
            AddSpinEdit(this, rowIds[i].editId, rowIds[i].spinId, [this] { Store(); });
        field.box->move(130, y);
        row.box = field.box;
        row.edit = field.edit;
        row.spin = field.spin;
        row.label->setBuddy(row.edit);
        connect(row.edit, &QLineEdit::editingFinished, this, [this] { Store(); });
        y += 34;
    }

    m_invert = new QCheckBox(QStringLiteral("&Invert Gradient"), this);
    SetDlgCtrlID(m_invert, IDC_OBJPAINT_INVERT);
    m_invert->setGeometry(240, 144, 200, 22);
    m_useOpacities = new QCheckBox(QStringLiteral("Use &Opacities"), this);
    SetDlgCtrlID(m_useOpacities, IDC_OBJPAINT_USE_OPACITIES);
    m_useOpacities->setGeometry(240, 170, 200, 22);
    // The clicked signal comes from user action only; setChecked in LoadRows does not raise it.
    for (QCheckBox* box : {m_invert, m_useOpacities})
        connect(box, &QCheckBox::clicked, this, [this] { Store(); });
    m_editGradient = new QPushButton(QStringLiteral("Edit Gradient..."), this);
    SetDlgCtrlID(m_editGradient, IDC_OBJPAINT_EDIT_GRADIENT);
    m_editGradient->setGeometry(240, 198, 140, 24);
    // Return in an edit commits its value; without this, in a dialog it could also press this
    // button and open the gradient dialog.
    m_editGradient->setAutoDefault(false);

    m_colorLabel = obj_paint_page::AddLabel(this, 0, "&Color:", 10, 250, 70);
    obj_paint_page::AddPlaceholder(this, IDC_OBJPAINT_COLOR, 80, 244, 50, 30);
    m_backColorLabel = obj_paint_page::AddLabel(this, 0, "B&k. color:", 140, 250, 70);
    obj_paint_page::AddPlaceholder(this, IDC_OBJPAINT_BACK_COLOR, 210, 244, 50, 30);

    // Both swatches report through this one message; Store reads both colours, so it need not know
    // which one changed.
    SetMessageHandler(this, UM_COLOR_SWATCH_CHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        Store();
        return 0;
    });
    // The flag tells OnStyleChosen which combo the choice came from: false for the style combo,
    // true for the preview.
    SetCommandHandler(this, IDC_OBJPAINT_STYLE, CBN_SELCHANGE, [this] { OnStyleChosen(false); });
    SetCommandHandler(this, IDC_OBJPAINT_PREVIEW, CBN_SELCHANGE, [this] { OnStyleChosen(true); });
    SetCommandHandler(this, IDC_OBJPAINT_TEXTURES, CBN_SELCHANGE, [this] { OnTextureChosen(); });
}

C_ObjPaintPage::~C_ObjPaintPage() = default;

// Hands the failure to the sheet and does nothing without one. Callers return right after it,
// without marking the page modified.
void C_ObjPaintPage::FailOutOfMemory() {
    if (m_pSheet)
        m_pSheet->FailOutOfMemory();
}

// Refills the controls from the style and source at each activation, creating the missing ones
// first if needed. Without a style or source, or if creation fails, nothing is filled, but the
// sheet is still told of the activation.
BOOL C_ObjPaintPage::OnSetActive() {
    const BOOL active = CPropertyPage::OnSetActive();
    if (Style() && Source()) {
        m_bRefreshing = true;
        if (!m_initialised)
            m_initialised = InitControls();
        if (m_initialised) {
            m_color->SetColor(Source()->color);
            m_backColor->SetColor(Source()->backgroundColor);
            // The order counts: UpdateLabels reads the combos' current entries, so they are
            // synchronised first, and KindLayout gives the rows the ranges of the current kind
            // before LoadRows puts in the numbers.
            SyncCombos();
            UpdateLabels();
            KindLayout();
            LoadRows();
            RefreshExtra();
        }
        m_bRefreshing = false;
    }
    if (m_pSheet)
        m_pSheet->OnPageActivated(this);
    return active;
}

// Replaces the placeholders, then does the setup that is needed once. It returns false before
// touching the style if a control could not be made, which keeps m_initialised false and the
// handlers idle.
bool C_ObjPaintPage::InitControls() {
    m_styleCombo = obj_paint_page::Bind<C_StyleCombo>(this, IDC_OBJPAINT_STYLE);
    m_preview = obj_paint_page::Bind<C_StylePreviewCombo>(this, IDC_OBJPAINT_PREVIEW);
    m_textures = obj_paint_page::Bind<C_TextureComboBox>(this, IDC_OBJPAINT_TEXTURES);
    m_color = obj_paint_page::Bind<C_ColorSwatchCtrl>(this, IDC_OBJPAINT_COLOR);
    m_backColor = obj_paint_page::Bind<C_ColorSwatchCtrl>(this, IDC_OBJPAINT_BACK_COLOR);
    if (!m_styleCombo || !m_preview || !m_textures || !m_color || !m_backColor)
        return false;
    m_dragHint->setBuddy(m_preview);  // shows "&&" as one ampersand

    C_FillStyle& style = *Style();
    C_ObjPaintSource& source = *Source();
    // The object's own pattern and gradient are the combos' custom entries.
    style.gradientIndex = 0;
    style.patternIndex = 0;
    // The casts give the two combo types a common base pointer, which the braced list needs to
    // deduce one element type.
    for (C_StyleComboSources* combo :
         {static_cast<C_StyleComboSources*>(m_styleCombo), static_cast<C_StyleComboSources*>(m_preview)})
        combo->SetImages(&source.patternImage, &source.patternMaskImage, &source.colorStops,
                         &source.opacityStops);
    m_textures->RefreshList();
    // The object's own texture becomes the custom entry and is selected; without a valid one, the
    // selection left by RefreshList stands.
    if (source.textureImage.IsValid()) {
        m_textures->SetCustomImage(source.textureImage);
        m_textures->SetCurSel(0);
    }
    m_color->SetColor(source.color);
    m_backColor->SetColor(source.backgroundColor);
    // Starting layout with repeats and centre. KindLayout replaces it for the other kinds but
    // leaves the rows alone for a texture, so a page first shown with a texture fill keeps this
    // one.
    SetRow(m_rows[0], obj_paint_page::kRepeatsLabel, 1, 100);
    SetRow(m_rows[1], obj_paint_page::kHorizontalLabel, 0, 100);
    SetRow(m_rows[2], obj_paint_page::kVerticalLabel, 0, 100);
    SetWindowInt(m_rows[0].edit, style.repeats);
    SetWindowInt(m_rows[1].edit, style.centreXPercent);
    SetWindowInt(m_rows[2].edit, style.centreYPercent);
    // Runs once, when the base controls are ready; its counterparts are RefreshExtra at each
    // activation and StoreExtra in each Store.
    InitExtra();
    // Connected here rather than in the constructor, so the button does nothing until setup
    // succeeds, and is connected once because a successful setup is not repeated.
    connect(m_editGradient, &QPushButton::clicked, this, [this] { OnEditGradient(); });
    return true;
}

// Both combos receive the same style pointer. OnStyleChosen depends on this: it reads the new kind
// from the style when a selection is reported and does not set it itself.
void C_ObjPaintPage::SyncCombos() {
    const C_ObjPaintSource& source = *Source();
    m_styleCombo->SetStyle(Style(), false, true, source.color, source.backgroundColor);
    m_preview->Attach(true, Style(), source.color, source.backgroundColor);
}

// Takes the texts from the combos' current selections, so call it after these have changed. The
// title joins the preview and texture names with a slash; the drag hint is hidden for a plain
// colour.
void C_ObjPaintPage::UpdateLabels() {
    m_styleName->setText(QString::fromStdString(m_styleCombo->GetItemName(m_styleCombo->GetCurSel())));
    m_listLabel->setText(QString::fromStdString(m_styleCombo->GetLabel()));
    const std::string title = m_preview->GetItemName(m_preview->GetCurSel()) + " / " +
                              m_textures->GetItemName(m_textures->GetCurSel());
    m_title->setText(QString::fromStdString(title));
    m_dragHint->setVisible(Style()->kind != kFillColor);
}

// The box holds both the edit and its spin control, so hiding it hides the two together.
void C_ObjPaintPage::ShowRow(Row& row, bool shown) {
    row.label->setVisible(shown);
    row.box->setVisible(shown);
}

// Gives a row its meaning for the current kind and shows it. The range set on the edit is also the
// one Store clamps to, so edit and spin must get the same limits.
void C_ObjPaintPage::SetRow(Row& row, const char* label, int minimum, int maximum) {
    ShowRow(row, true);
    row.label->setText(QString::fromUtf8(label));
    row.edit->SetRange(minimum, maximum);
    row.spin->SetRange(minimum, maximum, true);
}

void C_ObjPaintPage::KindLayout() {
    // The earlier state is put back at the end instead of false, because OnSetActive calls this in
    // the middle of its own refresh and still has rows to load.
    const bool wasRefreshing = m_bRefreshing;
    m_bRefreshing = true;  // relabelling and clamping the edits stores nothing
    const int kind = Style()->kind;
    // Colours, invert, use opacities and Edit Gradient by kind.
    auto showGradientControls = [this](bool colour, bool rest) {
        m_colorLabel->setVisible(colour);
        m_color->setVisible(colour);
        for (QWidget* control : {static_cast<QWidget*>(m_backColorLabel), static_cast<QWidget*>(m_backColor),
                                 static_cast<QWidget*>(m_invert), static_cast<QWidget*>(m_useOpacities),
                                 static_cast<QWidget*>(m_editGradient)})
            control->setVisible(rest);
    };
    if (kind == kFillColor) {
        showGradientControls(true, false);
        for (Row& row : m_rows)
            ShowRow(row, false);
    } else if (kind == kFillPattern) {
        showGradientControls(false, false);
        SetRow(m_rows[0], obj_paint_page::kSizeLabel, 10, 600);
        SetRow(m_rows[1], obj_paint_page::kAngleLabel, -180, 180);
        ShowRow(m_rows[2], false);
    } else if (kind == kFillTexture) {
        // Left as it was.
    } else if (kind == kFillLinearGradient) {
        showGradientControls(true, true);
        SetRow(m_rows[0], obj_paint_page::kRepeatsLabel, 1, 100);
        SetRow(m_rows[1], obj_paint_page::kAngleLabel, -180, 180);
        ShowRow(m_rows[2], false);
    } else if (kind == kFillBrightnessGradient || kind == kFillContourGradient) {
        showGradientControls(true, true);
        SetRow(m_rows[0], obj_paint_page::kRepeatsLabel, 1, 100);
        ShowRow(m_rows[1], false);
        ShowRow(m_rows[2], false);
    } else {
        // The remaining kinds have a centre, given as percentages from 0 to 100, and use all three
        // rows.
        showGradientControls(true, true);
        SetRow(m_rows[0], obj_paint_page::kRepeatsLabel, 1, 100);
        SetRow(m_rows[1], obj_paint_page::kHorizontalLabel, 0, 100);
        SetRow(m_rows[2], obj_paint_page::kVerticalLabel, 0, 100);
    }
    m_bRefreshing = wasRefreshing;
}

// Row 1, for instance, is the pattern angle, the gradient angle or the horizontal centre,
// depending on the kind. A new kind needs matching cases here, in KindLayout and in Store, or a
// number ends up in the wrong field.
void C_ObjPaintPage::LoadRows() {
    const bool wasRefreshing = m_bRefreshing;
    m_bRefreshing = true;
    const C_FillStyle& style = *Style();
    // The box shows keepOrder directly, not negated; Store writes it back the same way as 1 or 0.
    m_invert->setChecked(style.keepOrder != 0);
    m_useOpacities->setChecked(style.useOpacityStops != 0);
    switch (style.kind) {
        case kFillColor:
        case kFillTexture:
            break;
        case kFillPattern:
            SetWindowInt(m_rows[0].edit, style.patternScalePercent);
            SetWindowInt(m_rows[1].edit, style.patternAngle);
            break;
        case kFillLinearGradient:
            SetWindowInt(m_rows[0].edit, style.repeats);
            SetWindowInt(m_rows[1].edit, style.angle);
            break;
        case kFillBrightnessGradient:
        case kFillContourGradient:
            SetWindowInt(m_rows[0].edit, style.repeats);
            break;
        default:
            SetWindowInt(m_rows[0].edit, style.repeats);
            SetWindowInt(m_rows[1].edit, style.centreXPercent);
            SetWindowInt(m_rows[2].edit, style.centreYPercent);
            break;
    }
    m_bRefreshing = wasRefreshing;
}

// Copies all controls into the style and source, then brings the combos and labels up to date. It
// runs for any single change, so the rows must already hold values that fit the current kind.
void C_ObjPaintPage::Store() {
    if (m_bRefreshing || !m_initialised || !Style() || !Source())
        return;
    C_FillStyle& style = *Style();
    C_ObjPaintSource& source = *Source();
    style.keepOrder = m_invert->isChecked() ? 1 : 0;
    style.useOpacityStops = m_useOpacities->isChecked() ? 1 : 0;
    // Each value held to its row's range, whatever was typed.
    auto value = [](const Row& row) {
        // With repeats limited to 1 to 100, a typed 250 is stored as 100; an angle of -200 is
        // stored as -180.
        return std::clamp(GetWindowInt(row.edit), row.edit->GetMinimum(), row.edit->GetMaximum());
    };
    switch (style.kind) {
        case kFillPattern:
            style.patternScalePercent = value(m_rows[0]);
            style.patternAngle = value(m_rows[1]);
            break;
        // A texture has no number of its own in the rows, so whatever they still show is not
        // stored.
        case kFillTexture:
            break;
        case kFillLinearGradient:
            style.repeats = value(m_rows[0]);
            style.angle = value(m_rows[1]);
            break;
        case kFillBrightnessGradient:
        case kFillContourGradient:
            style.repeats = value(m_rows[0]);
            break;
        default:
            style.repeats = value(m_rows[0]);
            style.centreXPercent = value(m_rows[1]);
            style.centreYPercent = value(m_rows[2]);
            break;
    }
    source.color = m_color->GetColor();
    source.backgroundColor = m_backColor->GetColor();
    StoreExtra();
    // The combos get the colours after the source has them, so their previews match what was
    // stored.
    m_styleCombo->SetPreviewData(source.color, source.backgroundColor);
    m_preview->SetFill(true, source.color, source.backgroundColor);
    UpdateLabels();
    SetModified(TRUE);
}

// Brings the source in line with the entry just picked in either combo, then lays the page out for
// the new kind. Image copies can fail, and then the page is not marked modified by this call.
void C_ObjPaintPage::OnStyleChosen(bool fromPreview) {
    if (m_bRefreshing || !m_initialised || !Style() || !Source())
        return;
    C_FillStyle& style = *Style();
    C_ObjPaintSource& source = *Source();
    m_preview->SetFill(true, source.color, source.backgroundColor);
    if (style.kind == kFillPattern) {
        C_Image* mask = nullptr;
        const C_Image* pattern = m_preview->GetPatternImage(&mask);
        // Having no pattern image is not an error: the old one is freed and the comma expression
        // yields true, so only a failed Copy leads to FailOutOfMemory.
        bool copied = pattern ? source.patternImage.Copy(pattern) : (source.patternImage.Free(), true);
        if (copied && mask)
            copied = source.patternMaskImage.Copy(mask);
        else if (copied && m_preview->GetCurSel() != 0)
            source.patternMaskImage.Free();  // the custom entry keeps the object's own mask
        if (!copied) {
            FailOutOfMemory();
            return;
        }
    } else {
        // Other kinds drop the pattern images. A plain colour leaves the gradient stops as they
        // are, while the rest take them from the preview.
        source.patternImage.Free();
        source.patternMaskImage.Free();
        if (style.kind != kFillColor)
            m_preview->GetGradients(source.colorStops, source.opacityStops);
    }
    m_bRefreshing = true;
    KindLayout();
    UpdateLabels();
    if (fromPreview)
        LoadRows();
    m_bRefreshing = false;
    SetModified(TRUE);
}

void C_ObjPaintPage::OnTextureChosen() {
    if (m_bRefreshing || !m_initialised || !Source())
        return;
    // The custom entry may be the source's own image, so the address check avoids copying an image
    // onto itself. With no selected image the stored texture stays unchanged.
    const C_Image* texture = m_textures->GetSelectedImage();
    if (texture && texture != &Source()->textureImage && !Source()->textureImage.Copy(texture)) {
        FailOutOfMemory();
        return;
    }
    UpdateLabels();
    SetModified(TRUE);
}

// The dialog works on the source's own stop lists through pointers. Anything but OK returns before
// the combos are updated or the page is marked modified.
void C_ObjPaintPage::OnEditGradient() {
    if (!m_initialised || !Source())
        return;
    C_ObjPaintSource& source = *Source();
    C_InteriorGradientDlg dialog(this);
    dialog.SetGradients(&source.colorStops, &source.opacityStops, source.color, source.backgroundColor);
    // A title id of 0 keeps the dialog's own title.
    if (GradientTitleId() != 0)
        dialog.SetTitleId(GradientTitleId());
    if (dialog.DoModal() != IDOK)
        return;
    // The combos preview the edited stops as the object's own gradient.
    for (C_StyleComboSources* combo :
         {static_cast<C_StyleComboSources*>(m_styleCombo), static_cast<C_StyleComboSources*>(m_preview)})
        combo->SetImages(&source.patternImage, &source.patternMaskImage, &source.colorStops,
                         &source.opacityStops);
    // Sends the colours to the combos again, refreshes the labels and marks the page modified.
    Store();
}
