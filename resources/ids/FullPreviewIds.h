#pragma once
// Ids of the full-screen preview window: its context menu (213) and commands,
// its title string, its message to the owner and the hand and cross-hair
// pointers it takes from the frame's tool cursor table. The numbers are the
// program's own.

#include "platform/Win32Types.h"

// Menu 213 "FullPreview": one popup with the commands below.
constexpr UINT IDR_FULL_PREVIEW = 213;

// Commands of menu 213.
constexpr UINT ID_PREVIEW_AUTOSIZE_ALWAYS = 671;
constexpr UINT ID_PREVIEW_AUTOSIZE_NEVER = 672;
constexpr UINT ID_PREVIEW_AUTOSIZE_LARGER = 673;
constexpr UINT ID_PREVIEW_EDIT = 674;
constexpr UINT ID_PREVIEW_ENHANCE = 675;
constexpr UINT ID_PREVIEW_EXIT = 676;
constexpr UINT ID_PREVIEW_NAME_EXT = 677;
constexpr UINT ID_PREVIEW_FIRST = 678;
constexpr UINT ID_PREVIEW_FIT = 679;
constexpr UINT ID_PREVIEW_NAME_PATH = 680;
constexpr UINT ID_PREVIEW_LAST = 681;
constexpr UINT ID_PREVIEW_NEXT = 682;
constexpr UINT ID_PREVIEW_NAME_NONE = 683;
constexpr UINT ID_PREVIEW_NO_ZOOM = 684;
constexpr UINT ID_PREVIEW_ORDER_INVERSE = 685;
constexpr UINT ID_PREVIEW_ORDER_NORMAL = 686;
constexpr UINT ID_PREVIEW_ORDER_RANDOM = 687;
constexpr UINT ID_PREVIEW_PREV = 688;
constexpr UINT ID_PREVIEW_ZOOM_IN = 689;
constexpr UINT ID_PREVIEW_ZOOM_OUT = 690;

// Strings: the window's title "Quorvista (full screen)".
constexpr UINT IDS_FULL_PREVIEW_TITLE = 2253;

// Posted to the owner: wParam one of the PREVIEW_NAV_ codes, lParam 0.
constexpr UINT WM_PREVIEW_NAVIGATE = 0x413;
constexpr UINT PREVIEW_NAV_PREVIOUS = 0;
constexpr UINT PREVIEW_NAV_NEXT = 1;
constexpr UINT PREVIEW_NAV_FIRST = 2;
constexpr UINT PREVIEW_NAV_LAST = 3;
constexpr UINT PREVIEW_NAV_CLOSE = 4;

// Rows of the frame's tool cursor table (kToolCursorIds, resources/Cursors.h):
// 1212 cross-hair, 1310 open hand, 1308 grabbing hand.
constexpr int kPreviewCrossCursorRow = 25;
constexpr int kPreviewHandCursorRow = 27;
constexpr int kPreviewGrabCursorRow = 28;
