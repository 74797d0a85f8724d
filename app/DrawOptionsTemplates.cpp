// The Draw Options bar's layouts.
#include "app/DrawOptionsTemplates.h"

#include <algorithm>
#include <array>

#include "resources/ToolIds.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/ColourControls.h"
#include "resources/ids/ViewIds.h"

namespace {

using K = DrawOptionKind;

// Repeated groups: an edit with its spin-slider.
#define QV_EDIT_SPIN(edit, spin)   \
    {edit, K::Edit, 0, nullptr}, { \
        spin, K::Spin, 0, nullptr  \
    }

// A layout of one control is still an array, because DrawOptionsTemplate keeps a span over it.
// Every combo in these tables has a null label and an explicit width, here 64; the entries of its
// list are not part of the table.
constexpr DrawOptionControl kZoom[] = {{IDC_DRAW_OPTIONS_ZOOM, K::Combo, 64, nullptr}};

// QV_EDIT_SPIN adds two entries, so this table has 12: six checks, the lone grid size edit, an
// edit with its spin, two combos and a button. The grid size edit has no Spin after it and sets
// its own width of 48, so code walking a layout cannot assume that a Spin follows each Edit.
constexpr DrawOptionControl kGrid[] = {
    {IDC_DRAW_OPTIONS_SHOW_GRID, K::Check, 0, "Grid"},
    {IDC_DRAW_OPTIONS_RULERS, K::Check, 0, "Rulers"},
    {IDC_DRAW_OPTIONS_NORMAL_GRID, K::Check, 0, "Normal grid"},
    {IDC_DRAW_OPTIONS_PIXEL_GRID, K::Check, 0, "Pixel grid"},
    {IDC_DRAW_OPTIONS_BW_RULERS, K::Check, 0, "B/W rulers"},
    {IDC_DRAW_OPTIONS_SNAP, K::Check, 0, "Snap"},
    {IDC_DRAW_OPTIONS_GRID_SIZE, K::Edit, 48, nullptr},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_MIN_GRID_ZOOM, IDC_DRAW_OPTIONS_MIN_GRID_ZOOM_SPIN),
    {IDC_DRAW_OPTIONS_GRID_STYLE, K::Combo, 90, nullptr},
    {IDC_DRAW_OPTIONS_GRID_UNIT, K::Combo, 96, nullptr},
    {IDC_DRAW_OPTIONS_GRID_SETTINGS, K::Button, 0, "Additional Grid Settings"},
};

// The first six entries are repeated in the same order in kAdvancedCrop, with the same ids. A
// handler or a label changed for one of them concerns both layouts.
constexpr DrawOptionControl kTransform[] = {
    {IDC_DRAW_OPTIONS_APPLY, K::Button, 0, "Apply"},
    {IDC_DRAW_OPTIONS_CANCEL, K::Button, 0, "Cancel"},
    {IDC_DRAW_OPTIONS_UNDO_ALL, K::Button, 0, "Undo all"},
    {IDC_DRAW_OPTIONS_REDO_ALL, K::Button, 0, "Redo all"},
    {ID_MODAL_EDIT_SETTINGS, K::Button, 0, "Settings"},
    {IDC_DRAW_OPTIONS_CONFIRM, K::Check, 0, "Confirm"},
    {IDC_DRAW_OPTIONS_DRAFT, K::Check, 0, "Draft"},
};

// Push buttons only, so this layout has no state to fill in when the tool changes. Redimension and
// New print area come back under the same ids in kAdvancedCrop.
constexpr DrawOptionControl kSimpleCrop[] = {
    {IDC_DRAW_OPTIONS_CROP_NOW, K::Button, 0, "Crop Now!"},
    {IDC_DRAW_OPTIONS_CROP_RESTART, K::Button, 0, "Restart"},
    {IDC_DRAW_OPTIONS_REDIMENSION, K::Button, 0, "Redimension"},
    {IDC_DRAW_OPTIONS_NEW_PRINT_AREA, K::Button, 0, "New print area"},
};

