#pragma once
// The object-canvas editor (the web page windows): its page, zoom, timers,
// update hints, commands, strings, the Additional Grid Settings dialog and
// the web page's Page menu.

#include <cstdint>

#include "platform/Win32Types.h"

// The page every object-canvas document shows, in document pixels.
constexpr int kEditorPageWidth = 800;
constexpr int kEditorPageHeight = 600;
// The pending redraw area's top while the area is empty.
constexpr int kEmptyDirtyTop = 3000000;
// How far right and down a dirty rectangle reaches past what was edited.
constexpr int kDirtyMargin = 32;
// Rows of the page the idle drain takes per call, and of the view's
// progressive redraw per tick (times the zoom divisor).
constexpr int kIdleDrainRows = 200;
constexpr int kProgressiveRows = 400;

// Zoom levels of the view: factor L for L >= 1, 1 / (2 - L) below.
constexpr int kEditorMinZoom = -30;
constexpr int kEditorMaxZoom = 32;
// The zoom level commands: 982-988 select levels 1-7, the others up to 1004
// level 1005 minus the command (997 is Zoom Off).
constexpr UINT ID_ZOOM_LEVEL_FIRST = 982;
constexpr UINT ID_ZOOM_LEVEL_SEVEN = 988;
constexpr UINT ID_ZOOM_LEVEL_LAST = 1004;
constexpr UINT kZoomLevelCommandBase = 1005;

// The keyboard scroll commands are ViewIds.h's ID_KEY_*.

// Window timers of the view.
constexpr std::uintptr_t kEditorZoomTimer = 2;         // the Zoom tool's repeat
constexpr std::uintptr_t kEditorProgressiveTimer = 3;  // the banded repaint
constexpr UINT kZoomRepeatFirstMs = 800;
constexpr UINT kZoomRepeatNextMs = 20;
constexpr UINT kProgressiveTickMs = 20;

// Update hints between an object-canvas document and its views.
enum EditorUpdateHint : int {
    kEditorHintRepaint = 1,      // repaint, new scroll sizes, auto-fit without moving
    kEditorHintRubberBand = 5,   // hint object: a document rectangle another view's band covers
    kEditorHintAfterUndo = 6,    // after an undo step: the whole view
    kEditorHintAutoFit = 7,      // auto-fit with moving, then the whole view
    kEditorHintRepaintRect = 8,  // hint object: a document rectangle repainted at once
};

// The colour of the hatching outside the page.
constexpr COLORREF kEditorHatchColor = RGB(192, 192, 192);
// The web page's background.
constexpr COLORREF kWebPageBackground = RGB(240, 240, 120);

// Status bar panes of an editor view: the set's key is the tool-set id.
constexpr int kEditorFirstPaneWidth = 200;
constexpr int kEditorPositionPaneWidth = 100;
constexpr int kEditorSizePaneWidth = 100;
constexpr int kEditorZoomPaneWidth = 60;

// The web page document type's tool set, current-tool key and its string.
constexpr int kWebPageToolSet = 108;
constexpr UINT IDS_KEY_WPB_CUR_TOOL = 56077;  // "WPBCurTool"

// The Page menu of the web page windows: no handler exists, so the items
// stay disabled.
constexpr UINT ID_PAGE_BACKGROUND = 2590;
constexpr UINT ID_PAGE_FOLDERS = 2591;
constexpr UINT ID_PAGE_GENERATE_HTML = 2592;
constexpr UINT ID_PAGE_KEYWORDS = 2593;

// The Additional Grid Settings dialog.
constexpr UINT IDD_GRID_SETTINGS = 1905;
constexpr int IDC_GRID_CUSTOM_COLOR = 1182;
constexpr int IDC_GRID_STYLE_SOLID = 1700;
constexpr int IDC_GRID_STYLE_DASH = 1228;
constexpr int IDC_GRID_STYLE_DOT = 1256;
constexpr int IDC_GRID_STYLE_DASH_DOT = 1227;
constexpr int IDC_GRID_STYLE_DASH_DOT_DOT = 1226;
// Grid line pen styles: 0 solid, 1 dashed, 2 dotted, 3 dash-dot, 4 dash-dot-dot.
constexpr int kGridPenStyleCount = 5;
