/*
 * Builds two dialogs in code and carries their values between caller, members and controls. The
 * setters fill members before the dialog runs, OnInitDialog shows them, and OnOK reads the
 * controls back before it ends the dialog. In the settings dialog two tables tie a control id to a
 * byte offset in PathSettingsOptions; that one offset finds both the value in a record and its
 * kind and range in PathSettingsGroup. The radio pair and check boxes travel through
 * DoDataExchange, while the numeric edits go in through PutEdits and come out in OnOK.
 */
#include "objects/ui/PathSettingsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "common/OptionGroupTables.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/NumericEdit.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/ColourControls.h"
#include "resources/ids/ObjectsControls.h"

namespace {

using PSO = PathSettingsOptions;

// Each control and the field of the path settings group it shows.
struct BoundControl {
    int controlId;
    // Serves two lookups: the key FieldAt searches the settings group with, and the distance At
    // adds to a record's address.
    std::size_t offset;
};
// The order counts: the constructor takes the edits by index, 0 for the selection tolerance up to
// 4 for the isolation threshold, to place them in the grid. A new row goes at the end or those
// indexes must move with it.
constexpr BoundControl kEdits[] = {
    {IDC_PATH_SELECTION_TOLERANCE, offsetof(PSO, selectionTolerance)},
    {IDC_PATH_FREEHAND_TOLERANCE, offsetof(PSO, freehandTolerance)},
    {IDC_MAGNETIC_SEARCH_RADIUS, offsetof(PSO, magRadius)},
    {IDC_MAGNETIC_CONTRAST, offsetof(PSO, magContrast)},
    {IDC_MAGNETIC_ISOLATION, offsetof(PSO, magIsolationThreshold)},
};
// These fields are read and written as 32-bit integers, so a row added here must name a field of
// that width.
constexpr BoundControl kChecks[] = {
    {IDC_MAGNETIC_SHOW_PREVIEW, offsetof(PSO, magPreview)},
    {IDC_MAGNETIC_SNAP, offsetof(PSO, magCentered)},
};

// Precondition: the offset belongs to a field the group lists. The assertion checks this in debug
// builds; Q_ASSERT compiles to nothing when QT_NO_DEBUG is defined.
const option_fields::Field& FieldAt(std::size_t offset) {
    const option_fields::Field* field = PathSettingsGroup().Find(offset);
    Q_ASSERT(field != nullptr);
    return *field;
}

template <typename T>
T& At(PSO& values, std::size_t offset) {
    // Nothing checks T against the field. Callers pick it from the field's kind: double for
    // Kind::Real, a 32-bit integer otherwise.
    return *reinterpret_cast<T*>(reinterpret_cast<BYTE*>(&values) + offset);
}
template <typename T>
const T& At(const PSO& values, std::size_t offset) {
    return *reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(&values) + offset);
}

// Each bound edit was made of its field's kind.
template <class Edit>
Edit* EditOf(const QWidget* dialog, int id) {
    // The downcast is unchecked, so Edit has to match the class the constructor chose for this id,
    // by the same test of the field's kind.
    return static_cast<Edit*>(FindDlgItem<QLineEdit>(dialog, id));
}

// The radio index of the prompt flag.
int PromptChoiceOf(int alwaysPrompt) {
    // Any nonzero flag counts as "always": 1 and 5 both give radio 0, and 0 gives radio 1.
    return alwaysPrompt ? 0 : 1;
}

template <class Control>
Control* AddControl(QWidget* dialog, int id) {
    // The dialog is the parent, so Qt deletes the control with it. The id set next is what later
    // lookups find the control by.
    auto* control = new Control(dialog);
    SetDlgCtrlID(control, id);
    return control;
}

template <class Control>
Control* AddControl(QWidget* dialog, int id, const char* text) {
    Control* control = AddControl<Control>(dialog, id);
    control->setText(QString::fromUtf8(text));
    return control;
}

QLabel* AddLabel(QWidget* dialog, const char* text, QWidget* buddy = nullptr) {
    auto* label = new QLabel(QString::fromUtf8(text), dialog);
    // With a buddy, the letter after "&" in the text becomes a shortcut that moves the focus to
    // the edit. Plain unit labels such as "(pixels)" pass none.
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

}  // namespace

