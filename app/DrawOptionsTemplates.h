#pragma once
// The Draw Options bar's 17 layouts: for each template (its id is the layout
// tool's id) the controls in tab order, each with its id, its kind, the width
// it takes and the text it shows when it has no picture. Positions follow from
// the order: one row, left to right. The bar's builder makes the widgets.

#include <span>

#include "platform/Win32Types.h"

enum class DrawOptionKind {
    Check,   // a check box; a picture makes it a toggle button
    Radio,   // one of the template's exclusive buttons
    Button,  // a push button
    Edit,    // an integer edit; a Spin follows it
    Spin,    // the spin-slider of the edit before it
    Combo,   // a drop-down list
    Gauge,   // an owner-drawn button painted by the frame
};

struct DrawOptionControl {
    UINT id;
    DrawOptionKind kind;
    int width;          // 0: the kind's own width
    const char* label;  // shown when the control has no picture
};

struct DrawOptionsTemplate {
    UINT templateId;
    std::span<const DrawOptionControl> controls;
};

// The 17 templates in layout-index order.
std::span<const DrawOptionsTemplate> DrawOptionsTemplates();
// Null for an id that is no template.
const DrawOptionsTemplate* FindDrawOptionsTemplate(UINT templateId);