// The shared edit controls of kTransform without Draft, followed by the last two buttons of
// kSimpleCrop. Controls are found by id, so an id may appear in several layouts but should appear
// once within a layout.
constexpr DrawOptionControl kAdvancedCrop[] = {
    {IDC_DRAW_OPTIONS_APPLY, K::Button, 0, "Apply"},
    {IDC_DRAW_OPTIONS_CANCEL, K::Button, 0, "Cancel"},
    {IDC_DRAW_OPTIONS_UNDO_ALL, K::Button, 0, "Undo all"},
    {IDC_DRAW_OPTIONS_REDO_ALL, K::Button, 0, "Redo all"},
    {ID_MODAL_EDIT_SETTINGS, K::Button, 0, "Settings"},
    {IDC_DRAW_OPTIONS_CONFIRM, K::Check, 0, "Confirm"},
    {IDC_DRAW_OPTIONS_REDIMENSION, K::Button, 0, "Redimension"},
    {IDC_DRAW_OPTIONS_NEW_PRINT_AREA, K::Button, 0, "New print area"},
};

// The seven Radio entries form one exclusive group, the pen modes; another choice added here as
// Radio entries would join that group and release the pen. The two pressure checks carry the ids
// that the brush layouts label Size and Color, but here they read Radius and Contrast. The gauge
// has no label because the frame paints it, in a width of 16.
constexpr DrawOptionControl kPath[] = {
    {IDC_DRAW_OPTIONS_PATH_VISIBLE, K::Check, 0, "Path"},
    {IDC_DRAW_OPTIONS_RUBBER_BAND, K::Check, 0, "Rubber band"},
    {IDC_DRAW_OPTIONS_PEN, K::Radio, 0, "Pen"},
    {IDC_DRAW_OPTIONS_PEN_ADD, K::Radio, 0, "Add"},
    {IDC_DRAW_OPTIONS_PEN_SUBTRACT, K::Radio, 0, "Subtract"},
    {IDC_DRAW_OPTIONS_PEN_SELECT, K::Radio, 0, "Select"},
    {IDC_DRAW_OPTIONS_PEN_ANGLE, K::Radio, 0, "Angle"},
    {IDC_DRAW_OPTIONS_PEN_FREEHAND, K::Radio, 0, "Free-hand"},
    {IDC_DRAW_OPTIONS_PEN_MAGNETIC, K::Radio, 0, "Magnetic"},
    {IDC_DRAW_OPTIONS_PATH_PAINT, K::Button, 0, "Paint"},
    {IDC_DRAW_OPTIONS_PATH_FILL, K::Button, 0, "Fill"},
    {IDC_DRAW_OPTIONS_PATH_FILL_SUBPATHS, K::Button, 0, "Fill sub-paths"},
    {IDC_DRAW_OPTIONS_PATH_STROKE, K::Button, 0, "Stroke"},
    {IDC_DRAW_OPTIONS_PATH_SELECTION_FILL, K::Button, 0, "Selection fill"},
    {IDC_DRAW_OPTIONS_PATH_FROM_SELECTION, K::Button, 0, "From selection"},
    {IDC_DRAW_OPTIONS_PATH_OPEN, K::Button, 0, "Open"},
    {IDC_DRAW_OPTIONS_PATH_SAVE, K::Button, 0, "Save"},
    {IDC_DRAW_OPTIONS_PATH_OPTIONS, K::Button, 0, "Options"},
    {IDC_DRAW_OPTIONS_PRESSURE_SIZE, K::Check, 0, "Radius"},
    {IDC_DRAW_OPTIONS_PRESSURE_COLOR, K::Check, 0, "Contrast"},
    {ID_PATH_GAUGE, K::Gauge, 16, nullptr},
};

// The shape radios have their own ID_SELECTION_SHAPE_ ids, apart from the ID_SHAPE_ ids of the
// drawing tools, so the two choices stay separate. The custom shape combo and its "..." button use
// the same ids as in kShape and kShape2.
constexpr DrawOptionControl kShapeSelection[] = {
    {ID_SELECTION_SHAPE_RECTANGLE, K::Radio, 0, "Rectangle"},
    {ID_SELECTION_SHAPE_OVAL, K::Radio, 0, "Oval"},
    {ID_SELECTION_SHAPE_SQUARE, K::Radio, 0, "Square"},
    {ID_SELECTION_SHAPE_CIRCLE, K::Radio, 0, "Circle"},
    {ID_SELECTION_SHAPE_CUSTOM, K::Radio, 0, "Custom"},
    {IDC_DRAW_OPTIONS_CUSTOM_SHAPE, K::Combo, 110, nullptr},
    {IDC_DRAW_OPTIONS_CUSTOM_SHAPE_BROWSE, K::Button, 0, "..."},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_OPACITY, IDC_DRAW_OPTIONS_OPACITY_SPIN),
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_FEATHER, IDC_DRAW_OPTIONS_FEATHER_SPIN),
    {IDC_WET_EDGES, K::Check, 0, "Wet edges"},
    {IDC_DRAW_OPTIONS_ANTI_ALIAS, K::Check, 0, "Anti-alias"},
};