C_PathSettingsDlg::C_PathSettingsDlg(QWidget* parent) : CDialog(IDD_PATH_SETTINGS, parent) {
    setWindowTitle(QStringLiteral("Path Settings"));
    // A default record has both of these on; they are cleared so that a dialog shown without
    // SetValues starts with empty check boxes.
    m_values.magPreview = 0;
    m_values.magCentered = 0;
    auto* alwaysPrompt =
        AddControl<QRadioButton>(this, IDC_PATH_ALWAYS_PROMPT, "&Always prompt for path fit tolerance");
    auto* promptOnCtrl = AddControl<QRadioButton>(
        this, IDC_PATH_PROMPT_ON_CTRL, "If Contro&l key is pressed prompt for tolerance, otherwise use:");
    // One choice of the two; none is chosen until the values are shown.
    auto* choice = new QButtonGroup(this);
    // The button ids are the values of m_promptChoice and the results of PromptChoiceOf;
    // OnDefaults finds its radio by them.
    choice->addButton(alwaysPrompt, 0);
    choice->addButton(promptOnCtrl, 1);

    // Each edit is of its field's kind: reals in float fields, ints in integer ones.
    QLineEdit* edits[std::size(kEdits)] = {};
    for (std::size_t i = 0; i < std::size(kEdits); ++i) {
        // The same test decides in PutEdits and OnOK which class to cast back to, so the three
        // places have to agree.
        const bool real = FieldAt(kEdits[i].offset).kind == option_fields::Kind::Real;
        edits[i] = real ? static_cast<QLineEdit*>(AddControl<C_FloatEdit>(this, kEdits[i].controlId))
                        : static_cast<QLineEdit*>(AddControl<C_IntEdit>(this, kEdits[i].controlId));
        edits[i]->setFixedWidth(70);
    }
    // Names for the rows of kEdits, in table order.
    QLineEdit* selectionTolerance = edits[0];
    QLineEdit* freehandTolerance = edits[1];
    QLineEdit* searchRadius = edits[2];
    QLineEdit* contrast = edits[3];
    QLineEdit* isolation = edits[4];
    auto* showPreview =
        AddControl<QCheckBox>(this, IDC_MAGNETIC_SHOW_PREVIEW, "&Show preview of Magnetic pen edge fitting");
    auto* snap = AddControl<QCheckBox>(this, IDC_MAGNETIC_SNAP,
                                       "Snap &Magnetic pen to edges closer to direction line");

    auto* grid = new QGridLayout;
    grid->addWidget(alwaysPrompt, 0, 0, 1, 3);
    // Spans two columns, leaving the third for the tolerance edit that completes the sentence
    // "otherwise use:".
    grid->addWidget(promptOnCtrl, 1, 0, 1, 2);
    grid->addWidget(selectionTolerance, 1, 2);
    grid->addWidget(AddLabel(this, "Free hand and Magnetic pen fit tolerance:", freehandTolerance), 2, 0);
    grid->addWidget(freehandTolerance, 2, 1);
    grid->addWidget(AddLabel(this, "(pixels)"), 2, 2);
    grid->addWidget(AddLabel(this, "Search &Radius for Magnetic pen:", searchRadius), 3, 0);
    grid->addWidget(searchRadius, 3, 1);
    grid->addWidget(AddLabel(this, "(pixels)"), 3, 2);
    grid->addWidget(AddLabel(this, "Magnetic pen &Contrast threshold:", contrast), 4, 0);
    grid->addWidget(contrast, 4, 1);
    grid->addWidget(AddLabel(this, "(%)"), 4, 2);
    grid->addWidget(AddLabel(this, "Magnetic pen pixel &Isolation threshold:", isolation), 5, 0);
    grid->addWidget(isolation, 5, 1);
    grid->addWidget(AddLabel(this, "(pixels)"), 5, 2);
    grid->addWidget(showPreview, 6, 0, 1, 3);
    grid->addWidget(snap, 7, 0, 1, 3);

    QDialogButtonBox* buttons = AddOkCancelHelpButtons(this, Qt::Vertical, [this] { OnHelp(); });
    auto* defaults = AddControl<QPushButton>(this, IDC_DEFAULTS, "Defaults");
    // An auto-default button becomes the dialog's default while it has the focus, and Enter would
    // then reset the controls instead of pressing OK.
    defaults->setAutoDefault(false);
    // The reset role neither accepts nor rejects, so the dialog stays open; the click is handled
    // by the connection below.
    buttons->addButton(defaults, QDialogButtonBox::ResetRole);
    QObject::connect(defaults, &QPushButton::clicked, this, [this] { OnDefaults(); });

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

// Fills the members and touches no control, so it has to run before the dialog opens. Numbers are
// stored as given; the ranges come into play with the edits.
void C_PathSettingsDlg::SetValues(BOOL alwaysPrompt, double selectionTolerance, double freehandTolerance,
                                  int searchRadius, int contrast, int showPreview, int snap,
                                  double isolation) {
    m_promptChoice = PromptChoiceOf(alwaysPrompt);
    m_values.selectionTolerance = selectionTolerance;
    m_values.freehandTolerance = freehandTolerance;
    m_values.magRadius = searchRadius;
    m_values.magContrast = contrast;
    m_values.magPreview = showPreview;
    m_values.magCentered = snap;
    m_values.magIsolationThreshold = isolation;
}

// Reads the members, not the controls: while the dialog is open it does not see what has been
// typed, and after Cancel it returns what SetValues stored.
void C_PathSettingsDlg::GetValues(BOOL* alwaysPrompt, double* selectionTolerance, double* freehandTolerance,
                                  int* searchRadius, int* contrast, int* showPreview, int* snap,
                                  double* isolation) const {
    *alwaysPrompt = m_promptChoice == 0 ? TRUE : FALSE;
    *selectionTolerance = m_values.selectionTolerance;
    *freehandTolerance = m_values.freehandTolerance;
    *searchRadius = m_values.magRadius;
    *contrast = m_values.magContrast;
    *showPreview = m_values.magPreview;
    *snap = m_values.magCentered;
    *isolation = m_values.magIsolationThreshold;
}

// Used on opening with the stored values and by "Defaults" with a fresh record. The range is set
// before the value on both paths.
void C_PathSettingsDlg::PutEdits(const PathSettingsOptions& values) {
    for (const BoundControl& bound : kEdits) {
        const option_fields::Field& field = FieldAt(bound.offset);
        if (field.kind == option_fields::Kind::Real) {
            auto* edit = EditOf<C_FloatEdit>(this, bound.controlId);
            edit->SetRange(field.lo, field.hi);
            edit->SetValue(At<double>(values, bound.offset));
        } else {
            auto* edit = EditOf<C_IntEdit>(this, bound.controlId);
            // The table's limits are converted to int for this kind of edit, which drops any
            // fraction.
            edit->SetRange(static_cast<int>(field.lo), static_cast<int>(field.hi));
            SetWindowInt(edit, At<std::int32_t>(values, bound.offset));
        }
    }
}

// Any nonzero value checks the box, but saving writes 1: a 2 handed to SetValues comes back as 1
// after OK.
void C_PathSettingsDlg::PutChecks(const PathSettingsOptions& values) {
    for (const BoundControl& bound : kChecks)
        GetDlgItem<QCheckBox>(bound.controlId)->setChecked(At<std::int32_t>(values, bound.offset) != 0);
}

// With save set, moves the radio pair and check boxes into the members, otherwise the other way.
// The numeric edits are outside it, so a caller that needs them has to read them separately, as
// OnOK does.
bool C_PathSettingsDlg::DoDataExchange(bool save) {
    auto* alwaysPrompt = GetDlgItem<QRadioButton>(IDC_PATH_ALWAYS_PROMPT);
    auto* promptOnCtrl = GetDlgItem<QRadioButton>(IDC_PATH_PROMPT_ON_CTRL);
    if (save) {
        // With neither radio checked the index stays -1, the same state the load branch shows by
        // clearing both.
        m_promptChoice = alwaysPrompt->isChecked() ? 0 : (promptOnCtrl->isChecked() ? 1 : -1);
        for (const BoundControl& bound : kChecks)
            At<std::int32_t>(m_values, bound.offset) =
                GetDlgItem<QCheckBox>(bound.controlId)->isChecked() ? 1 : 0;
    } else {
        // An exclusive group refuses to clear its checked button.
        QButtonGroup* choice = alwaysPrompt->group();
        choice->setExclusive(false);
        alwaysPrompt->setChecked(m_promptChoice == 0);
        promptOnCtrl->setChecked(m_promptChoice == 1);
        // Exclusive again before the user can click; otherwise both radios could be checked at
        // once.
        choice->setExclusive(true);
        PutChecks(m_values);
    }
    return true;
}

bool C_PathSettingsDlg::OnInitDialog() {
    PutEdits(m_values);
    return CDialog::OnInitDialog();
}

void C_PathSettingsDlg::OnDefaults() {
    // The controls only: Cancel still keeps the values.
    const PathSettingsOptions defaults;
    // The default flag is zero, so PromptChoiceOf gives 1 and the Ctrl radio is checked; the
    // exclusive group then clears the other one by itself.
    GetDlgItem<QRadioButton>(IDC_PATH_ALWAYS_PROMPT)
        ->group()
        ->button(PromptChoiceOf(defaults.alwaysPrompt))
        ->setChecked(true);
    PutEdits(defaults);
    PutChecks(defaults);
}

// A failed exchange returns early and leaves the dialog open. The edits are read after it, and
// EndDialog comes last so the members are complete when the caller gets IDOK.
void C_PathSettingsDlg::OnOK() {
    if (!UpdateData(true))
        return;
    for (const BoundControl& bound : kEdits) {
        if (FieldAt(bound.offset).kind == option_fields::Kind::Real) {
            At<double>(m_values, bound.offset) = EditOf<C_FloatEdit>(this, bound.controlId)->GetValue();
        } else {
            // The edit holds its number to its range, whether or not the focus left it.
            auto* edit = EditOf<C_IntEdit>(this, bound.controlId);
            // Has to come before GetWindowInt, which would otherwise read a number not yet brought
            // into range.
            edit->Validate();
            At<std::int32_t>(m_values, bound.offset) = GetWindowInt(edit);
        }
    }
    EndDialog(IDOK);
}

void C_PathSettingsDlg::OnHelp() {
    // The dialog's resource id doubles as its help context.
    ShowHelpContext(IDD_PATH_SETTINGS);
}

C_PathToleranceDlg::C_PathToleranceDlg(QWidget* parent) : CDialog(IDD_PATH_TOLERANCE, parent) {
    setWindowTitle(QStringLiteral("Create Path Tolerance"));
    // Kept as a member, so this dialog needs no lookup by id; the dialog still owns the edit as
    // its parent.
    m_toleranceEdit = AddControl<C_FloatEdit>(this, IDC_PATH_TOLERANCE);
    m_toleranceEdit->setFixedWidth(70);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddLabel(this, "Select a tolerance value from 0.5 to 10 pixels.", m_toleranceEdit));
    layout->addWidget(m_toleranceEdit, 0, Qt::AlignLeft);
    layout->addWidget(
        AddLabel(this, "Higher tolerance values produce fewer anchor points\nand smoother path outlines."));
    // The base wires OK and Cancel by their ids.
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(ok, IDC_OK);
    SetDlgCtrlID(cancel, IDC_CANCEL);
    // Enter presses OK, so a typed tolerance can be confirmed from the keyboard.
    ok->setDefault(true);
    layout->addWidget(buttons);
}

// Takes effect when OnInitDialog copies it to the edit, so it belongs before the dialog is run.
void C_PathToleranceDlg::SetTolerance(double tolerance) {
    m_tolerance = tolerance;
}

double C_PathToleranceDlg::GetTolerance() const {
    return m_tolerance;
}

bool C_PathToleranceDlg::OnInitDialog() {
    // The range of the stored path-from-selection tolerance.
    const option_fields::Field& field = FieldAt(offsetof(PSO, selectionTolerance));
    // Taken from the settings table, so this edit and the one in the settings dialog accept the
    // same range.
    m_toleranceEdit->SetRange(field.lo, field.hi);
    m_toleranceEdit->SetValue(m_tolerance);
    return CDialog::OnInitDialog();
}

void C_PathToleranceDlg::OnOK() {
    // The one place the edit is read back; Cancel therefore leaves the tolerance from SetTolerance
    // in GetTolerance.
    m_tolerance = m_toleranceEdit->GetValue();
    EndDialog(IDOK);
}
