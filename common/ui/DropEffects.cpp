/*
 * Translates drag state between the MK_ and DROPEFFECT_ bits and Qt's flags, and routes the drag
 * events of watched widgets to a drop target's handlers. The conversions keep no state and ignore
 * bits they have no counterpart for. In C_DropTargetFilter the event type picks the handler, and
 * the return value tells Qt whether the event stops there.
 */
#include "common/ui/DropEffects.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QWidget>

DWORD DropEffectFromKeyState(DWORD keyState) {
    const bool shift = (keyState & MK_SHIFT) != 0;
    const bool control = (keyState & MK_CONTROL) != 0;
    // Both keys are tested together first, since the test for Ctrl alone would also match and give
    // a copy.
    if (shift && control)
        return DROPEFFECT_LINK;
    if (control)
        return DROPEFFECT_COPY;
    return DROPEFFECT_MOVE;
}

DWORD KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    DWORD state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    if (modifiers & Qt::AltModifier)
        state |= MK_ALT;
    return state;
}

Qt::DropActions DropActionsOf(DWORD effects) {
    Qt::DropActions actions;
    // Each bit is tested by itself, so effects 5 (copy 1 and link 4) becomes CopyAction with
    // LinkAction.
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

DWORD DropEffectsOf(Qt::DropActions actions) {
    DWORD effects = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction)
        effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction)
        effects |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction)
        effects |= DROPEFFECT_LINK;
    return effects;
}

Qt::DropAction DropActionOf(DWORD effect) {
    // The whole value is compared, not its bits: a combination such as 3 (copy and move) matches
    // no case and gives IgnoreAction.
    switch (effect) {
        case DROPEFFECT_COPY:
            return Qt::CopyAction;
        case DROPEFFECT_MOVE:
            return Qt::MoveAction;
        case DROPEFFECT_LINK:
            return Qt::LinkAction;
        default:
            return Qt::IgnoreAction;
    }
}

bool C_DropTargetFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
        case QEvent::DragEnter:
            DragEnter(static_cast<QDragEnterEvent*>(event), widget);
            // Returning true keeps the event from the widget's own handlers, so it is up to
            // DragEnter to accept or ignore the drag on the event.
            return true;
        case QEvent::DragMove:
            DragOver(static_cast<QDragMoveEvent*>(event), widget);
            return true;
        case QEvent::DragLeave:
            DragLeave();
            // DragLeave is not given the event, so it is accepted here.
            event->accept();
            return true;
        case QEvent::Drop:
            Drop(static_cast<QDropEvent*>(event), widget);
            return true;
        default:
            return OtherEvent(widget, event);
    }
}
