#pragma once
// Private messages of the main frame and the windows that talk to it; the
// numbers are fixed (other programs' windows never see them, but stored
// macros and tests name them by number).

#include "platform/ui/Messages.h"

constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;
constexpr UINT WM_DDE_EXECUTE = 0x03E8;
constexpr UINT HTCLIENT = 1;

constexpr UINT UM_TWAIN_IMAGE = WM_USER + 0x01;           // lParam a packed DIB, copied during the call
constexpr UINT UM_DOCUMENT_LOADED = WM_USER + 0x02;       // lParam the image document
constexpr UINT UM_CATALOG_STEP = WM_USER + 0x03;          // wParam the sender's record
constexpr UINT UM_CATALOG_DEFERRED = WM_USER + 0x04;      // lParam the catalog object
constexpr UINT UM_CATALOG_CONVERT_STEP = WM_USER + 0x06;  // wParam the sender's record
constexpr UINT UM_RAISE_VIEW = WM_USER + 0x07;            // wParam the view
constexpr UINT UM_COLOR_PICKED = WM_USER + 0x08;          // wParam COLORREF, lParam 0 or MAKELONG(1, index)
constexpr UINT UM_MARQUEE_WARNING = WM_USER + 0x0B;
constexpr UINT UM_HELP_CONTEXT = WM_USER + 0x0D;  // wParam the help context id
constexpr UINT UM_EXIT_BLOCKED = WM_USER + 0x11;  // wParam 0 operation, 1 dialog, 2 tasks
constexpr UINT UM_LAYER_DROPPED = WM_USER + 0x21;
