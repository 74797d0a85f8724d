#pragma once
// The editing tools. A tool's id is its command id, and the current tool is
// kept in the profile by that number: the values never change.

enum ToolId : int {
    kToolZoom = 300,
    kToolGrid = 301,
    kToolFreeTransform = 302,
    kToolAdvancedCrop = 303,
    kToolPath = 304,
    kToolShapeSelection = 305,
    kToolFreeSelection = 306,
    kToolPencil = 307,
    kToolPaintBrush = 308,
    kToolCloneBrush = 309,
    kToolFill = 310,
    kToolText = 311,
    kToolLine = 312,
    kToolShape = 313,
    kToolSelectionFill = 350,
    kToolLayerMover = 351,
    kToolHandScroller = 352,
    kToolColorDropper = 353,
    kToolAirbrush = 354,
    kToolLine2 = 355,
    kToolShape2 = 356,
    kToolSimpleCrop = 357,
    kToolFreeDeform = 670,
    kToolObjectSelector = 2547,
    // The dropper of a running adjustment session; never kept.
    kToolSessionDropper = 1894,
};
