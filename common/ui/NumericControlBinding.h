#pragma once
// Binding a control of ours to a dialog's template control: the control takes
// the template's place (parent, geometry, id, stacking and tab-order
// position, enabled and hidden state, and an edit's text) and the template is
// destroyed. User-interface thread only.

#include <QWidget>

// False (nothing changes) when the dialog has no control with the id. A
// control already standing at the id is kept as it is (true).
bool ReplaceDlgItem(QWidget* dialog, int id, QWidget* control);
