/*
 * Everything the new control inherits is read from the template control while that one still
 * exists, so its deletion comes last.
 */
#include "common/ui/StyleBinding.h"

#include <QLayout>

#include "platform/ui/Window.h"

bool ReplaceTemplateControl(QWidget* dialog, int id, QWidget* control) {
    QWidget* templ = FindDlgItem(dialog, id);
    if (!templ || !control || templ == control)
        return false;
    QWidget* parent = templ->parentWidget();
    control->setParent(parent);
    SetDlgCtrlID(control, id);
    control->setGeometry(templ->geometry());
    control->setEnabled(templ->isEnabled());
    if (parent && parent->layout())
        parent->layout()->replaceWidget(templ, control, Qt::FindChildrenRecursively);
    control->stackUnder(templ);
    // Right after the template in the focus chain; removing the template closes the gap.
    QWidget::setTabOrder(templ, control);
    // isHidden() reports the control's own hidden flag, so a control in a dialog not yet shown
    // still counts as visible.
    control->setVisible(!templ->isHidden());
    templ->setObjectName(QString());
    templ->hide();
    delete templ;
    return true;
}