// The same six entries that end kShapeSelection: two edit and spin pairs, then two checks. A
// change to these common options belongs in both tables.
constexpr DrawOptionControl kFreeSelection[] = {
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_OPACITY, IDC_DRAW_OPTIONS_OPACITY_SPIN),
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_FEATHER, IDC_DRAW_OPTIONS_FEATHER_SPIN),
    {IDC_WET_EDGES, K::Check, 0, "Wet edges"},
    {IDC_DRAW_OPTIONS_ANTI_ALIAS, K::Check, 0, "Anti-alias"},
};

// The matching controls, match mode and tolerance, are shared with kFill, and the fading controls
// with the other two brush layouts. There is no Wet edges check, in line with
// CMainFrame::GetWetEdges, which answers 0 while the Pencil is current. The Brushes check uses the
// id ID_VIEW_BRUSH_PALETTE, not one of the bar's own.
constexpr DrawOptionControl kPencil[] = {
    {ID_VIEW_BRUSH_PALETTE, K::Check, 0, "Brushes"},
    {IDC_DRAW_OPTIONS_REPLACER, K::Check, 0, "Replacer"},
    {IDC_DRAW_OPTIONS_DYNAMIC, K::Check, 0, "Dynamic"},
    {IDC_DRAW_OPTIONS_BLEND_MODE, K::Combo, 100, nullptr},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_OPACITY, IDC_DRAW_OPTIONS_OPACITY_SPIN),
    {IDC_DRAW_OPTIONS_MATCH_MODE, K::Combo, 86, nullptr},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_TOLERANCE, IDC_DRAW_OPTIONS_TOLERANCE_SPIN),
    {IDC_DRAW_OPTIONS_FADING, K::Combo, 96, nullptr},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_FADING_STEPS, IDC_DRAW_OPTIONS_FADING_STEPS_SPIN),
    {IDC_DRAW_OPTIONS_PRESSURE_SIZE, K::Check, 0, "Size"},
    {IDC_DRAW_OPTIONS_PRESSURE_OPACITY, K::Check, 0, "Opacity"},
    {IDC_DRAW_OPTIONS_PRESSURE_COLOR, K::Check, 0, "Color"},
};

// Each edit must come directly before its spin, which serves the edit before it; the macro keeps
// the two together when entries are moved. For example, the opacity pair fills positions 2 and 3,
// counted from 0, and the fading combo is at 4.
constexpr DrawOptionControl kPaintBrush[] = {
    {ID_VIEW_BRUSH_PALETTE, K::Check, 0, "Brushes"},
    {IDC_DRAW_OPTIONS_BLEND_MODE, K::Combo, 100, nullptr},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_OPACITY, IDC_DRAW_OPTIONS_OPACITY_SPIN),
    {IDC_DRAW_OPTIONS_FADING, K::Combo, 96, nullptr},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_FADING_STEPS, IDC_DRAW_OPTIONS_FADING_STEPS_SPIN),
    {IDC_WET_EDGES, K::Check, 0, "Wet edges"},
    {IDC_DRAW_OPTIONS_ERASER, K::Check, 0, "Eraser"},
    {IDC_DRAW_OPTIONS_BUILD_INK, K::Check, 0, "Build ink"},
    {IDC_DRAW_OPTIONS_PRESSURE_SIZE, K::Check, 0, "Size"},
    {IDC_DRAW_OPTIONS_PRESSURE_OPACITY, K::Check, 0, "Opacity"},
    {IDC_DRAW_OPTIONS_PRESSURE_COLOR, K::Check, 0, "Color"},
};

