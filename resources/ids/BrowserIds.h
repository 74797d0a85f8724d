#pragma once
// Command, control, message and string ids of the file browser window: its menu and keys (104, shared with
// the frame's document type), the pane context menus (214, 215 in AppIds.h), the path bar and the drop
// menus. The numbers are the program's own (menus, accelerators and stored settings use them). Auto Fit
// is ID_AUTO_FIT (ViewIds.h); the loader's messages to the preview pane (UM_LOADER_*) are in
// formats/ImageLoader.h.

#include "platform/Win32Types.h"

// Menus: the drop menus of the file list (208 "FileDrop") and the folder tree (216 "FolderDrop")
constexpr UINT IDR_FILE_DROP = 208;
constexpr UINT IDR_FOLDER_DROP = 216;

// Commands of the frame: view mode, arrangement, order, layout, panes
constexpr UINT ID_BROWSE_ASCENDING = 772;
constexpr UINT ID_BROWSE_BY_DATE = 773;
constexpr UINT ID_BROWSE_BY_NAME = 774;
constexpr UINT ID_BROWSE_BY_SIZE = 775;
constexpr UINT ID_BROWSE_BY_TYPE = 776;
constexpr UINT ID_BROWSE_DESCENDING = 777;
constexpr UINT ID_BROWSE_DETAILS = 778;
constexpr UINT ID_BROWSE_THUMBNAILS = 779;
constexpr UINT ID_BROWSE_LIST = 780;
constexpr UINT ID_BROWSE_REFRESH = 781;
constexpr UINT ID_BROWSE_SMALL_ICONS = 782;
constexpr UINT ID_BROWSE_NEXT_PANE = 815;      // Tab, no menu item
constexpr UINT ID_BROWSE_PREVIOUS_PANE = 858;  // Shift+Tab, no menu item
constexpr UINT ID_BROWSE_PARENT_FOLDER = 840;
constexpr UINT ID_BROWSE_NEXT_PRINT_AREA = 33494;
constexpr UINT ID_BROWSE_SIDE_BY_SIDE = 33499;
constexpr UINT ID_BROWSE_PREVIEW_ABOVE = 33500;

// Commands of the panes: file list, folder tree, preview
constexpr UINT ID_BROWSE_NEW_FOLDER = 608;
constexpr UINT ID_BROWSE_SELECT_ALL = 587;
constexpr UINT ID_BROWSE_INVERT_SELECTION = 579;
constexpr UINT ID_BROWSE_RENAME = 586;
constexpr UINT ID_BROWSE_DELETE = 576;
constexpr UINT ID_BROWSE_SEND_TO_EDITOR = 640;
constexpr UINT ID_BROWSE_PREVIEW_FULL_SCREEN = 641;
constexpr UINT ID_BROWSE_SCREEN_SAVER_VIEW = 33502;
constexpr UINT ID_BROWSE_SAVE_FILE_LIST = 639;
constexpr UINT ID_BROWSE_NEW_BATCH_PRINT = 33476;
constexpr UINT ID_BROWSE_NEW_CONTACT_SHEET = 765;
constexpr UINT ID_BROWSE_NEW_SLIDE_SHOW = 637;
constexpr UINT ID_BROWSE_NEW_WEB_GALLERY = 638;

// Drop commands the drop targets send to their view: file list, then folder tree
constexpr UINT ID_LIST_DROP_CANCEL = 515;
constexpr UINT ID_LIST_DROP_COPY = 540;
constexpr UINT ID_LIST_DROP_LINK = 542;
constexpr UINT ID_LIST_DROP_MOVE = 807;
constexpr UINT ID_TREE_DROP_CANCEL = 517;
constexpr UINT ID_TREE_DROP_COPY = 541;
constexpr UINT ID_TREE_DROP_LINK = 543;
constexpr UINT ID_TREE_DROP_MOVE = 808;

// Controls of the path bar
constexpr int IDC_BROWSE_PATH_EDIT = 1515;
constexpr int IDC_BROWSE_RECENT_BUTTON = 1152;

// Messages (WM_USER is 0x400): the frame's pane proportions changed (wParam 0 the folder splitter,
// 1 the list-and-preview splitter); the preview pane reloads at its new size
constexpr UINT UM_BROWSE_PANES_CHANGED = 0x409;
constexpr UINT UM_THUMB_REFRESH = 0x403;

// Strings
constexpr UINT IDS_BROWSE_LAYOUT_LATER =
    33479;  // "This selection will be effective the next time you open a Browser window."
constexpr UINT IDS_BROWSE_FOLDER_NOT_FOUND = 2055;  // "Folder:\n\n%s\n\nnot found."
constexpr UINT IDS_BROWSE_HEADER_NAME = 2273;       // "Name%c"
constexpr UINT IDS_BROWSE_HEADER_SIZE = 2419;       // "Size%c"
constexpr UINT IDS_BROWSE_HEADER_TYPE = 2445;       // "Type%c"
constexpr UINT IDS_BROWSE_HEADER_MODIFIED = 2111;   // "Modified%c"
