/*
 * Shows a set of transform numbers in edits and check boxes and reads them back into the same
 * m_values on OK. The constructor builds the rows with small helpers that share one running row
 * number, OnInitDialog fills the controls from m_values, and OnOK writes them back. The angle
 * button follows the rotation edit, and the edit alone is read at the end. SetValues has to come
 * before the dialog is shown, since the controls are filled once at the start.
 */
#include "colour/ui/NumericTransformDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "colour/ui/DialogButtons.h"
#include "common/TextFormats.h"
#include "common/ui/AngleButton.h"
#include "common/ui/NumericEdit.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr int kFieldWidth = 10;
constexpr int kDecimals = 3;

}  // namespace

C_NumericTransformDlg::C_NumericTransformDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Numeric Transformation"));
    auto* grid = new QGridLayout;
    // The helpers below take row by reference and advance it, so the order of the calls is the
    // order on screen.
    int row = 0;
    auto addCheck = [this, grid, &row](const char* text, int id) {
        auto* check = new QCheckBox(QString::fromUtf8(text), this);
        SetDlgCtrlID(check, id);
        grid->addWidget(check, row++, 0, 1, 3);
    };
    // One row: a caption, the edit and its unit.
    auto addRow = [this, grid, &row](const char* caption, QWidget* edit, int id, const char* unit) {
        SetDlgCtrlID(edit, id);
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(unit), this), row, 2);
        ++row;
    };
    auto addFloat = [this, &addRow](const char* caption, int id, const char* unit, double limit) {
        auto* edit = new C_FloatEdit(this);
        edit->SetFormat(kFieldWidth, kDecimals);
        // The range is symmetric about zero: a limit of kMaxSkew gives -89.99 to 89.99.
        edit->SetRange(-limit, limit);
        addRow(caption, edit, id, unit);
        return edit;
    };
    auto addInt = [this, &addRow](const char* caption, int id) {
        auto* edit = new C_IntEdit(this);
        edit->SetRange(-kMaxOffset, kMaxOffset);
        addRow(caption, edit, id, "pixels");
        return edit;
    };

    addCheck("Position", IDC_TRANSFORM_POSITION);
    m_pX = addInt("X:", IDC_TRANSFORM_X);
    m_pY = addInt("Y:", IDC_TRANSFORM_Y);
    addCheck("Scale", IDC_TRANSFORM_SCALE);
    m_pScaleWidth = addFloat("Width:", IDC_TRANSFORM_SCALE_WIDTH, "%", kMaxScale);
    m_pScaleHeight = addFloat("Height:", IDC_TRANSFORM_SCALE_HEIGHT, "%", kMaxScale);
    addCheck("Skew", IDC_TRANSFORM_SKEW);
    m_pSkewHorizontal = addFloat("Horizontal:", IDC_TRANSFORM_SKEW_HORIZONTAL, "deg.", kMaxSkew);
    m_pSkewVertical = addFloat("Vertical:", IDC_TRANSFORM_SKEW_VERTICAL, "deg.", kMaxSkew);
    addCheck("Rotate", IDC_TRANSFORM_ROTATION);
    m_pRotate = addFloat("Angle:", IDC_TRANSFORM_ROTATE, "deg.", kMaxAngle);
    m_pRotateButton = new C_AngleButton(this);
    SetDlgCtrlID(m_pRotateButton, IDC_TRANSFORM_ROTATE_BUTTON);
    m_pRotateButton->setFixedSize(40, 40);
    // addRow has already moved row on, so row - 1 is the line of the Angle edit; column 3 lies to
    // the right of its unit.
    grid->addWidget(m_pRotateButton, row - 1, 3);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD); }), 0, Qt::AlignTop);

    // Changes of the text, whether typed or set by code, turn the button to the edit's value.
    connect(m_pRotate, &QLineEdit::textChanged, this,
            [this] { m_pRotateButton->SetAngleDegrees(m_pRotate->GetValue()); });
}

bool C_NumericTransformDlg::OnInitDialog() {
    SetWindowInt(m_pX, m_values.offsetX);
    SetWindowInt(m_pY, m_values.offsetY);
    m_pScaleWidth->SetText(m_values.scaleX);
    m_pScaleHeight->SetText(m_values.scaleY);
    m_pSkewHorizontal->SetText(m_values.skewHorizontal);
    m_pSkewVertical->SetText(m_values.skewVertical);
    m_pRotate->SetText(m_values.rotation);
    // textChanged is not emitted when the new text equals the old one, so the button is also set
    // directly.
    m_pRotateButton->SetAngleDegrees(m_pRotate->GetValue());
    m_pRotateButton->SetLinkedEdit(m_pRotate, true);
    const std::pair<int, int> checks[] = {{IDC_TRANSFORM_POSITION, m_values.positionFlag},
                                          {IDC_TRANSFORM_SCALE, m_values.scaleFlag},
                                          {IDC_TRANSFORM_SKEW, m_values.skewFlag},
                                          {IDC_TRANSFORM_ROTATION, m_values.rotationFlag}};
    // The boxes are found by control ID, as the constructor keeps no pointers to them; a flag
    // other than 0 counts as checked.
    for (const auto& [id, flag] : checks) {
        if (auto* check = GetDlgItem<QCheckBox>(id))
            check->setChecked(flag != 0);
    }
    return true;
}

void C_NumericTransformDlg::OnOK() {
    auto* position = GetDlgItem<QCheckBox>(IDC_TRANSFORM_POSITION);
    auto* scale = GetDlgItem<QCheckBox>(IDC_TRANSFORM_SCALE);
    auto* skew = GetDlgItem<QCheckBox>(IDC_TRANSFORM_SKEW);
    auto* rotation = GetDlgItem<QCheckBox>(IDC_TRANSFORM_ROTATION);
    // Tested before the first write to m_values: if a box is not found, the dialog stays open and
    // m_values still holds what SetValues gave.
    if (!position || !scale || !skew || !rotation)
        return;
    m_values.dialogValue = 1;
    // The numbers of a group are read even when its box is unchecked, so the caller has to go by
    // the flag.
    m_values.positionFlag = position->isChecked() ? 1 : 0;
    // The offsets are limited here whatever text the edit holds: 5000 becomes 4000 and -5000
    // becomes -4000.
    m_values.offsetX = std::clamp(TextToInt(m_pX->text().toStdString()), -kMaxOffset, kMaxOffset);
    m_values.offsetY = std::clamp(TextToInt(m_pY->text().toStdString()), -kMaxOffset, kMaxOffset);
    m_values.scaleFlag = scale->isChecked() ? 1 : 0;
    m_values.scaleX = m_pScaleWidth->GetValue();
    m_values.scaleY = m_pScaleHeight->GetValue();
    m_values.skewFlag = skew->isChecked() ? 1 : 0;
    m_values.skewHorizontal = m_pSkewHorizontal->GetValue();
    m_values.skewVertical = m_pSkewVertical->GetValue();
    m_values.rotationFlag = rotation->isChecked() ? 1 : 0;
    m_values.rotation = m_pRotate->GetValue();
    EndDialog(IDOK);
}
