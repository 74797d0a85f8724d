/*
 * Edits copies of a foreground and a background fill style, one side at a time, and hands them
 * back on OK. Load carries the edited style into the controls, Store carries the controls back,
 * and KindLayout and FillEdits fit the three number rows to the style's kind. The updating flag
 * keeps the two directions apart: while it is set, change handlers return at once, so filling a
 * control cannot write into a style. SetStyles comes before opening, and the combos and swatch
 * exist only after OnInitDialog has bound them.
 */
#include "paint/ui/StylesDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <memory>
#include <span>
#include <string>

#include "common/help/ui/HelpViewer.h"
#include "common/ui/ColorSwatch.h"
#include "common/ui/ControlServices.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "common/ui/StyleCombo.h"
#include "common/ui/StylePreviewCombo.h"
#include "paint/ImageLibrary.h"
#include "paint/ui/GradientEditorDlg.h"
#include "paint/ui/LibraryManagerDlg.h"
#include "paint/ui/PatternComboBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/StylesControls.h"

// Named, as the folder's files are compiled together.
namespace styles_dlg {

constexpr const char* kSizeLabel = "Si&ze (%):";
constexpr const char* kAngleLabel = "&Angle (deg.):";
constexpr const char* kRepeatsLabel = "&Repeats:";
constexpr const char* kHorizontalLabel = "&Horizontal (%) :";
constexpr const char* kVerticalLabel = "&Vertical (%) :";

// A template control that a combo takes the place of on opening.
void AddPlaceholder(QWidget* dialog, int id, int x, int y, int width, int height) {
    // The id is what OnInitDialog later binds by, so it must match the one used there.
    auto* placeholder = new QWidget(dialog);
    SetDlgCtrlID(placeholder, id);
    placeholder->setGeometry(x, y, width, height);
}

}  // namespace styles_dlg

using namespace styles_dlg;