// From the blend combo on, this is kPaintBrush without the last check, pressure on colour. The two
// clone checks are Check entries and not Radio, so the table itself does not make them exclusive.
constexpr DrawOptionControl kCloneBrush[] = {
    {ID_VIEW_BRUSH_PALETTE, K::Check, 0, "Brushes"},
    {IDC_DRAW_OPTIONS_CLONE_ALIGNED, K::Check, 0, "Aligned"},
    {IDC_DRAW_OPTIONS_CLONE_STATIONARY, K::Check, 0, "Stationary"},
    {IDC_DRAW_OPTIONS_BLEND_MODE, K::Combo, 100, nullptr},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_OPACITY, IDC_DRAW_OPTIONS_OPACITY_SPIN),
    {IDC_DRAW_OPTIONS_FADING, K::Combo, 96, nullptr},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_FADING_STEPS, IDC_DRAW_OPTIONS_FADING_STEPS_SPIN),
    {IDC_WET_EDGES, K::Check, 0, "Wet edges"},
    {IDC_DRAW_OPTIONS_ERASER, K::Check, 0, "Eraser"},
    {IDC_DRAW_OPTIONS_BUILD_INK, K::Check, 0, "Build ink"},
    {IDC_DRAW_OPTIONS_PRESSURE_SIZE, K::Check, 0, "Size"},
    {IDC_DRAW_OPTIONS_PRESSURE_OPACITY, K::Check, 0, "Opacity"},
};

// Combines the opacity, feather and edge options of the selection layouts with the match mode and
// tolerance of kPencil, all under the same ids.
constexpr DrawOptionControl kFill[] = {
    {IDC_DRAW_OPTIONS_BLEND_MODE, K::Combo, 100, nullptr},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_OPACITY, IDC_DRAW_OPTIONS_OPACITY_SPIN),
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_FEATHER, IDC_DRAW_OPTIONS_FEATHER_SPIN),
    {IDC_WET_EDGES, K::Check, 0, "Wet edges"},
    {IDC_DRAW_OPTIONS_ANTI_ALIAS, K::Check, 0, "Anti-alias"},
    {IDC_DRAW_OPTIONS_UNRESTRICTED, K::Check, 0, "Unrestricted"},
    {IDC_DRAW_OPTIONS_MERGED, K::Check, 0, "Merged"},
    {IDC_DRAW_OPTIONS_MATCH_MODE, K::Combo, 86, nullptr},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_TOLERANCE, IDC_DRAW_OPTIONS_TOLERANCE_SPIN),
};

// The three alignment buttons are the only Radio entries, so exactly this group is exclusive; the
// four style checks can be set in any combination. The font combo is the widest control of all the
// layouts, at 140.
constexpr DrawOptionControl kText[] = {
    {IDC_DRAW_OPTIONS_FONT, K::Combo, 140, nullptr},
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_FONT_SIZE, IDC_DRAW_OPTIONS_FONT_SIZE_SPIN),
    {IDC_DRAW_OPTIONS_BOLD, K::Check, 0, "Bold"},
    {IDC_DRAW_OPTIONS_ITALIC, K::Check, 0, "Italic"},
    {IDC_DRAW_OPTIONS_UNDERLINE, K::Check, 0, "Underline"},
    {IDC_DRAW_OPTIONS_STRIKE_OUT, K::Check, 0, "Strike-out"},
    {IDC_DRAW_OPTIONS_ALIGN_LEFT, K::Radio, 0, "Left"},
    {IDC_DRAW_OPTIONS_ALIGN_CENTER, K::Radio, 0, "Center"},
    {IDC_DRAW_OPTIONS_ALIGN_RIGHT, K::Radio, 0, "Right"},
    {IDC_DRAW_OPTIONS_ANTI_ALIAS, K::Check, 0, "Anti-alias"},
};

// Connected and Object are what set this layout apart from kLine2, which keeps only the width pair
// and Anti-alias.
constexpr DrawOptionControl kLine[] = {
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_LINE_WIDTH, IDC_DRAW_OPTIONS_LINE_WIDTH_SPIN),
    {IDC_DRAW_OPTIONS_CONNECTED, K::Check, 0, "Connected"},
    {IDC_DRAW_OPTIONS_ANTI_ALIAS, K::Check, 0, "Anti-alias"},
    {IDC_DRAW_OPTIONS_OBJECT, K::Check, 0, "Object"},
};

