/*
 * Builds common dialog parts and handles integer edits. The builders create Qt widgets owned by
 * their parents and give them control ids, so dialog code can find them by number. The integer
 * helpers divide the work: the spin handler forces a stepped value into range silently, while the
 * readers refuse a bad entry with a message and leave the caller's value alone.
 */
#include "common/ui/DialogControls.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/Numbers.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SpinButton.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/SharedIds.h"

QDialogButtonBox* AddOkCancelHelpButtons(CDialog* dialog, Qt::Orientation orientation,
                                         std::function<void()> onHelp) {
    auto* box = new QDialogButtonBox(orientation, dialog);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* help = box->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    SetDlgCtrlID(ok, IDC_OK);
    SetDlgCtrlID(cancel, IDC_CANCEL);
    SetDlgCtrlID(help, ID_HELP);
    ok->setDefault(true);
    // Otherwise Help would become the default button while it has the focus, and Enter would open
    // help.
    help->setAutoDefault(false);
    // With the dialog as context, Qt drops the connection when the dialog is destroyed.
    QObject::connect(help, &QPushButton::clicked, dialog, std::move(onHelp));
    return box;
}

QGroupBox* AddRadioColumn(QWidget* parent, const char* title, const int (&ids)[3],
                          const char* const (&texts)[3]) {
    auto* group = new QGroupBox(QString::fromUtf8(title), parent);
    auto* column = new QVBoxLayout(group);
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(texts[i]), group);
        SetDlgCtrlID(radio, ids[i]);
        column->addWidget(radio);
    }
    return group;
}

void StepEditWithSpin(CSpinButtonCtrl* spin, QLineEdit* edit, int low, int high) {
    // The handler keeps plain pointers, so the edit must live as long as the spin can still step.
    spin->SetDeltaPosHandler([spin, edit, low, high](NMUPDOWN* step) {
        bool ok = false;
        int value = edit->text().trimmed().toInt(&ok);
        // Empty or unreadable text steps from the spin's own position instead of the 0 that toInt
        // returns.
        if (!ok)
            value = spin->GetPos32();
        value += step->iDelta;
        // With high 10, a typed 9 and a step of 5 end at 10.
        ClampInt(value, low, high);
        spin->SetPos32(value);
        edit->setText(QString::number(value));
        return true;
    });
}

bool ReadIntegerEdit(QLineEdit* edit, int low, int high, const std::string& notInteger,
                     const std::string& outOfRange, int& value) {
    bool ok = false;
    const int typed = edit->text().trimmed().toInt(&ok);
    // With a range of 1 to 100, "abc" brings up notInteger and "150" outOfRange.
    if (!ok || typed < low || typed > high) {
        AfxMessageBox(ok ? outOfRange : notInteger, MB_OK | MB_ICONEXCLAMATION);
        // The whole entry is selected so that typing replaces it.
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = typed;
    return true;
}

bool ReadIntegerEditInRange(QLineEdit* edit, int low, int high, int& value) {
    QString range = QString::fromStdString(LoadStr(IDS_ENTER_INTEGER_RANGE));
    // The limits go in as digits, so the second replacement cannot hit text put in by the first.
    range.replace(QStringLiteral("%1"), QString::number(low));
    range.replace(QStringLiteral("%2"), QString::number(high));
    return ReadIntegerEdit(edit, low, high, LoadStr(IDS_ENTER_INTEGER), range.toStdString(), value);
}
