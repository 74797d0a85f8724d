#pragma once
// Window messages between controls and the windows around them. A message is
// its number with two parameters; windows receive messages through a handler
// table of their own, filled by whoever owns the window (a dialog fills its own
// with OnMessage and OnCommand). Sent messages call the handler at once on the
// user-interface thread; from another thread the sender waits while the
// user-interface thread runs it. Posted messages are queued and handled in
// order by the event loop; a window destroyed meanwhile drops them.
// Handlers run on the user-interface thread only.

#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/Win32Types.h"

class CDC;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_USER = 0x0400;

// Private messages of the shared controls.
constexpr UINT UM_PREVIEW_PAD_MOUSE = WM_USER + 9;    // wParam x, lParam y (signed)
constexpr UINT UM_FILE_LIST_CHANGED = WM_USER + 14;   // wParam the list's control id
constexpr UINT UM_TIP_DRAW_THUMB = WM_USER + 19;      // wParam the thumbnail record
constexpr UINT UM_TIP_UPDATE_MARGINS = WM_USER + 23;  // to the tip itself
constexpr UINT UM_DRAG_INSERT_INDEX = WM_USER + 32;   // wParam the insertion index, -1 removed

// Notification codes carried in the high word of WM_COMMAND's wParam.
constexpr UINT BN_CLICKED = 0;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;

// Scroll codes in the low word of WM_HSCROLL's wParam (the position in the high word).
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;

constexpr WPARAM MAKEWPARAM(WORD low, WORD high) {
    return static_cast<WPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// The header of WM_NOTIFY records (lParam points at it).
struct NMHDR {
    QWidget* hwndFrom;
    std::intptr_t idFrom;
    UINT code;
};

// Owner-drawn controls: the record WM_DRAWITEM carries (lParam points at it).
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    QWidget* hwndItem;
    CDC* pDC;  // paints the control
    RECT rcItem;
    std::uintptr_t itemData;
};

using MessageHandler = std::function<LRESULT(WPARAM wParam, LPARAM lParam)>;

// Installs the window's handler of a message (replacing one installed before;
// an empty handler removes it).
void SetMessageHandler(QWidget* window, UINT message, MessageHandler handler);
// WM_COMMAND for one control id and notification code. A window's command
// handlers are asked before its WM_COMMAND handler, which sees only the
// commands none of them took.
void SetCommandHandler(QWidget* window, int id, UINT code, std::function<void()> handler);

// A window procedure sees every message sent or posted to its window before
// the handlers do, and passes on what it does not keep with DefWindowProc
// (an empty procedure removes it).
using WindowProcedure = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;
void SetWindowProc(QWidget* window, WindowProcedure proc);
// The window's handlers (command handlers, then message handlers); 0 without one.
LRESULT DefWindowProc(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam);

// The handler's result; 0 when the window is null or has no handler for it.
LRESULT SendMessage(QWidget* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// False when the window is null.
BOOL PostMessage(QWidget* window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// True when the event is a message posted with PostMessage, whose number and
// parameters it fills (for filters that see a window's events first).
bool PostedMessageOf(const QEvent* event, UINT& message, WPARAM& wParam, LPARAM& lParam);

// A control telling its parent window: WM_COMMAND with the control's id and
// the code, lParam the control.
LRESULT SendCommandToParent(QWidget* control, UINT code);
BOOL PostCommandToParent(QWidget* control, UINT code);

// The MK_ flags of a mouse message: the buttons held and Shift and Ctrl.
WPARAM MouseKeyFlags(const QMouseEvent& mouse);