C_StylesDlg::C_StylesDlg(QWidget* parent) : CDialog(IDD_STYLES, parent) {
    setWindowTitle(QStringLiteral("Styles"));
    setFixedSize(600, 330);

    title = new QLabel(this);
    SetDlgCtrlID(title, IDC_STYLES_TITLE);
    title->setGeometry(10, 8, 470, 20);

    foregroundRadio = new QRadioButton(QStringLiteral("&Foreground Style"), this);
    SetDlgCtrlID(foregroundRadio, IDC_STYLES_FOREGROUND);
    foregroundRadio->setGeometry(10, 32, 150, 22);
    backgroundRadio = new QRadioButton(QStringLiteral("&Background Style"), this);
    SetDlgCtrlID(backgroundRadio, IDC_STYLES_BACKGROUND);
    backgroundRadio->setGeometry(170, 32, 150, 22);
    // The group makes the two radio buttons exclusive of each other.
    auto* sides = new QButtonGroup(this);
    sides->addButton(foregroundRadio);
    sides->addButton(backgroundRadio);
    // Either radio switches to the other style, the checked one too.
    connect(foregroundRadio, &QRadioButton::clicked, this, &C_StylesDlg::OnSwitchSide);
    connect(backgroundRadio, &QRadioButton::clicked, this, &C_StylesDlg::OnSwitchSide);

    kindName = new QLabel(this);
    SetDlgCtrlID(kindName, IDC_STYLES_KIND_NAME);
    kindName->setGeometry(10, 60, 150, 18);
    AddPlaceholder(this, IDC_STYLES_KIND, 10, 80, 150, 60);

    listLabel = new QLabel(this);
    SetDlgCtrlID(listLabel, IDC_STYLES_LIST_LABEL);
    listLabel->setGeometry(170, 60, 150, 18);
    AddPlaceholder(this, IDC_STYLES_PREVIEW, 170, 80, 150, 60);
    dragHint = new QLabel(QStringLiteral("click&&drag to edit"), this);
    dragHint->setGeometry(170, 142, 150, 18);

    auto* textureLabel = new QLabel(QStringLiteral("&Texture:"), this);
    textureLabel->setGeometry(330, 60, 150, 18);
    AddPlaceholder(this, IDC_STYLES_TEXTURES, 330, 80, 150, 60);
    auto* editTextures = new QPushButton(QStringLiteral("Edit Textures..."), this);
    SetDlgCtrlID(editTextures, IDC_STYLES_EDIT_TEXTURES);
    editTextures->setGeometry(330, 146, 150, 24);
    editTextures->setAutoDefault(false);
    connect(editTextures, &QPushButton::clicked, this, &C_StylesDlg::OnEditTextures);

    editList = new QPushButton(this);
    SetDlgCtrlID(editList, IDC_STYLES_EDIT_LIST);
    editList->setGeometry(170, 164, 150, 24);
    editList->setAutoDefault(false);
    connect(editList, &QPushButton::clicked, this, &C_StylesDlg::OnEditList);

    AddPlaceholder(this, IDC_STYLES_SWATCH, 10, 146, 60, 40);

    const struct {
        int labelId;
        int editId;
        int spinId;
    } rowIds[] = {
        {IDC_STYLES_ROW1_LABEL, IDC_STYLES_ROW1, IDC_STYLES_ROW1_SPIN},
        {IDC_STYLES_ROW2_LABEL, IDC_STYLES_ROW2, IDC_STYLES_ROW2_SPIN},
        {IDC_STYLES_ROW3_LABEL, IDC_STYLES_ROW3, IDC_STYLES_ROW3_SPIN},
    };
    int y = 200;
    for (size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        row.label = new QLabel(this);
        SetDlgCtrlID(row.label, rowIds[i].labelId);
        row.label->setGeometry(10, y + 6, 120, 18);
        // Spinning stores at once, while typed text is stored on editingFinished below, when Enter
        // is pressed or the focus leaves.
        const SpinEditField field =
            AddSpinEdit(this, rowIds[i].editId, rowIds[i].spinId, [this] { Store(); });
        field.box->move(140, y);
        row.box = field.box;
        row.edit = field.edit;
        row.spin = field.spin;
        // The buddy makes the & letter in the row's label move the focus to its edit, whichever
        // label the kind puts there.
        row.label->setBuddy(row.edit);
        connect(row.edit, &QLineEdit::editingFinished, this, &C_StylesDlg::Store);
        y += 36;
    }
    SetRow(rows[0], kRepeatsLabel, 1, 100);
    SetRow(rows[1], kHorizontalLabel, 0, 100);
    SetRow(rows[2], kVerticalLabel, 0, 100);

    invert = new QCheckBox(QStringLiteral("&Invert Gradient"), this);
    SetDlgCtrlID(invert, IDC_STYLES_INVERT);
    invert->setGeometry(260, 204, 200, 22);
    useOpacities = new QCheckBox(QStringLiteral("Use &Opacities"), this);
    SetDlgCtrlID(useOpacities, IDC_STYLES_USE_OPACITIES);
    useOpacities->setGeometry(260, 234, 200, 22);
    // The clicked signal comes from the user and not from setChecked, so Load can set the boxes
    // without storing.
    for (QCheckBox* box : {invert, useOpacities})
        connect(box, &QCheckBox::clicked, this, &C_StylesDlg::Store);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetDlgCtrlID(ok, IDC_OK);
    ok->setGeometry(500, 8, 90, 24);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetDlgCtrlID(cancel, IDC_CANCEL);
    cancel->setGeometry(500, 38, 90, 24);
    cancel->setAutoDefault(false);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    SetDlgCtrlID(help, ID_HELP);
    help->setGeometry(500, 68, 90, 24);
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(IDD_STYLES); });
}

C_StylesDlg::~C_StylesDlg() = default;

