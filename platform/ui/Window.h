#pragma once
// Window services the dialogs and frames share: the main window, centring,
// control ids. User-interface thread only.

#include <QString>
#include <QWidget>
#include <string>

// The application's main window (the frame); null until one is set.
QWidget* AfxGetMainWnd();
void AfxSetMainWnd(QWidget* window);

// Centres the window over its parent's window, else over the main window,
// else over the primary screen's work area; the size is unchanged.
void CenterWindow(QWidget* window);

// Controls are found by their numeric id, kept as their object name.
void SetDlgCtrlID(QWidget* control, int id);
int GetDlgCtrlID(const QWidget* control);  // 0 when the name is not a number
QWidget* FindDlgItem(const QWidget* parent, int id);
template <class T>
T* FindDlgItem(const QWidget* parent, int id) {
    return parent ? parent->findChild<T*>(QString::number(id)) : nullptr;
}

// Text of labels, edits, buttons, combo boxes and group boxes; the window title for a window.
void SetWindowText(QWidget* window, const std::string& text);
std::string GetWindowText(const QWidget* window);

// Frame windows: a QMainWindow, or a window marked as a frame (a floating
// palette's frame). GetParentFrame gives the nearest one enclosing the window
// (the window itself not counted), null without one.
void SetFrameWindow(QWidget* window);
QWidget* GetParentFrame(const QWidget* window);

// Binding a control of ours to a dialog's template control (subclassing): the
// control takes the template's place (parent, layout slot, geometry, id,
// stacking and tab-order position, enabled and hidden state, the keyboard
// focus, and an edit's text) and the template is destroyed; the template's
// parent owns the control from then on. False (nothing changes) when the
// dialog has no control with the id or the control is null; a control already
// standing at the id is kept as it is (true).
bool ReplaceDlgItem(QWidget* dialog, int id, QWidget* control);

// Makes a T at the template control's id; null (nothing made) when there is none.
template <class T>
T* MakeAtDlgItem(QWidget* dialog, int id) {
    auto* control = new T();
    if (!ReplaceDlgItem(dialog, id, control)) {
        delete control;
        return nullptr;
    }
    return control;
}
