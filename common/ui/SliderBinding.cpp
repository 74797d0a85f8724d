#include "common/ui/SliderBinding.h"

#include <QLineEdit>

#include "platform/ui/Window.h"

bool SubclassDlgControl(QWidget* control, int id, QWidget* parent) {
    QWidget* templateControl = FindDlgItem(parent, id);
    if (!control || !templateControl || templateControl == control)
        return false;
    const bool hadFocus = templateControl->hasFocus();
    const bool visible = templateControl->isVisibleTo(parent);
    templateControl->setObjectName(QString());  // the id is the new control's from now on
    control->setParent(parent);
    SetDlgCtrlID(control, id);
    control->setGeometry(templateControl->geometry());
    control->setEnabled(templateControl->isEnabled());
    control->setFocusPolicy(templateControl->focusPolicy());  // a tab stop stays one
    auto* templateEdit = qobject_cast<QLineEdit*>(templateControl);
    if (auto* edit = qobject_cast<QLineEdit*>(control); edit && templateEdit)
        edit->setText(templateEdit->text());
    control->stackUnder(templateControl);
    // Right after the template in the tab order; deleting the template then
    // links its predecessor to the control.
    QWidget::setTabOrder(templateControl, control);
    delete templateControl;
    control->setVisible(visible);
    if (hadFocus)
        control->setFocus();
    return true;
}