// Any non-zero side counts as 1, the foreground. The index is its complement: newSide 1 gives side
// 1 and editedIndex 0, newSide 0 gives side 0 and editedIndex 1.
void C_StylesDlg::SetStyles(int newSide, C_FillStyle* pair, COLORREF* foreground, COLORREF* background) {
    side = newSide != 0 ? 1 : 0;
    editedIndex = 1 - side;
    // The pointers are kept until OK and used again then, so what they point to must outlive the
    // dialog's run. Each may be null.
    callerPair = pair;
    callerForeColor = foreground;
    callerBackColor = background;
    if (pair) {
        working[0] = pair[0];
        working[1] = pair[1];
    }
    // Without a caller's colour the foreground is black and the background white.
    foreColor = foreground ? *foreground : 0;
    backColor = background ? *background : 0xFFFFFF;
}

bool C_StylesDlg::OnInitDialog() {
    // Binds a new control to the placeholder with this id. On failure the smart pointer destroys
    // the control and null is returned; on success ownership passes to the dialog.
    auto bind = [this](auto made, int id) {
        auto* control = made.get();
        if (!made->SubclassDlgItem(id, this))
            return decltype(control){nullptr};
        made.release();  // the dialog's child from now on
        return control;
    };
    styleCombo = bind(std::make_unique<C_StyleCombo>(), IDC_STYLES_KIND);
    preview = bind(std::make_unique<C_StylePreviewCombo>(), IDC_STYLES_PREVIEW);
    textures = bind(std::make_unique<C_TextureComboBox>(), IDC_STYLES_TEXTURES);
    swatch = new C_ColorSwatchCtrl;
    if (!swatch->SubclassDlgItem(IDC_STYLES_SWATCH, this)) {
        delete swatch;
        swatch = nullptr;
    }
    // Load and the handlers use all four controls without testing each one, so the dialog does not
    // open with any of them missing.
    if (!styleCombo || !preview || !textures || !swatch) {
        EndDialog(IDCANCEL);
        return false;
    }
    dragHint->setBuddy(preview);  // shows "&&" as one ampersand

    OnCommand(IDC_STYLES_KIND, CBN_SELCHANGE, [this] { OnKindChanged(); });
    OnCommand(IDC_STYLES_PREVIEW, CBN_SELCHANGE, [this] { OnPreviewChanged(); });
    OnCommand(IDC_STYLES_TEXTURES, CBN_SELCHANGE, [this] { OnTextureChanged(); });
    // A colour picked in the swatch goes through Store like the other edits, which writes it to
    // the side being edited.
    OnMessage(UM_COLOR_SWATCH_CHANGED, [this](WPARAM, LPARAM) {
        Store();
        return 0;
    });

    // KindLayout does not touch the rows for a texture fill, so a dialog opened on one shows this
    // first layout. For other kinds Load lays the rows out again.
    updating = true;
    SetRow(rows[0], kRepeatsLabel, 1, 100);
    SetRow(rows[1], kHorizontalLabel, 0, 100);
    SetRow(rows[2], kVerticalLabel, 0, 100);
    SetWindowInt(rows[0].edit, Edited().repeats);
    SetWindowInt(rows[1].edit, Edited().centreXPercent);
    SetWindowInt(rows[2].edit, Edited().centreYPercent);
    updating = false;
    Load();
    return CDialog::OnInitDialog();
}

void C_StylesDlg::Load() {
    if (!IsBound())
        return;
    // The controls may still show the other side's values here. Without the flag a change handler
    // could store them into the style that is just being loaded.
    updating = true;
    const bool foreground = side == 1;
    // Both combos receive the address of the edited style, so they have to be attached again
    // whenever the edited side changes.
    styleCombo->SetStyle(&Edited(), false, true, foreColor, backColor);
    preview->Attach(foreground, &Edited(), foreColor, backColor);
    // The list is counted again before selecting, in case the texture library has changed size
    // since the last load.
    textures->RefreshList();
    textures->SelectItem(Edited().textureIndex, false, false);
    invert->setChecked(Edited().keepOrder != 0);
    useOpacities->setChecked(Edited().useOpacityStops != 0);
    foregroundRadio->setChecked(foreground);
    backgroundRadio->setChecked(!foreground);
    swatch->SetColor(foreground ? foreColor : backColor);
    UpdateTitle();
    UpdateKindLabels();
    RefreshPreviews();
    // Comes after Attach, because KindLayout asks the preview which parameters the kind has.
    KindLayout();
    updating = false;
}

