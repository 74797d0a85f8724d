#include "colour/ui/DialogButtons.h"

#include <QDialogButtonBox>
#include <QPushButton>

#include "common/help/ui/HelpViewer.h"
#include "platform/ui/Dialog.h"
#include "resources/Resource.h"

QDialogButtonBox* AddOkCancelHelp(CDialog* dialog, std::function<int()> helpContext) {
    auto* box = new QDialogButtonBox(Qt::Vertical, dialog);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* help = box->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    SetDlgCtrlID(ok, IDC_OK);
    SetDlgCtrlID(cancel, IDC_CANCEL);
    SetDlgCtrlID(help, ID_HELP);
    ok->setDefault(true);  // the base wires OK and Cancel by id
    help->setAutoDefault(false);
    QObject::connect(help, &QPushButton::clicked, dialog,
                     [helpContext = std::move(helpContext)] { ShowHelpContext(helpContext()); });
    return box;
}
