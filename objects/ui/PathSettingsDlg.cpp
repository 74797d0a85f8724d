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

#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "common/ui/NumericEdit.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/ColourControls.h"
#include "resources/ids/ObjectsControls.h"

namespace {

constexpr double kMinTolerance = 0.5;
constexpr double kMaxTolerance = 10.0;
constexpr int kMinSearchRadius = 1;
constexpr int kMaxSearchRadius = 40;
constexpr int kMinContrast = 1;
constexpr int kMaxContrast = 100;
constexpr double kMinIsolation = 0.0;
constexpr double kMaxIsolation = 10.0;

constexpr int kDefaultPromptChoice = 1;
constexpr double kDefaultTolerance = 2.0;
constexpr int kDefaultSearchRadius = 10;
constexpr int kDefaultContrast = 25;
constexpr double kDefaultIsolation = 3.0;

template <class Control>
Control* AddControl(QWidget* dialog, int id) {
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
    if (buddy != nullptr)
        label->setBuddy(buddy);
    return label;
}

}  // namespace

C_PathSettingsDlg::C_PathSettingsDlg(QWidget* parent) : CDialog(IDD_PATH_SETTINGS, parent) {
    setWindowTitle(QStringLiteral("Path Settings"));
    auto* alwaysPrompt =
        AddControl<QRadioButton>(this, IDC_PATH_ALWAYS_PROMPT, "&Always prompt for path fit tolerance");
    auto* promptOnCtrl = AddControl<QRadioButton>(
        this, IDC_PATH_PROMPT_ON_CTRL, "If Contro&l key is pressed prompt for tolerance, otherwise use:");
    // One choice of the two; none is chosen until the values are shown.
    auto* choice = new QButtonGroup(this);
    choice->addButton(alwaysPrompt, 0);
    choice->addButton(promptOnCtrl, 1);

    m_selectionToleranceEdit = AddControl<C_FloatEdit>(this, IDC_PATH_SELECTION_TOLERANCE);
    m_freehandToleranceEdit = AddControl<C_FloatEdit>(this, IDC_PATH_FREEHAND_TOLERANCE);
    m_searchRadiusEdit = AddControl<C_IntEdit>(this, IDC_MAGNETIC_SEARCH_RADIUS);
    m_contrastEdit = AddControl<C_IntEdit>(this, IDC_MAGNETIC_CONTRAST);
    m_isolationEdit = AddControl<C_FloatEdit>(this, IDC_MAGNETIC_ISOLATION);
    auto* showPreview =
        AddControl<QCheckBox>(this, IDC_MAGNETIC_SHOW_PREVIEW, "&Show preview of Magnetic pen edge fitting");
    auto* snap = AddControl<QCheckBox>(this, IDC_MAGNETIC_SNAP,
                                       "Snap &Magnetic pen to edges closer to direction line");
    for (QLineEdit* edit :
         {static_cast<QLineEdit*>(m_selectionToleranceEdit), static_cast<QLineEdit*>(m_freehandToleranceEdit),
          static_cast<QLineEdit*>(m_searchRadiusEdit), static_cast<QLineEdit*>(m_contrastEdit),
          static_cast<QLineEdit*>(m_isolationEdit)})
        edit->setFixedWidth(70);

    auto* grid = new QGridLayout;
    grid->addWidget(alwaysPrompt, 0, 0, 1, 3);
    grid->addWidget(promptOnCtrl, 1, 0, 1, 2);
    grid->addWidget(m_selectionToleranceEdit, 1, 2);
    grid->addWidget(AddLabel(this, "Free hand and Magnetic pen fit tolerance:", m_freehandToleranceEdit), 2,
                    0);
    grid->addWidget(m_freehandToleranceEdit, 2, 1);
    grid->addWidget(AddLabel(this, "(pixels)"), 2, 2);
    grid->addWidget(AddLabel(this, "Search &Radius for Magnetic pen:", m_searchRadiusEdit), 3, 0);
    grid->addWidget(m_searchRadiusEdit, 3, 1);
    grid->addWidget(AddLabel(this, "(pixels)"), 3, 2);
    grid->addWidget(AddLabel(this, "Magnetic pen &Contrast threshold:", m_contrastEdit), 4, 0);
    grid->addWidget(m_contrastEdit, 4, 1);
    grid->addWidget(AddLabel(this, "(%)"), 4, 2);
    grid->addWidget(AddLabel(this, "Magnetic pen pixel &Isolation threshold:", m_isolationEdit), 5, 0);
    grid->addWidget(m_isolationEdit, 5, 1);
    grid->addWidget(AddLabel(this, "(pixels)"), 5, 2);
    grid->addWidget(showPreview, 6, 0, 1, 3);
    grid->addWidget(snap, 7, 0, 1, 3);

    QDialogButtonBox* buttons = AddOkCancelHelpButtons(this, Qt::Vertical, [this] { OnHelp(); });
    auto* defaults = AddControl<QPushButton>(this, IDC_DEFAULTS, "Defaults");
    defaults->setAutoDefault(false);
    buttons->addButton(defaults, QDialogButtonBox::ResetRole);
    QObject::connect(defaults, &QPushButton::clicked, this, [this] { OnDefaults(); });

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

void C_PathSettingsDlg::SetValues(BOOL alwaysPrompt, double selectionTolerance, double freehandTolerance,
                                  int searchRadius, int contrast, int showPreview, int snap,
                                  double isolation) {
    m_promptChoice = alwaysPrompt ? 0 : 1;
    m_selectionTolerance = selectionTolerance;
    m_freehandTolerance = freehandTolerance;
    m_searchRadius = searchRadius;
    m_contrast = contrast;
    m_showPreview = showPreview;
    m_snap = snap;
    m_isolation = isolation;
}

void C_PathSettingsDlg::GetValues(BOOL* alwaysPrompt, double* selectionTolerance, double* freehandTolerance,
                                  int* searchRadius, int* contrast, int* showPreview, int* snap,
                                  double* isolation) const {
    *alwaysPrompt = m_promptChoice == 0 ? TRUE : FALSE;
    *selectionTolerance = m_selectionTolerance;
    *freehandTolerance = m_freehandTolerance;
    *searchRadius = m_searchRadius;
    *contrast = m_contrast;
    *showPreview = m_showPreview;
    *snap = m_snap;
    *isolation = m_isolation;
}

bool C_PathSettingsDlg::DoDataExchange(bool save) {
    auto* alwaysPrompt = GetDlgItem<QRadioButton>(IDC_PATH_ALWAYS_PROMPT);
    auto* promptOnCtrl = GetDlgItem<QRadioButton>(IDC_PATH_PROMPT_ON_CTRL);
    auto* showPreview = GetDlgItem<QCheckBox>(IDC_MAGNETIC_SHOW_PREVIEW);
    auto* snap = GetDlgItem<QCheckBox>(IDC_MAGNETIC_SNAP);
    if (save) {
        m_promptChoice = alwaysPrompt->isChecked() ? 0 : (promptOnCtrl->isChecked() ? 1 : -1);
        m_showPreview = showPreview->isChecked() ? 1 : 0;
        m_snap = snap->isChecked() ? 1 : 0;
    } else {
        // An exclusive group refuses to clear its checked button.
        QButtonGroup* choice = alwaysPrompt->group();
        choice->setExclusive(false);
        alwaysPrompt->setChecked(m_promptChoice == 0);
        promptOnCtrl->setChecked(m_promptChoice == 1);
        choice->setExclusive(true);
        showPreview->setChecked(m_showPreview != 0);
        snap->setChecked(m_snap != 0);
    }
    return true;
}

bool C_PathSettingsDlg::OnInitDialog() {
    m_selectionToleranceEdit->SetRange(kMinTolerance, kMaxTolerance);
    m_freehandToleranceEdit->SetRange(kMinTolerance, kMaxTolerance);
    m_searchRadiusEdit->SetRange(kMinSearchRadius, kMaxSearchRadius);
    m_contrastEdit->SetRange(kMinContrast, kMaxContrast);
    m_isolationEdit->SetRange(kMinIsolation, kMaxIsolation);
    m_selectionToleranceEdit->SetValue(m_selectionTolerance);
    m_freehandToleranceEdit->SetValue(m_freehandTolerance);
    SetWindowInt(m_searchRadiusEdit, m_searchRadius);
    SetWindowInt(m_contrastEdit, m_contrast);
    m_isolationEdit->SetValue(m_isolation);
    return CDialog::OnInitDialog();
}

void C_PathSettingsDlg::OnDefaults() {
    // The controls only: Cancel still keeps the values.
    GetDlgItem<QRadioButton>(IDC_PATH_ALWAYS_PROMPT)->group()->button(kDefaultPromptChoice)->setChecked(true);
    SetWindowInt(m_searchRadiusEdit, kDefaultSearchRadius);
    SetWindowInt(m_contrastEdit, kDefaultContrast);
    m_selectionToleranceEdit->SetValue(kDefaultTolerance);
    m_freehandToleranceEdit->SetValue(kDefaultTolerance);
    m_isolationEdit->SetValue(kDefaultIsolation);
    GetDlgItem<QCheckBox>(IDC_MAGNETIC_SHOW_PREVIEW)->setChecked(true);
    GetDlgItem<QCheckBox>(IDC_MAGNETIC_SNAP)->setChecked(true);
}

void C_PathSettingsDlg::OnOK() {
    if (!UpdateData(true))
        return;
    // The edits hold their numbers to their ranges, whether or not the focus left them.
    m_searchRadiusEdit->Validate();
    m_contrastEdit->Validate();
    m_searchRadius = GetWindowInt(m_searchRadiusEdit);
    m_contrast = GetWindowInt(m_contrastEdit);
    m_selectionTolerance = m_selectionToleranceEdit->GetValue();
    m_freehandTolerance = m_freehandToleranceEdit->GetValue();
    m_isolation = m_isolationEdit->GetValue();
    EndDialog(IDOK);
}

void C_PathSettingsDlg::OnHelp() {
    ShowHelpContext(IDD_PATH_SETTINGS);
}

C_PathToleranceDlg::C_PathToleranceDlg(QWidget* parent) : CDialog(IDD_PATH_TOLERANCE, parent) {
    setWindowTitle(QStringLiteral("Create Path Tolerance"));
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
    ok->setDefault(true);
    layout->addWidget(buttons);
}

void C_PathToleranceDlg::SetTolerance(double tolerance) {
    m_tolerance = tolerance;
}

double C_PathToleranceDlg::GetTolerance() const {
    return m_tolerance;
}

bool C_PathToleranceDlg::OnInitDialog() {
    m_toleranceEdit->SetRange(kMinTolerance, kMaxTolerance);
    m_toleranceEdit->SetValue(m_tolerance);
    return CDialog::OnInitDialog();
}

void C_PathToleranceDlg::OnOK() {
    m_tolerance = m_toleranceEdit->GetValue();
    EndDialog(IDOK);
}
