#pragma once
// The image view's pointer modes: what a click at the mouse would start, and
// at once the row of the frame's tool cursor table (kToolCursorIds) that
// shows it. The numbers are those rows: they never change.

#include "resources/ids/ViewIds.h"

enum PointerMode : int {
    kPointerZoom = 0,
    // Selections: the new variant, then Ctrl (subtract), then Shift (add).
    kPointerRectSelection = 1,
    kPointerRectSelectionSubtract = 2,
    kPointerRectSelectionAdd = 3,
    kPointerOvalSelection = 4,
    kPointerOvalSelectionSubtract = 5,
    kPointerOvalSelectionAdd = 6,
    kPointerLasso = 7,
    kPointerLassoSubtract = 8,
    kPointerLassoAdd = 9,
    kPointerSelectionFill = 10,
    kPointerSelectionFillSubtract = 11,
    kPointerSelectionFillAdd = 12,
    kPointerMoveSelection = 13,
    kPointerDropper = 15,
    kPointerPaintBrush = 16,
    kPointerCloneBrush = 17,
    kPointerColorReplacer = 18,
    kPointerFill = 19,
    kPointerAirbrush = 20,
    kPointerText = 21,
    kPointerLine = 22,
    kPointerRectShape = 23,
    kPointerOvalShape = 24,
    kPointerCloneSource = 25,
    kPointerNothing = 26,
    kPointerHand = 27,
    kPointerHandDragging = 28,
    kPointerModalHandle = 30,
    kPointerPencil = 36,
    kPointerModalFirst = 37,
    kPointerModalLast = 92,
    kPointerPathFirst = 93,
    kPointerPathLast = 106,
    kPointerLayerMover = 108,
    // The custom selection shape: new, then Shift (add), then Ctrl (subtract).
    kPointerCustomSelection = 109,
    kPointerCustomSelectionAdd = 110,
    kPointerCustomSelectionSubtract = 111,
    // Picking vector objects: select, add, remove, the rubber band.
    kPointerObjectSelect = 112,
    kPointerObjectAdd = 113,
    kPointerObjectRemove = 114,
    kPointerObjectBand = 115,
    kPointerCustomShape = 116,
    // Simple crop: a new rectangle, its edges and corners, moving it.
    kPointerCropNew = 117,
    kPointerCropLeft = 118,
    kPointerCropRight = 119,
    kPointerCropTop = 120,
    kPointerCropBottom = 121,
    kPointerCropTopLeft = 122,
    kPointerCropTopRight = 123,
    kPointerCropBottomRight = 124,
    kPointerCropBottomLeft = 125,
    kPointerCropMove = 126,
    // No mode; always shown as kPointerNothing.
    kPointerNone = 128,
};

// The Ctrl (subtract) or Shift (add) variant of a new-selection mode.
constexpr int SelectionPointerVariant(int mode, bool add) {
    if (mode == kPointerCustomSelection)
        return add ? kPointerCustomSelectionAdd : kPointerCustomSelectionSubtract;
    return mode + (add ? kPointerRectSelectionAdd : kPointerRectSelectionSubtract) - kPointerRectSelection;
}

// The shape tool's mode for the main frame's shape command: none for a command that is no shape.
constexpr int ShapePointerMode(UINT shapeCommand) {
    switch (shapeCommand) {
        case ID_SHAPE_CUSTOM:
            return kPointerCustomShape;
        case ID_SHAPE_RECTANGLE:
        case ID_SHAPE_SQUARE:
            return kPointerRectShape;
        case ID_SHAPE_OVAL:
        case ID_SHAPE_CIRCLE:
            return kPointerOvalShape;
        default:
            return kPointerNone;
    }
}
