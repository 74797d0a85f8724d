/*
 * Builds the General page and carries values both ways between its controls and the sheet. Refresh
 * fills the controls from the sheet's working object, its settings copies and the edited object;
 * the change handlers write the user's input back and mark the page modified, except for the name,
 * which goes straight to the edited object. A new position stays in m_left and m_top for the sheet
 * to fetch. m_bRefreshing tells the text handlers whether the page or the user changed an edit.
 * OnApply and OnOK hand the collected changes to the sheet's Apply.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <iterator>
#include <string>

#include "common/Numbers.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "objects/ObjectAppearance.h"
#include "objects/VectorObject.h"
#include "objects/ui/ObjPages1.h"
#include "objects/ui/ObjProperties.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/ObjectsControls.h"

namespace obj_general_page {

// The blend list: the modes objects offer, in list order (11 and 12 are not).
struct BlendEntry {
    UINT textId;
    int value;
};
// The combo box is filled in this order, so a row number is also an index into this table. Row and
// value differ after Lighten: Difference is row 11 with the value 13. OnBlendChosen maps row to
// value and Refresh maps back.
constexpr BlendEntry kBlendEntries[] = {
    {IDS_BLEND_NORMAL, 0},     {IDS_BLEND_DISSOLVE, 1},    {IDS_BLEND_MULTIPLY, 2},
    {IDS_BLEND_SCREEN, 3},     {IDS_BLEND_OVERLAY, 4},     {IDS_BLEND_SOFT_LIGHT, 5},
    {IDS_BLEND_HARD_LIGHT, 6}, {IDS_BLEND_COLOR_DODGE, 7}, {IDS_BLEND_COLOR_BURN, 8},
    {IDS_BLEND_DARKEN, 9},     {IDS_BLEND_LIGHTEN, 10},    {IDS_BLEND_DIFFERENCE, 13},
    {IDS_BLEND_EXCLUSION, 14},
};

// Counted in the edit's UTF-16 units, while the name is handed on as UTF-8: 40 letters of two
// bytes each make 80 bytes.
constexpr int kNameLimit = 40;
// Bounds what the user can enter, in both directions from zero. A position read from the object is
// stored without this limit.
constexpr int kPositionLimit = 32000;

// The controls the hover page leaves to the normal one.
constexpr int kNormalOnly[] = {
    IDC_OBJGEN_NAME,           IDC_OBJGEN_STROKE,    IDC_OBJGEN_FILL,       IDC_OBJGEN_STROKE_AND_FILL,
    IDC_OBJGEN_INVERT_CONTOUR, IDC_OBJGEN_VISIBLE,   IDC_OBJGEN_FILL_FIRST, IDC_OBJGEN_HOVER,
    IDC_OBJGEN_LEFT,           IDC_OBJGEN_LEFT_SPIN, IDC_OBJGEN_TOP,        IDC_OBJGEN_TOP_SPIN,
};

// The label sits 6 below the given y, so a row can pass its own y. With a buddy, the letter after
// & in the text moves the focus to that control; Width and Height pass null and have no such
// letter.
QLabel* AddLabel(QWidget* page, const char* text, int x, int y, QWidget* buddy) {
    auto* label = new QLabel(QString::fromUtf8(text), page);
    label->setGeometry(x, y + 6, 120, 18);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// The page becomes the parent and so owns the control. The id is what FindDlgItem needs later to
// reach it. A control type without setText, such as the combo box, still compiles because the text
// step drops out for it.
template <class Control>
Control* AddControl(QWidget* page, int id, const char* text, int x, int y, int width, int height) {
    auto* control = new Control(page);
    SetDlgCtrlID(control, id);
    if constexpr (requires { control->setText(QString()); }) {
        if (text)
            control->setText(QString::fromUtf8(text));
    }
    control->setGeometry(x, y, width, height);
    return control;
}

// The percent an edit shows, held to the range the edit has.
int PercentIn(const C_IntEdit* edit) {
    // With the opacity range of 1 to 100, a typed 0 counts as 1 and 250 as 100.
    return std::clamp(GetWindowInt(edit), edit->GetMinimum(), edit->GetMaximum());
}

}  // namespace obj_general_page

// No sheet is known yet, so only the controls are made here and the values come with the first
// Refresh. The handlers connected below have to cope with a null m_pSheet.
C_ObjGeneral::C_ObjGeneral() : C_ObjPage(IDD_OBJ_GENERAL, std::string("General")) {
    setFixedSize(460, 330);

    m_name = obj_general_page::AddControl<QLineEdit>(this, IDC_OBJGEN_NAME, nullptr, 130, 10, 310, 24);
    obj_general_page::AddLabel(this, "&Name:", 10, 10, m_name);
    connect(m_name, &QLineEdit::textChanged, this, [this] { OnNameChanged(); });

    // The row order fixes the meaning of m_opacity: index 0 the object, 1 the outline, 2 the
    // interior. Refresh and OnOpacityChanged rely on it.
    const struct {
        const char* label;
        int editId;
        int spinId;
    } opacityRows[] = {
        {"Opacit&y:", IDC_OBJGEN_OPACITY, IDC_OBJGEN_OPACITY_SPIN},
        {"&Outline opacity:", IDC_OBJGEN_OUTLINE_OPACITY, IDC_OBJGEN_OUTLINE_OPACITY_SPIN},
        {"&Interior opacity:", IDC_OBJGEN_INTERIOR_OPACITY, IDC_OBJGEN_INTERIOR_OPACITY_SPIN},
    };
    // The rows land at 44, 78 and 112, which leaves y at 146 for the blend combo.
    int y = 44;
    for (std::size_t i = 0; i < std::size(opacityRows); ++i) {
        const SpinEditField field = AddSpinEdit(this, opacityRows[i].editId, opacityRows[i].spinId);
        field.box->move(130, y);
        field.edit->SetRange(1, 100);
        field.spin->SetRange(1, 100, true);
        obj_general_page::AddLabel(this, opacityRows[i].label, 10, y, field.edit);
        // Typing and spin steps both change the text.
        connect(field.edit, &QLineEdit::textChanged, this, [this] { OnOpacityChanged(); });
        m_opacity[i] = field.edit;
        y += 34;
    }

    m_blend = obj_general_page::AddControl<QComboBox>(this, IDC_OBJGEN_BLEND, nullptr, 130, y, 150, 24);
    obj_general_page::AddLabel(this, "&Blend mode:", 10, y - 4, m_blend);
    for (const obj_general_page::BlendEntry& entry : obj_general_page::kBlendEntries)
        m_blend->addItem(QString::fromStdString(LoadStr(entry.textId)), entry.value);
    // activated comes only from a choice by the user, not from setCurrentIndex, so OnBlendChosen
    // needs no test of m_bRefreshing.
    connect(m_blend, &QComboBox::activated, this, [this](int index) { OnBlendChosen(index); });

    const struct {
        int id;
        const char* text;
    } modes[] = {
        {IDC_OBJGEN_STROKE, "&Stroke outline"},
        {IDC_OBJGEN_FILL, "&Fill interior"},
        {IDC_OBJGEN_STROKE_AND_FILL, "Stroke &and fill"},
    };
    auto* modeGroup = new QButtonGroup(this);
    for (int mode = 0; mode < 3; ++mode) {
        m_paintMode[mode] = obj_general_page::AddControl<QRadioButton>(this, modes[mode].id, modes[mode].text,
                                                                       300, 44 + 26 * mode, 150, 22);
        modeGroup->addButton(m_paintMode[mode], mode);
        // clicked is not sent by setChecked, so Refresh can set the buttons without a write back.
        // The same holds for the check boxes below.
        connect(m_paintMode[mode], &QRadioButton::clicked, this, [this, mode] { OnPaintMode(mode); });
    }

    const struct {
        int id;
        const char* text;
        QCheckBox* C_ObjGeneral::*member;
    } checks[] = {
        {IDC_OBJGEN_INVERT_CONTOUR, "Inverted &contour", &C_ObjGeneral::m_invertContour},
        {IDC_OBJGEN_VISIBLE, "&Visible", &C_ObjGeneral::m_visible},
        {IDC_OBJGEN_FILL_FIRST, "Fill fi&rst", &C_ObjGeneral::m_fillFirst},
        {IDC_OBJGEN_HOVER, "&Hover", &C_ObjGeneral::m_hover},
    };
    y = 200;
    for (const auto& check : checks) {
        QCheckBox* box = obj_general_page::AddControl<QCheckBox>(this, check.id, check.text, 10, y, 160, 22);
        this->*check.member = box;
        // Copied out because the lambda outlives both the loop variable and the local array.
        const int id = check.id;
        connect(box, &QCheckBox::clicked, this, [this, id](bool on) { OnCheck(id, on); });
        y += 26;
    }

    const struct {
        const char* label;
        int editId;
        int spinId;
        C_IntEdit* C_ObjGeneral::*member;
    } positionRows[] = {
        {"Left:", IDC_OBJGEN_LEFT, IDC_OBJGEN_LEFT_SPIN, &C_ObjGeneral::m_leftEdit},
        {"Top:", IDC_OBJGEN_TOP, IDC_OBJGEN_TOP_SPIN, &C_ObjGeneral::m_topEdit},
    };
    // The second column starts level with the check boxes: Left at 200, Top at 234, then Width at
    // 270 and Height at 304, whose lower edge of 328 just fits the page height of 330.
    y = 200;
    for (const auto& row : positionRows) {
        const SpinEditField field = AddSpinEdit(this, row.editId, row.spinId);
        field.box->move(250, y);
        field.edit->SetRange(-obj_general_page::kPositionLimit, obj_general_page::kPositionLimit);
        field.spin->SetRange(-obj_general_page::kPositionLimit, obj_general_page::kPositionLimit, true);
        obj_general_page::AddLabel(this, row.label, 190, y, field.edit);
        connect(field.edit, &QLineEdit::textChanged, this, [this] { OnPositionChanged(); });
        this->*row.member = field.edit;
        y += 34;
    }
    m_width = obj_general_page::AddControl<QLineEdit>(this, IDC_OBJGEN_WIDTH, nullptr, 250, y + 2, 90, 24);
    obj_general_page::AddLabel(this, "Width:", 190, y, nullptr);
    m_height = obj_general_page::AddControl<QLineEdit>(this, IDC_OBJGEN_HEIGHT, nullptr, 250, y + 36, 90, 24);
    obj_general_page::AddLabel(this, "Height:", 190, y + 34, nullptr);
    for (QLineEdit* edit : {m_width, m_height})
        edit->setReadOnly(true);
}

C_ObjGeneral::~C_ObjGeneral() = default;

BOOL C_ObjGeneral::OnSetActive() {
    const BOOL active = CPropertyPage::OnSetActive();
    Refresh();
    if (m_pSheet)
        m_pSheet->OnPageActivated(this);
    return active;
}

BOOL C_ObjGeneral::OnApply() {
    if (m_pSheet) {
        m_pSheet->Apply();
        // Cleared before OnOK, which would otherwise find the changes still pending and apply them
        // a second time.
        m_pSheet->SetPendingChanges(FALSE);
    }
    OnOK();
    return TRUE;
}

void C_ObjGeneral::OnOK() {
    if (m_pSheet && m_pSheet->HasPendingChanges())
        m_pSheet->Apply();
    CPropertyPage::OnOK();
}

// Needs the sheet and all four of its objects; if one is missing the controls keep what they show.
void C_ObjGeneral::Refresh() {
    if (!m_pSheet)
        return;
    C_VectorObject* working = m_pSheet->GetWorkingObject();
    C_VectorObject* edited = m_pSheet->GetEditedObject();
    C_ObjStrokeSettings* stroke = m_pSheet->GetStrokeCopy();
    C_ObjFillSettings* fill = m_pSheet->GetFillCopy();
    if (!working || !edited || !stroke || !fill)
        return;
    const BOOL hover = m_nState != 0 ? TRUE : FALSE;
    const bool single = m_pSheet->IsSingleObject();
    m_bRefreshing = true;

    m_name->setEnabled(single);
    // Read before any edit is filled. With several objects, each text change below makes
    // OnOpacityChanged write all three values, some from edits not yet refilled; the last such
    // write finds all three edits right.
    const int opacities[3] = {working->GetOpacity(hover), hover ? stroke->hoverOpacity : stroke->opacity,
                              hover ? fill->hoverOpacity : fill->opacity};
    if (m_nState == 0)
        m_pSheet->RenameHoverTabs();
    if (single) {
        // The limit comes before the text, so a longer name is shown cut to 40. The object keeps
        // its full name until the user edits the field.
        m_name->setMaxLength(obj_general_page::kNameLimit);
        m_name->setText(QString::fromUtf8(edited->GetName()));
    } else {
        // OK gives the shown values to every selected object, touched or not.
        SetModified(TRUE);
    }
    RefreshPositionSize();

    m_invertContour->setChecked(working->IsContourInverted() != 0);
    m_visible->setChecked(working->IsVisible() != 0);
    m_fillFirst->setChecked(fill->fillFirst != 0);
    m_hover->setChecked(working->IsHoverEnabled() != 0);
    // The sheet decides whether the box is shown at all, the working object whether it is ticked.
    m_hover->setVisible(m_pSheet->IsHoverEnabled());
    for (int i = 0; i < 3; ++i)
        SetWindowInt(m_opacity[i], ByteToPercent(opacities[i]));
    const int mode = working->GetPaintMode();
    // In an exclusive group, unchecking the checked button has no effect; it goes off when another
    // is checked. A mode outside 0 to 2 therefore leaves the earlier choice standing.
    for (int i = 0; i < 3; ++i)
        m_paintMode[i]->setChecked(i == mode);
    const int blend = working->GetBlendValue(hover);
    const auto match =
        std::find_if(std::begin(obj_general_page::kBlendEntries), std::end(obj_general_page::kBlendEntries),
                     [blend](const obj_general_page::BlendEntry& entry) { return entry.value == blend; });
    // A value missing from the list, such as 11, shows row 0, but the working object keeps its own
    // value until the user picks a row.
    m_blend->setCurrentIndex(
        match == std::end(obj_general_page::kBlendEntries)
            ? 0
            : static_cast<int>(std::distance(std::begin(obj_general_page::kBlendEntries), match)));
    // Comes after the name field was enabled for a single object, so that the hover page turns it
    // off again.
    if (m_nState != 0) {
        for (int id : obj_general_page::kNormalOnly)
            if (QWidget* control = FindDlgItem(this, id))
                control->setEnabled(false);
    }
    m_bRefreshing = false;
}

void C_ObjGeneral::RefreshPositionSize() {
    if (!m_pSheet || !m_pSheet->GetEditedObject())
        return;
    const C_VectorObject* edited = m_pSheet->GetEditedObject();
    POINT position{0, 0};
    edited->GetPosition(&position);
    const RECT bounds = edited->GetBounds();
    // This can run inside Refresh or on its own, so the earlier flag is put back at the end;
    // clearing it outright would let the rest of a Refresh count as user edits.
    const bool wasRefreshing = m_bRefreshing;
    m_bRefreshing = true;
    // The page's position is where the object is: an apply for any other
    // change leaves it in place, whatever the edits can show.
    m_left = position.x;
    m_top = position.y;
    SetWindowInt(m_leftEdit, m_left);
    SetWindowInt(m_topEdit, m_top);
    // The size is the difference of the edges: left 10 and right 110 show 100. It is display only,
    // as the edits are read-only and have no handler.
    SetWindowInt(m_width, bounds.right - bounds.left);
    SetWindowInt(m_height, bounds.bottom - bounds.top);
    m_bRefreshing = wasRefreshing;
}

void C_ObjGeneral::OnOpacityChanged() {
    if (!m_pSheet)
        return;
    // A single object keeps its opacities until the user edits one: the
    // percent round trip of a refresh would move them (1 comes back as 3).
    // Several objects take the shown values on OK, so they are written then too.
    if (m_bRefreshing && m_pSheet->IsSingleObject())
        return;
    C_VectorObject* working = m_pSheet->GetWorkingObject();
    C_ObjStrokeSettings* stroke = m_pSheet->GetStrokeCopy();
    C_ObjFillSettings* fill = m_pSheet->GetFillCopy();
    if (!working || !stroke || !fill)
        return;
    const BOOL hover = m_nState != 0 ? TRUE : FALSE;
    // One edit writes all three values, each converted from its shown percent, into the normal or
    // hover fields according to the page's state.
    working->SetOpacity(PercentToByte(obj_general_page::PercentIn(m_opacity[0])), hover);
    (hover ? stroke->hoverOpacity : stroke->opacity) =
        PercentToByte(obj_general_page::PercentIn(m_opacity[1]));
    (hover ? fill->hoverOpacity : fill->opacity) = PercentToByte(obj_general_page::PercentIn(m_opacity[2]));
    SetModified(TRUE);
}

void C_ObjGeneral::OnNameChanged() {
    if (m_bRefreshing || !m_pSheet || !m_pSheet->GetEditedObject())
        return;
    // Trimmed for the object only; the edit keeps its spaces, so a space typed between two words
    // is not lost while typing.
    const std::string name = m_name->text().trimmed().toStdString();
    m_pSheet->GetEditedObject()->SetName(name.c_str());
}

void C_ObjGeneral::OnBlendChosen(int index) {
    if (!m_pSheet || !m_pSheet->GetWorkingObject() || index < 0 ||
        index >= static_cast<int>(std::size(obj_general_page::kBlendEntries)))
        return;
    m_pSheet->GetWorkingObject()->SetBlendValue(obj_general_page::kBlendEntries[index].value,
                                                m_nState != 0 ? TRUE : FALSE);
    SetModified(TRUE);
}

// Takes no hover argument, unlike opacity and blend mode: the working object has one paint mode,
// and the hover page disables these buttons.
void C_ObjGeneral::OnPaintMode(int mode) {
    if (!m_pSheet || !m_pSheet->GetWorkingObject())
        return;
    m_pSheet->GetWorkingObject()->SetPaintMode(mode);
    SetModified(TRUE);
}

// Fill first belongs to the interior settings copy, the other three flags to the working object.
// An unknown id returns before the page is marked modified.
void C_ObjGeneral::OnCheck(int id, bool checked) {
    if (!m_pSheet)
        return;
    C_VectorObject* working = m_pSheet->GetWorkingObject();
    C_ObjFillSettings* fill = m_pSheet->GetFillCopy();
    if (!working || !fill)
        return;
    const BOOL on = checked ? TRUE : FALSE;
    switch (id) {
        case IDC_OBJGEN_INVERT_CONTOUR:
            working->SetInvertContour(on);
            break;
        case IDC_OBJGEN_VISIBLE:
            working->SetVisible(on);
            break;
        case IDC_OBJGEN_FILL_FIRST:
            fill->fillFirst = on;
            break;
        case IDC_OBJGEN_HOVER:
            working->SetHoverEnabled(on);
            break;
        default:
            return;
    }
    SetModified(TRUE);
}

void C_ObjGeneral::OnPositionChanged() {
    if (m_bRefreshing)
        return;
    // Both coordinates are read again, whichever edit changed, and held to the limit: a typed
    // 40000 becomes 32000.
    m_left = std::clamp(GetWindowInt(m_leftEdit), -obj_general_page::kPositionLimit,
                        obj_general_page::kPositionLimit);
    m_top = std::clamp(GetWindowInt(m_topEdit), -obj_general_page::kPositionLimit,
                       obj_general_page::kPositionLimit);
    SetModified(TRUE);
}
