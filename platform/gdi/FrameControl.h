#pragma once
// Frames of standard controls drawn onto a device context in the colours of
// the application's palette. User-interface thread only.

#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"

constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_ADJUSTRECT = 0x2000;

// A push button's face over the rectangle: filled with the button colour and
// edged two pixels deep, raised, or sunk when DFCS_PUSHED or DFCS_CHECKED is
// set. With DFCS_BUTTONRADIO instead: a radio button's sunken circle, as large
// as the rectangle's shorter side and centred in it, white inside, with a dot
// when DFCS_CHECKED is set. False for other control types, an empty rectangle
// or a context without a surface.
BOOL DrawFrameControl(CDC* dc, const RECT& rect, UINT type, UINT state);
// The same; with DFCS_ADJUSTRECT the rectangle is then shrunk by the two-pixel
// edge, to the part inside the frame.
BOOL DrawFrameControl(CDC* dc, RECT* rect, UINT type, UINT state);

// Edges (DrawEdge): the outer and inner borders of a three-dimensional edge.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;

// The sides of the rectangle named by the BF_ flags, each border one pixel
// deep (outer at the rectangle's edge, inner one pixel in): a raised border is
// light at the top and left and dark at the bottom and right, a sunken one the
// reverse. BF_SOFT lightens the outer raised and darkens the outer sunken
// border's near side. The inside is not filled. With BF_ADJUST the rectangle is
// shrunk by the depth drawn on each named side. False for an empty rectangle,
// no border or a context without a surface.
BOOL DrawEdge(CDC* dc, RECT* rect, UINT edge, UINT flags);