// Five exclusive shapes, with the combo and the "..." button for the custom one placed right after
// the Custom radio, since the order in the table is the order on the bar.
constexpr DrawOptionControl kShape[] = {
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_LINE_WIDTH, IDC_DRAW_OPTIONS_LINE_WIDTH_SPIN),
    {ID_SHAPE_RECTANGLE, K::Radio, 0, "Rectangle"},
    {ID_SHAPE_OVAL, K::Radio, 0, "Oval"},
    {ID_SHAPE_SQUARE, K::Radio, 0, "Square"},
    {ID_SHAPE_CIRCLE, K::Radio, 0, "Circle"},
    {ID_SHAPE_CUSTOM, K::Radio, 0, "Custom"},
    {IDC_DRAW_OPTIONS_CUSTOM_SHAPE, K::Combo, 110, nullptr},
    {IDC_DRAW_OPTIONS_CUSTOM_SHAPE_BROWSE, K::Button, 0, "..."},
    {IDC_DRAW_OPTIONS_FILLED, K::Check, 0, "Filled"},
    {IDC_DRAW_OPTIONS_CONNECTED, K::Check, 0, "Connected"},
    {IDC_DRAW_OPTIONS_ANTI_ALIAS, K::Check, 0, "Anti-alias"},
    {IDC_DRAW_OPTIONS_OBJECT, K::Check, 0, "Object"},
};

// A subset of kLine with the same ids. Code that sets up the Connected or Object check must expect
// that it is absent while this layout is shown.
constexpr DrawOptionControl kLine2[] = {
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_LINE_WIDTH, IDC_DRAW_OPTIONS_LINE_WIDTH_SPIN),
    {IDC_DRAW_OPTIONS_ANTI_ALIAS, K::Check, 0, "Anti-alias"},
};

// kShape without Connected and Object: 11 entries against 13, the others in the same order.
constexpr DrawOptionControl kShape2[] = {
    QV_EDIT_SPIN(IDC_DRAW_OPTIONS_LINE_WIDTH, IDC_DRAW_OPTIONS_LINE_WIDTH_SPIN),
    {ID_SHAPE_RECTANGLE, K::Radio, 0, "Rectangle"},
    {ID_SHAPE_OVAL, K::Radio, 0, "Oval"},
    {ID_SHAPE_SQUARE, K::Radio, 0, "Square"},
    {ID_SHAPE_CIRCLE, K::Radio, 0, "Circle"},
    {ID_SHAPE_CUSTOM, K::Radio, 0, "Custom"},
    {IDC_DRAW_OPTIONS_CUSTOM_SHAPE, K::Combo, 110, nullptr},
    {IDC_DRAW_OPTIONS_CUSTOM_SHAPE_BROWSE, K::Button, 0, "..."},
    {IDC_DRAW_OPTIONS_FILLED, K::Check, 0, "Filled"},
    {IDC_DRAW_OPTIONS_ANTI_ALIAS, K::Check, 0, "Anti-alias"},
};

#undef QV_EDIT_SPIN

// The position of an entry is its layout index, so inserting or reordering entries renumbers the
// layouts. The size must follow the list: too many entries do not compile, while too few leave
// templates with id 0 and no controls at the end. The spans point at the arrays above, which last
// as long as the program.
const std::array<DrawOptionsTemplate, 17> kTemplates = {{
    {kToolZoom, kZoom},
    {kToolGrid, kGrid},
    {kToolFreeTransform, kTransform},
    {kToolSimpleCrop, kSimpleCrop},
    {kToolAdvancedCrop, kAdvancedCrop},
    {kToolPath, kPath},
    {kToolShapeSelection, kShapeSelection},
    {kToolFreeSelection, kFreeSelection},
    {kToolPencil, kPencil},
    {kToolPaintBrush, kPaintBrush},
    {kToolCloneBrush, kCloneBrush},
    {kToolFill, kFill},
    {kToolText, kText},
    {kToolLine, kLine},
    {kToolShape, kShape},
    {kToolLine2, kLine2},
    {kToolShape2, kShape2},
}};

}  // namespace

// Gives a view of the static table, not a copy, so the result stays valid and can be indexed by
// layout index.
std::span<const DrawOptionsTemplate> DrawOptionsTemplates() {
    return kTemplates;
}

const DrawOptionsTemplate* FindDrawOptionsTemplate(UINT templateId) {
    // Compares ids from the front and stops at the first match, so a second entry with the same id
    // would never be found. For kToolGrid the first entry fails and the second matches, which
    // gives the 12 controls of kGrid.
    auto found =
        std::find_if(kTemplates.begin(), kTemplates.end(),
                     [templateId](const DrawOptionsTemplate& t) { return t.templateId == templateId; });
    // The pointer leads into the static table and must not be freed; callers have to test for null
    // before they read the controls.
    return found != kTemplates.end() ? &*found : nullptr;
}
