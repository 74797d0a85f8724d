#pragma once
// Drop effects shared by every drop target of the program (the main window,
// the browser's panes): the effects as numbers, the MK_ key state of a Qt
// drag event, the effect the keys ask for, and the event filter every drop
// target is. User-interface thread only.

#include <QObject>
#include <Qt>

#include "platform/Win32Types.h"
#include "platform/ui/WindowMessages.h"  // MK_ key-state bits of a drag

// Alt in a drag's key state (mouse messages have no bit for it).
constexpr DWORD MK_ALT = 0x0020;

// Drop effects.
constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;

// The effect of a drag that moves or copies files: Shift and Ctrl link,
// Ctrl copies, Shift or neither moves.
DWORD DropEffectFromKeyState(DWORD keyState);

// The MK_ bits of the buttons and keys a drag event carries (Alt as MK_ALT).
DWORD KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Effects to Qt's drop actions and back (several bits: several actions).
Qt::DropActions DropActionsOf(DWORD effects);
DWORD DropEffectsOf(Qt::DropActions actions);
// The single action of one effect, Qt::IgnoreAction for none.
Qt::DropAction DropActionOf(DWORD effect);

class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QWidget;

// A drop target watching widgets: their drag events go to the four handlers
// and are taken; other events go to OtherEvent.
class C_DropTargetFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    virtual void DragEnter(QDragMoveEvent* event, QWidget* widget) = 0;
    virtual void DragOver(QDragMoveEvent* event, QWidget* widget) = 0;
    virtual void DragLeave() = 0;
    virtual void Drop(QDropEvent* event, QWidget* widget) = 0;
    // Any other event of a watched widget; true takes it.
    virtual bool OtherEvent(QWidget*, QEvent*) { return false; }
};