void C_StylesDlg::UpdateTitle() {
    // The preview and texture combos are null until binding, and the title is made of the selected
    // entry of both, as in "name / texture".
    if (!IsBound())
        return;
    const std::string text =
        preview->GetItemName(preview->GetCurSel()) + " / " + textures->GetItemName(textures->GetCurSel());
    title->setText(QString::fromStdString(text));
}

void C_StylesDlg::UpdateKindLabels() {
    kindName->setText(QString::fromStdString(styleCombo->GetItemName(styleCombo->GetCurSel())));
    listLabel->setText(QString::fromStdString(styleCombo->GetLabel()));
}

// The style combo draws with both colours whatever the side, while the preview must also be told
// which side it shows.
void C_StylesDlg::RefreshPreviews() {
    styleCombo->SetPreviewData(foreColor, backColor);
    preview->SetFill(side == 1, foreColor, backColor);
}

void C_StylesDlg::ShowRow(Row& row, bool shown) {
    row.label->setVisible(shown);
    row.box->setVisible(shown);
}

// Edit and spin get the same range. Store clamps to the edit's range, so a row's range must suit
// the field it is stored into.
void C_StylesDlg::SetRow(Row& row, const char* label, int minimum, int maximum) {
    ShowRow(row, true);
    row.label->setText(QString::fromUtf8(label));
    row.edit->SetRange(minimum, maximum);
    row.spin->SetRange(minimum, maximum, true);
}

void C_StylesDlg::SetCheckBoxesShown(bool shown) {
    invert->setVisible(shown);
    useOpacities->setVisible(shown);
}

// A null text keeps the present caption, which is enough when the button is being hidden.
void C_StylesDlg::SetEditListButton(bool shown, const char* text) {
    editList->setVisible(shown);
    if (text)
        editList->setText(QString::fromUtf8(text));
}

void C_StylesDlg::KindLayout() {
    // Put back at the end rather than cleared: Load calls this with the flag already set and still
    // relies on it afterwards.
    const bool wasUpdating = updating;
    updating = true;  // relabelling and clamping the edits stores nothing
    const int kind = Edited().kind;
    if (kind == kFillColor) {
        SetEditListButton(false, nullptr);
        for (Row& row : rows)
            ShowRow(row, false);
        SetCheckBoxesShown(false);
    } else if (kind == kFillPattern) {
        SetEditListButton(true, "Edit Patterns...");
        SetRow(rows[0], kSizeLabel, 10, 600);
        SetRow(rows[1], kAngleLabel, -180, 180);
        ShowRow(rows[2], false);
        SetCheckBoxesShown(false);
    } else if (kind == kFillTexture) {
        // Left as it was.
    } else if (kind == kFillLinearGradient) {
        SetEditListButton(true, "Edit Gradients...");
        SetRow(rows[0], kRepeatsLabel, 1, 100);
        SetRow(rows[1], kAngleLabel, -180, 180);
        SetCheckBoxesShown(true);
    } else if (kind == kFillBrightnessGradient || kind == kFillContourGradient) {
        SetEditListButton(true, "Edit Gradients...");
        SetRow(rows[0], kRepeatsLabel, 1, 100);
        ShowRow(rows[1], false);
        ShowRow(rows[2], false);
        SetCheckBoxesShown(true);
    } else {
        SetEditListButton(true, "Edit Gradients...");
        SetRow(rows[0], kRepeatsLabel, 1, 100);
        SetRow(rows[1], kHorizontalLabel, 0, 100);
        SetRow(rows[2], kVerticalLabel, 0, 100);
        SetCheckBoxesShown(true);
    }
    bool hasAngle = false;
    bool hasCentre = false;
    // The click-and-drag hint shows only for kinds where the preview reports something to drag;
    // here only the return value is used, not the two flags.
    dragHint->setVisible(preview->GetKindParams(hasAngle, hasCentre, nullptr));
    // The values go in after the ranges. Changing a row from 0..100 to the pattern size's 10..600
    // can turn a 0 into 10, and this puts the style's own number over it.
    FillEdits();
    updating = wasUpdating;
}

