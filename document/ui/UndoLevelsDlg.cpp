/*
 * Lets the user choose how many undo states to keep and stores the number as a preference. The
 * dialog opens on the stored value, held to the permitted range, and shows it in an edit with a
 * spin button beside it. OK reads the edit back, writes the preference and closes; until then
 * nothing is stored. The opener fetches the result with GetLevels after the dialog ends with IDOK.
 */
#include "document/ui/UndoLevelsDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Numbers.h"
#include "common/Settings.h"
#include "common/help/ui/HelpViewer.h"
#include "common/ui/DialogControls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/ids/SharedIds.h"

int ReadUndoDepthSetting() {
    int levels = ReadSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_UNDO_DEPTH, 64);
    // A stored number outside the range goes to the nearer end: -5 is read as 0 and 20000 as
    // 10000.
    ClampInt(levels, 0, kMaxUndoLevels);
    return levels;
}

C_UndoLevelsDlg::C_UndoLevelsDlg(QWidget* parent) : CDialog(IDD_UNDO_LEVELS, parent) {
    setWindowTitle(QStringLiteral("Undo/Redo Levels"));
    auto* label = new QLabel(QStringLiteral("&Number of Undo/Redo Levels:"), this);
    m_pEdit = new QLineEdit(this);
    SetDlgCtrlID(m_pEdit, IDC_UNDO_LEVELS_EDIT);
    label->setBuddy(m_pEdit);
    m_pSpin = new CSpinButtonCtrl(this);
    SetDlgCtrlID(m_pSpin, IDC_UNDO_LEVELS_SPIN);
    m_pSpin->SetBuddy(m_pEdit);
    StepEditWithSpin(m_pSpin, m_pEdit, 0, kMaxUndoLevels);
    auto* note = new QLabel(
        QStringLiteral("Undo/Redo data consumes memory resources. You can limit the maximum number of "
                       "operations saved by changing the above setting. You can also release Undo/Redo "
                       "buffers using Edit/Clear Undo."),
        this);
    note->setWordWrap(true);
    QDialogButtonBox* buttons =
        AddOkCancelHelpButtons(this, Qt::Vertical, [] { ShowHelpContext(IDD_UNDO_LEVELS); });

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_pEdit);
    row->addWidget(m_pSpin);
    row->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addLayout(row);
    column->addWidget(note);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(column, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

bool C_UndoLevelsDlg::DoDataExchange(bool save) {
    if (!save) {
        m_pEdit->setText(QString::number(m_nLevels));
        return true;
    }
    return ReadIntegerEditInRange(m_pEdit, 0, kMaxUndoLevels, m_nLevels);
}

bool C_UndoLevelsDlg::OnInitDialog() {
    // The number must be in place before the base call below, because that is what carries it into
    // the edit through DoDataExchange(false).
    m_nLevels = ReadUndoDepthSetting();
    m_pSpin->SetRange32(0, kMaxUndoLevels);
    m_pSpin->SetPos32(m_nLevels);
    // The base shows the number; the saved position follows the initialisation.
    return CDialog::OnInitDialog();
}

void C_UndoLevelsDlg::OnOK() {
    // A refused entry returns before EndDialog, so the dialog stays open and the preference keeps
    // its old number.
    if (!UpdateData(true))
        return;
    ClampInt(m_nLevels, 0, kMaxUndoLevels);
    WriteSettingInt(IDS_SEC_PREFERENCES, IDS_KEY_UNDO_DEPTH, m_nLevels);
    EndDialog(IDOK);
}
