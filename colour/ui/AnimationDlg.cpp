/*
 * Edits the loop count of a layered image, either as a number or as forever, which the image
 * stores as -1. Opening splits the stored value into a count and a flag, the data exchange moves
 * both to and from the controls, and OK joins them again. The image has to be set beforehand;
 * without one the dialog starts at 0 and OK writes nothing.
 */
#include "colour/ui/AnimationDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "colour/ui/DialogButtons.h"
#include "common/ui/DialogControls.h"
#include "common/ui/DialogPlacement.h"
#include "document/LayeredImage.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"

C_AnimationDlg::C_AnimationDlg(QWidget* parent) : CDialog(IDD, parent) {
    setWindowTitle(QStringLiteral("Animation"));
    // The place is restored on opening but never saved.
    SetKeepPlacement(false);
    auto* loop = new QGroupBox(QStringLiteral("Loop"), this);
    auto* label = new QLabel(QStringLiteral("&Count:"), loop);
    m_pCount = new QLineEdit(loop);
    SetDlgCtrlID(m_pCount, IDC_ANIMATION_COUNT);
    label->setBuddy(m_pCount);
    m_pSpin = new CSpinButtonCtrl(loop);
    SetDlgCtrlID(m_pSpin, IDC_ANIMATION_COUNT_SPIN);
    m_pSpin->SetBuddy(m_pCount);
    StepEditWithSpin(m_pSpin, m_pCount, 0, kMaxCount);
    m_pForever = new QCheckBox(QStringLiteral("Fore&ver"), loop);
    SetDlgCtrlID(m_pForever, IDC_FOREVER);
    // Qt emits clicked for the user's clicks but not for setChecked, so filling the controls in
    // DoDataExchange does not come back into OnForever.
    connect(m_pForever, &QCheckBox::clicked, this, [this] { OnForever(); });

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_pCount);
    row->addWidget(m_pSpin);
    row->addStretch(1);
    auto* group = new QVBoxLayout(loop);
    group->addLayout(row);
    group->addWidget(m_pForever);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(loop, 1);
    layout->addWidget(AddOkCancelHelp(this, [] { return static_cast<int>(IDD); }), 0, Qt::AlignTop);
}

bool C_AnimationDlg::OnInitDialog() {
    // A stored -1 gives flag 1 and count 0; a stored 5 gives flag 0 and count 5. Both members must
    // be set before the base call, which fills the controls from them.
    const int loops = m_pImage != nullptr ? m_pImage->GetLoopCount() : 0;
    m_bForever = loops == -1 ? 1 : 0;
    m_nCount = loops == -1 ? 0 : loops;
    m_pSpin->SetRange32(0, kMaxCount);
    m_pSpin->SetPos32(m_nCount);
    const bool result = CDialog::OnInitDialog();
    EnableCount();
    RestoreDialogPlacement(this, IDD);
    return result;
}

bool C_AnimationDlg::DoDataExchange(bool save) {
    if (!save) {
        m_pCount->setText(QString::number(m_nCount));
        m_pForever->setChecked(m_bForever != 0);
        return true;
    }
    // The count must pass the range check even while Forever is ticked.
    if (!ReadIntegerEditInRange(m_pCount, 0, kMaxCount, m_nCount))
        return false;
    m_bForever = m_pForever->isChecked() ? 1 : 0;
    return true;
}

void C_AnimationDlg::EnableCount() {
    const bool counted = m_bForever == 0;
    m_pCount->setEnabled(counted);
    m_pSpin->setEnabled(counted);
}

void C_AnimationDlg::OnForever() {
    if (!UpdateData(true))
        return;
    EnableCount();
}

void C_AnimationDlg::OnOK() {
    // A rejected count keeps the dialog open and the image untouched.
    if (!UpdateData(true))
        return;
    if (m_pImage != nullptr)
        m_pImage->SetLoopCount(m_bForever != 0 ? -1 : m_nCount);
    EndDialog(IDOK);
}