void C_StylesDlg::FillEdits() {
    const bool wasUpdating = updating;
    updating = true;
    // The pairing of rows and fields here must match the one in Store; if only one of them
    // changes, a value lands in the wrong field.
    const C_FillStyle& style = Edited();
    switch (style.kind) {
        case kFillPattern:
            SetWindowInt(rows[0].edit, style.patternScalePercent);
            SetWindowInt(rows[1].edit, style.patternAngle);
            break;
        case kFillTexture:
            break;
        case kFillLinearGradient:
            SetWindowInt(rows[0].edit, style.repeats);
            SetWindowInt(rows[1].edit, style.angle);
            break;
        // Brightness and contour gradients come here with rows 1 and 2 hidden. Those rows are
        // filled all the same, because Store reads them back for these kinds and would otherwise
        // overwrite the centre with leftover numbers.
        default:
            SetWindowInt(rows[0].edit, style.repeats);
            SetWindowInt(rows[1].edit, style.centreXPercent);
            SetWindowInt(rows[2].edit, style.centreYPercent);
            break;
    }
    updating = wasUpdating;
}

void C_StylesDlg::Store() {
    // Ignores changes made by the dialog itself, and calls that come before the controls are
    // bound.
    if (updating || !IsBound())
        return;
    C_FillStyle& style = Edited();
    // The check boxes and the colour are stored for every kind, also where the boxes are hidden.
    style.keepOrder = invert->isChecked() ? 1 : 0;
    style.useOpacityStops = useOpacities->isChecked() ? 1 : 0;
    (side == 1 ? foreColor : backColor) = swatch->GetColor();
    // Each value kept within its row's range, whatever was typed.
    auto value = [](const Row& row) {
        // With the pattern size at 10 to 600, a typed 900 is stored as 600 and a typed 3 as 10.
        // The text in the edit is not corrected here.
        return std::clamp(GetWindowInt(row.edit), row.edit->GetMinimum(), row.edit->GetMaximum());
    };
    // Solid colours and textures read no number row, so what the rows still hold from another kind
    // does not reach the style.
    switch (style.kind) {
        case kFillColor:
        case kFillTexture:
            break;
        case kFillPattern:
            style.patternScalePercent = value(rows[0]);
            style.patternAngle = value(rows[1]);
            break;
        case kFillLinearGradient:
            style.repeats = value(rows[0]);
            style.angle = value(rows[1]);
            break;
        default:
            style.repeats = value(rows[0]);
            style.centreXPercent = value(rows[1]);
            style.centreYPercent = value(rows[2]);
            break;
    }
    // Both previews draw from the style and colours just stored, so they are refreshed after the
    // last field is written.
    RefreshPreviews();
    UpdateTitle();
}

// The kind is not written here: the style combo was given the edited style in Load, and KindLayout
// reads the kind from there.
void C_StylesDlg::OnKindChanged() {
    if (updating)
        return;
    UpdateKindLabels();
    // The preview's list follows the kind before the title names its entry.
    preview->SetFill(side == 1, foreColor, backColor);
    UpdateTitle();
    // Comes last, as it needs the preview already switched to the new kind to decide on the drag
    // hint.
    KindLayout();
}

void C_StylesDlg::OnPreviewChanged() {
    if (updating)
        return;
    UpdateTitle();
    // The preview works on the edited style itself, so an angle or centre dragged there is read
    // back into the rows. FillEdits sets the updating flag, which keeps this from turning into a
    // Store.
    FillEdits();
    // The style combo's own picture depends on the same style and needs a repaint.
    styleCombo->update();
}

void C_StylesDlg::OnTextureChanged() {
    if (updating)
        return;
    // Unlike the other two combos, this one is not attached to the style, so its choice is copied
    // by hand. The texture belongs to the style whatever its kind.
    Edited().textureIndex = textures->GetCurSel();
    UpdateTitle();
}

