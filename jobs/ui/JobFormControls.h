#pragma once
// The job forms' controls: made with their text and numeric id, as the base
// form and each job view's settings add them.

#include <QString>
#include <QWidget>

#include "platform/ui/Window.h"

namespace job_form {

template <class Control>
Control* AddControl(QWidget* parent, int id, const char* text) {
    auto* control = new Control(QString::fromUtf8(text), parent);
    SetDlgCtrlID(control, id);
    return control;
}

}  // namespace job_form
