/*
 * Gives each window a MessageTable, a child object that holds its window procedure, message
 * handlers and command handlers. Sent messages reach the table by direct call, posted ones as a
 * MessageEvent that the table's event filter picks out of the window's events. Both go through
 * Dispatch, which prefers the window procedure; that procedure passes on what it does not keep
 * through DefWindowProc, which goes straight to the handlers. Tables are created when something is
 * installed or posted from the window's thread, while sending only looks one up.
 */
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QThread>
#include <map>
#include <utility>

#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"

namespace {

// MessageTable has no Q_OBJECT, so findChild cannot tell its type from a plain QObject; this name
// is what identifies the table among the window's children.
constexpr const char* kTableName = "qv_message_table";

const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent : public QEvent {
public:
    MessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(kMessageEvent), m_message(message), m_wParam(wParam), m_lParam(lParam) {}
    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// The handlers of one window, kept as a child object of it.
class MessageTable : public QObject {
public:
    // Being the window's child, the table is deleted with it.
    explicit MessageTable(QWidget* window) : QObject(window) {
        setObjectName(kTableName);
        window->installEventFilter(this);
    }

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
        if (m_windowProc) {
            // Runs a copy, since assigning m_windowProc during the call would otherwise destroy
            // the function being executed.
            const WindowProcedure proc = m_windowProc;  // may replace itself
            return proc(message, wParam, lParam);
        }
        return DispatchHandlers(message, wParam, lParam);
    }

    LRESULT DispatchHandlers(UINT message, WPARAM wParam, LPARAM lParam) {
        // The low word is the control id, the high word the notification code: 0x03000005 looks up
        // {5, 0x0300}, EN_CHANGE from control 5. A command handler gets no parameters and the
        // result is 0; without a match the message goes on to the WM_COMMAND handler.
        if (message == WM_COMMAND) {
            auto command =
                m_commands.find({LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam))});
            if (command != m_commands.end()) {
                const std::function<void()> handler = command->second;  // may replace itself
                handler();
                return 0;
            }
        }
        auto found = m_handlers.find(message);
        if (found == m_handlers.end())
            return 0;
        const MessageHandler handler = found->second;
        return handler(wParam, lParam);
    }

    WindowProcedure m_windowProc;
    std::map<UINT, MessageHandler> m_handlers;
    std::map<std::pair<WORD, WORD>, std::function<void()>> m_commands;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != kMessageEvent)
            return QObject::eventFilter(watched, event);
        auto* message = static_cast<MessageEvent*>(event);
        // The handler's result is dropped, as the poster has long since returned. Returning true
        // keeps the event from the window itself.
        Dispatch(message->m_message, message->m_wParam, message->m_lParam);
        return true;
    }
};

MessageTable* FindTable(QWidget* window) {
    return window->findChild<MessageTable*>(kTableName, Qt::FindDirectChildrenOnly);
}

MessageTable* TableOf(QWidget* window) {
    MessageTable* table = FindTable(window);
    return table ? table : new MessageTable(window);  // owned by the window
}

}  // namespace

void SetMessageHandler(QWidget* window, UINT message, MessageHandler handler) {
    if (!window)
        return;
    MessageTable* table = TableOf(window);
    if (handler)
        table->m_handlers[message] = std::move(handler);
    else
        table->m_handlers.erase(message);
}

void SetCommandHandler(QWidget* window, int id, UINT code, std::function<void()> handler) {
    if (!window)
        return;
    MessageTable* table = TableOf(window);
    // The id is cut to 16 bits just as LOWORD cuts it on dispatch, so an id of -1 is stored and
    // found as 0xFFFF.
    const std::pair<WORD, WORD> key{static_cast<WORD>(id), static_cast<WORD>(code)};
    if (handler)
        table->m_commands[key] = std::move(handler);
    else
        table->m_commands.erase(key);
}

void SetWindowProc(QWidget* window, WindowProcedure proc) {
    if (window)
        TableOf(window)->m_windowProc = std::move(proc);
}

// Must not go through Dispatch: a window procedure calling this would be entered again without
// end.
LRESULT DefWindowProc(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageTable* table = window ? FindTable(window) : nullptr;
    return table ? table->DispatchHandlers(message, wParam, lParam) : 0;
}

LRESULT SendMessage(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window)
        return 0;
    // The blocking call is only for other threads; on the window's own thread it would deadlock.
    // Capturing locals by reference works because the sender stays blocked until the lambda has
    // run.
    if (QThread::currentThread() != window->thread()) {
        // From a worker: the user-interface thread runs the handler while the sender waits.
        LRESULT result = 0;
        QMetaObject::invokeMethod(
            window,
            [&] {
                if (MessageTable* table = FindTable(window))
                    result = table->Dispatch(message, wParam, lParam);
            },
            Qt::BlockingQueuedConnection);
        return result;
    }
    MessageTable* table = FindTable(window);
    return table ? table->Dispatch(message, wParam, lParam) : 0;
}

BOOL PostMessage(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window)
        return FALSE;
    // Made on the receiving thread's side so that the filter exists when the event arrives.
    if (QThread::currentThread() == window->thread())
        TableOf(window);
    // The event queue takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(window, new MessageEvent(message, wParam, lParam));
    return TRUE;
}

// The output parameters are left untouched when the result is false.
bool PostedMessageOf(const QEvent* event, UINT& message, WPARAM& wParam, LPARAM& lParam) {
    if (!event || event->type() != kMessageEvent)
        return false;
    const auto* posted = static_cast<const MessageEvent*>(event);
    message = posted->m_message;
    wParam = posted->m_wParam;
    lParam = posted->m_lParam;
    return true;
}

// A control without a parent yields 0, since SendMessage accepts a null window.
LRESULT SendCommandToParent(QWidget* control, UINT code) {
    if (!control)
        return 0;
    return SendMessage(control->parentWidget(), WM_COMMAND,
                       MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), static_cast<WORD>(code)),
                       reinterpret_cast<LPARAM>(control));
}

BOOL PostCommandToParent(QWidget* control, UINT code) {
    if (!control)
        return FALSE;
    return PostMessage(control->parentWidget(), WM_COMMAND,
                       MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), static_cast<WORD>(code)),
                       reinterpret_cast<LPARAM>(control));
}

// Reads the buttons still held, so the flags of a release no longer include the button just let
// go.
WPARAM MouseKeyFlags(const QMouseEvent& mouse) {
    WPARAM flags = 0;
    const Qt::MouseButtons buttons = mouse.buttons();
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (mouse.modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (mouse.modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}