void C_StylesDlg::OnSwitchSide() {
    if (updating)
        return;
    // The two numbers always add up to 1: from editedIndex 0 and side 1 this goes to 1 and 0, and
    // a second click goes back. Both styles stay in working, so switching discards nothing already
    // stored.
    editedIndex = 1 - editedIndex;
    side = 1 - editedIndex;
    Load();
}

void C_StylesDlg::OnEditList() {
    const int kind = Edited().kind;
    if (kind == kFillColor)
        return;
    if (kind == kFillPattern) {
        C_LibraryManagerDlg manager(this);
        // The manager opens on the style's pattern, but its final selection is not read back:
        // managing the library does not choose another pattern for the style.
        manager.SetMode(FALSE, Edited().patternIndex);
        manager.DoModal();
        UpdateTitle();
        return;
    }
    // The gradient editor needs its host; without one the button does nothing for gradient kinds.
    if (!gradientHost)
        return;
    C_GradientEditorDlg editor(gradientHost, this);
    editor.styleSide = side;
    editor.initialSelection = Edited().gradientIndex;
    // The editor is not given the working copies, so the gradient references are taken again from
    // the caller's styles after OK.
    if (editor.DoModal() == IDOK)
        RestoreStyles();
}

void C_StylesDlg::OnEditTextures() {
    C_LibraryManagerDlg manager(this);
    manager.SetMode(TRUE, Edited().textureIndex);
    manager.DoModal();
    UpdateTitle();
}

void C_StylesDlg::RestoreStyles() {
    // Only the references: a kind or geometry picked here before the editor
    // opened stays until OK or Cancel.
    if (callerPair) {
        working[0].gradientIndex = callerPair[0].gradientIndex;
        working[1].gradientIndex = callerPair[1].gradientIndex;
    }
    // A full load, since the gradient list may have changed along with the references.
    Load();
}

void C_StylesDlg::OnPatternsChanged(int mode, int index) {
    C_ControlServices* services = GetControlServices();
    C_ImageLibrary* library = services ? services->GetPatternLibrary() : nullptr;
    if (!library)
        return;
    // Runs whether or not the controls are bound, so the working copies keep pointing at the right
    // patterns. The caller's own pair is not touched here.
    library->UpdatePatternRefs(std::span<C_FillStyle, 2>(working), mode, index);
    if (!IsBound())
        return;
    // The previous value is restored, so a call arriving in the middle of another update does not
    // end that update's protection early.
    const bool wasUpdating = updating;
    updating = true;
    RefreshPreviews();
    UpdateTitle();
    updating = wasUpdating;
}

void C_StylesDlg::OnTexturesChanged(int mode, int index) {
    C_ControlServices* services = GetControlServices();
    C_ImageLibrary* library = services ? services->GetTextureLibrary() : nullptr;
    if (!library)
        return;
    library->UpdateTextureRefs(std::span<C_FillStyle, 2>(working), mode, index);
    if (!IsBound())
        return;
    const bool wasUpdating = updating;
    updating = true;
    RefreshPreviews();
    // The order matters: the references are already adjusted, so the list is counted first, then
    // the style's new index is selected, and the title reads that selection last. The flag stops
    // the selection from coming back through OnTextureChanged.
    textures->RefreshList();
    textures->SelectItem(Edited().textureIndex, false, false);
    UpdateTitle();
    updating = wasUpdating;
}

void C_StylesDlg::OnOK() {
    Store();  // a value typed but not yet left counts
    // Up to here the dialog's own edits are only in the working copies, so leaving by Cancel gives
    // the caller none of them. Both sides are copied, not just the one shown.
    if (callerPair) {
        callerPair[0] = working[0];
        callerPair[1] = working[1];
    }
    if (callerForeColor)
        *callerForeColor = foreColor;
    if (callerBackColor)
        *callerBackColor = backColor;
    EndDialog(IDOK);
}
