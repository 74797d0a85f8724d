#pragma once
// Binding a control of ours to a control of a dialog's template: the new
// control takes the template control's place (id, geometry, layout slot,
// stacking, tab order, enabled and visible state) and the template control
// is destroyed. User-interface thread only.

#include <QWidget>

// False (the control is left as it was) when the dialog has no child with
// the id or the control is null. The control becomes a child of the
// template control's parent.
bool ReplaceTemplateControl(QWidget* dialog, int id, QWidget* control);

// Makes a T at the template control's id; null (nothing made) when there is none.
template <class T>
T* MakeAtDlgItem(QWidget* dialog, int id) {
    auto* control = new T();
    if (!ReplaceTemplateControl(dialog, id, control)) {
        delete control;
        return nullptr;
    }
    return control;
}
