#include "common/ui/NumericControlBinding.h"

#include <QLineEdit>

#include "platform/ui/Window.h"

bool ReplaceDlgItem(QWidget* dialog, int id, QWidget* control) {
    QWidget* templ = FindDlgItem(dialog, id);
    if (templ == nullptr || control == nullptr)
        return false;
    if (templ == control)
        return true;
    QWidget* parent = templ->parentWidget();
    control->setParent(parent);
    control->setGeometry(templ->geometry());
    SetDlgCtrlID(control, id);
    control->setEnabled(templ->isEnabled());
    if (auto* from = qobject_cast<QLineEdit*>(templ); from && qobject_cast<QLineEdit*>(control))
        SetWindowText(control, GetWindowText(from));
    control->stackUnder(templ);
    // The focus chain only moves between widgets that take focus: lend both a
    // policy for the move; the chain keeps the order afterwards.
    const Qt::FocusPolicy templPolicy = templ->focusPolicy();
    const Qt::FocusPolicy ownPolicy = control->focusPolicy();
    templ->setFocusPolicy(Qt::StrongFocus);
    control->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(templ, control);
    control->setFocusPolicy(ownPolicy);
    templ->setFocusPolicy(templPolicy);
    const bool hidden = templ->isHidden();
    delete templ;
    control->setHidden(hidden);
    return true;
}
