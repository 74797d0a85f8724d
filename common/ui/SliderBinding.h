#pragma once
// Binding a control of ours to a control of a dialog template by its id (the
// class library's subclassing): the new control takes the template control's
// place. User-interface thread only.

#include <QWidget>

// The control takes the id, geometry, visibility, enabled state, focus
// policy, stacking and place in the tab order of the parent's control with
// that id (and an edit's text from an edit), and becomes the parent's child;
// the template control is deleted (the parent owns the control from then
// on). False, with nothing changed, when the parent has no control with the
// id or the control is that control itself.
bool SubclassDlgControl(QWidget* control, int id, QWidget* parent);
