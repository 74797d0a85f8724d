#include "colour/ui/RotateImageDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "colour/ui/DialogButtons.h"
#include "common/Settings.h"
#include "common/ui/AngleButton.h"
#include "common/ui/NumericEdit.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

namespace {

constexpr const char* kKeyAngle = "RotateAngle";
constexpr const char* kKeyAllLayers = "RotateAllLayers";

// Shared by every instance: writes of the buttons into the edit and the
// picker do not come back into the buttons' code.
int g_settingAngle = 0;

}  // namespace

C_RotateImageDlg::C_RotateImageDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Rotate Image"));
    m_angle = ReadSettingDoubleNamed(IDS_SEC_IMAGESIZE, kKeyAngle, 90.0);
    m_bAllLayers = ReadSettingIntNamed(IDS_SEC_IMAGESIZE, kKeyAllLayers, 1);

    auto button = [this](int id, const char* text, double angle) {
        auto* made = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(made, id);
        connect(made, &QPushButton::clicked, this, [this, angle] { SetAngle(angle); });
        return made;
    };
    QPushButton* right = button(IDC_ROTATE_RIGHT, "&Right (clockwise)", 90.0);
    QPushButton* left = button(IDC_ROTATE_LEFT, "&Left", -90.0);
    QPushButton* upsideDown = button(IDC_ROTATE_UPSIDE_DOWN, "&Upside down", 180.0);
    auto* byAngle = new QRadioButton(QStringLiteral("Angle in &Degrees:"), this);
    SetDlgCtrlID(byAngle, IDC_ROTATE_BY_ANGLE);
    m_pAngle = new C_FloatEdit(this);
    SetDlgCtrlID(m_pAngle, IDC_ROTATE_ANGLE);
    m_pAngleButton = new C_AngleButton(this);
    SetDlgCtrlID(m_pAngleButton, IDC_ROTATE_ANGLE_BUTTON);
    m_pAngleButton->setFixedSize(40, 40);
    connect(m_pAngle, &QLineEdit::textChanged, this, [this] { OnAngleEdited(); });
    m_pAllLayers = new QCheckBox(QStringLiteral("Rotate &All Layers"), this);
    SetDlgCtrlID(m_pAllLayers, IDC_ROTATE_ALL_LAYERS);

    auto* grid = new QGridLayout;
    grid->addWidget(right, 0, 0, 1, 3);
    grid->addWidget(left, 1, 0, 1, 3);
    grid->addWidget(upsideDown, 2, 0, 1, 3);
    grid->addWidget(byAngle, 3, 0);
    grid->addWidget(m_pAngle, 3, 1);
    grid->addWidget(m_pAngleButton, 3, 2);
    grid->addWidget(m_pAllLayers, 4, 0, 1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD); }), 0, Qt::AlignTop);
}

bool C_RotateImageDlg::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    GetDlgItem<QRadioButton>(IDC_ROTATE_BY_ANGLE)->setChecked(true);
    m_pAngle->SetRange(-180.0, 180.0);
    ++g_settingAngle;
    m_pAngle->SetValue(m_angle);
    --g_settingAngle;
    m_pAngleButton->SetAngleDegrees(m_angle);
    m_pAngleButton->SetLinkedEdit(m_pAngle, true);
    m_pAllLayers->setChecked(m_bAllLayers != 0);
    m_pAllLayers->setEnabled(m_bEnableAllLayers != 0);
    return result;
}

void C_RotateImageDlg::SetAngle(double angle) {
    if (g_settingAngle != 0)
        return;
    ++g_settingAngle;
    m_angle = angle;
    m_pAngleButton->SetAngleDegrees(angle);
    m_pAngle->SetValue(angle);
    --g_settingAngle;
}

void C_RotateImageDlg::OnAngleEdited() {
    m_angle = m_pAngle->GetValue();
    if (g_settingAngle == 0)
        m_pAngleButton->SetAngleDegrees(m_angle);
}

void C_RotateImageDlg::OnOK() {
    m_angle = std::clamp(m_pAngle->GetValue(), -180.0, 180.0);
    m_bAllLayers = m_pAllLayers->isChecked() ? 1 : 0;
    EndDialog(IDOK);
}

void C_RotateImageDlg::GetResult(double& angle, int& allLayers) {
    WriteSettingDoubleNamed(IDS_SEC_IMAGESIZE, kKeyAngle, m_angle);
    WriteSettingIntNamed(IDS_SEC_IMAGESIZE, kKeyAllLayers, m_bAllLayers);
    angle = m_angle;
    allLayers = m_bAllLayers;
}
