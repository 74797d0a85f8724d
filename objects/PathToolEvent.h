#pragma once
// The record the image view fills for every mouse event of the Path tool and
// the path's tool handlers fill back. The path keeps a copy of the last press
// (its down event) that the drag and release handlers continue from.

#include "image/Vector2.h"
#include "platform/Win32Types.h"

class C_BezierPath;
class C_Image;

// What lies under the pointer.
struct C_PathHit {
    int kind;               // 0 nothing, 1 curve, 2 anchor, 3 control handle
    int endCode;            // 0 none, 1 end of another open sub-path, 2 first / 3 last node of the drawn one
    C_BezierPath* subPath;  // the sub-path hit
    int node;               // the node hit; for a curve, where the segment starts
    int secondNode;         // for a curve, where the segment ends
    int handle;             // for a handle: 0 out, 1 in
};

// Action codes the hover leaves in the event.
enum : int {
    kPathActMagneticPickUp = 0,
    kPathActMagneticNew = 1,
    kPathActMagneticEdges = 2,
    kPathActMagneticJoin = 3,
    kPathActMagneticClose = 4,
    kPathActFreehandPickUp = 5,
    kPathActFreehandNew = 6,
    kPathActMarqueeAdd = 7,
    kPathActMarquee = 8,
    kPathActNewSubPath = 9,
    kPathActMoveHandle = 10,
    kPathActMoveHandleTurning = 11,
    kPathActCloneSubPath = 12,
    kPathActMoveSegment = 13,
    kPathActInsertAnchor = 14,
    kPathActMoveAnchor = 15,
    kPathActRenewHandles = 16,
    kPathActRenewOutHandle = 17,
    kPathActCornerHandle = 18,
    kPathActDeleteAnchor = 19,
    kPathActPickUp = 20,
    kPathActAppendAnchor = 21,
    kPathActClose = 22,
    kPathActJoin = 23,
    kPathActPullLastHandle = 24,
    kPathActDeleteEnd = 25,
    kPathActionCount = 26,
};

// The string id of each action's undo label; 0 for the rubber bands, which
// change no node.
inline constexpr UINT kPathToolActionLabels[kPathActionCount] = {
    60061, 2347,  2345,  60068, 60067, 2348,  2346,  0,     0,     60054, 60055, 60056, 60057,
    60058, 60059, 60060, 60061, 60062, 60063, 60064, 60065, 60066, 60067, 60068, 60069, 60070,
};

struct C_PathToolEvent {
    int toolMode;  // 0 Normal, 1 Add, 2 Sub, 3 Select/Move, 4 Angle Conversion, 5 Free-hand, 6 Magnetic
    int x;
    int y;
    int alt;
    int ctrl;
    int shift;
    C_Image* image;  // active layer's image, traced by the Magnetic Pen
    int layerX;
    int layerY;
    double fitTolerance;
    int searchRadius;
    int contrastThreshold;
    int snapToNearerEdges;
    double isolationThreshold;
    double zoom;
    int cursor;    // out: cursor code 1..14, 0 none
    int accepted;  // out
    int action;    // out of the hover handler: action code 0..25
    C_PathHit hit;
    int nodeWasSmooth;
    double keptLength;
    int downX;
    int downY;
    int lastX;
    int lastY;
    Vector2 savedInHandle;   // (1, 1) until a segment drag saves one
    Vector2 savedOutHandle;  // (1, 1) until a segment drag saves one
    double handleAngle;
    int straightSegment;
    int freehandStart;
};
