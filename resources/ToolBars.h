#pragma once
// Tool-bar resources: a bar is its id and its buttons in order, each a
// command id (0 for a separator). The buttons' pictures are drawn by us,
// 16 x 16 pixels each, from the command id. The bars: 100 "Main" (file,
// print, clipboard, undo, browse, catalog and about), 201 the undo history
// palette's bar, 219 and 220 the Layer Palette's layers and mask bars, 558
// "Draw" (the tools) and 2493 the plug-in filters palette's bar.
// User-interface thread only.

#include <QImage>
#include <vector>

#include "platform/Win32Types.h"

struct ToolBarResource {
    UINT id;
    std::vector<UINT> buttons;
};

// The program's tool-bar resources, in id order.
const std::vector<ToolBarResource>& BuiltInToolBars();
// The tool bar with the id; null when there is none.
const ToolBarResource* FindToolBarResource(UINT id);
// The 16 x 16 picture (ARGB, transparent around the shape) of a button's
// command; a null image for a command without one. Needs no GUI application.
QImage ToolBarButtonImage(UINT command);
