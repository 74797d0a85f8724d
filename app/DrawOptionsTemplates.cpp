// The Draw Options bar's layouts.
#include "app/DrawOptionsTemplates.h"

#include <algorithm>
#include <array>

#include "resources/ToolIds.h"

namespace {

using K = DrawOptionKind;

// Repeated groups: an edit with its spin-slider.
#define QV_EDIT_SPIN(edit, spin)   \
    {edit, K::Edit, 0, nullptr}, { \
        spin, K::Spin, 0, nullptr  \
    }

constexpr DrawOptionControl kZoom[] = {{1027, K::Combo, 64, nullptr}};

constexpr DrawOptionControl kGrid[] = {
    {923, K::Check, 0, "Grid"},
    {924, K::Check, 0, "Rulers"},
    {817, K::Check, 0, "Normal grid"},
    {856, K::Check, 0, "Pixel grid"},
    {1154, K::Check, 0, "B/W rulers"},
    {935, K::Check, 0, "Snap"},
    {927, K::Edit, 48, nullptr},
    QV_EDIT_SPIN(804, 805),
    {695, K::Combo, 90, nullptr},
    {696, K::Combo, 96, nullptr},
    {1306, K::Button, 0, "Additional Grid Settings"},
};

constexpr DrawOptionControl kTransform[] = {
    {503, K::Button, 0, "Apply"},    {518, K::Button, 0, "Cancel"},   {960, K::Button, 0, "Undo all"},
    {874, K::Button, 0, "Redo all"}, {806, K::Button, 0, "Settings"}, {537, K::Check, 0, "Confirm"},
    {557, K::Check, 0, "Draft"},
};

constexpr DrawOptionControl kSimpleCrop[] = {
    {2611, K::Button, 0, "Crop Now!"},
    {2614, K::Button, 0, "Restart"},
    {2608, K::Button, 0, "Redimension"},
    {2609, K::Button, 0, "New print area"},
};

constexpr DrawOptionControl kAdvancedCrop[] = {
    {503, K::Button, 0, "Apply"},        {518, K::Button, 0, "Cancel"},
    {960, K::Button, 0, "Undo all"},     {874, K::Button, 0, "Redo all"},
    {806, K::Button, 0, "Settings"},     {537, K::Check, 0, "Confirm"},
    {2608, K::Button, 0, "Redimension"}, {2609, K::Button, 0, "New print area"},
};

constexpr DrawOptionControl kPath[] = {
    {854, K::Check, 0, "Path"},
    {850, K::Check, 0, "Rubber band"},
    {848, K::Radio, 0, "Pen"},
    {841, K::Radio, 0, "Add"},
    {853, K::Radio, 0, "Subtract"},
    {852, K::Radio, 0, "Select"},
    {842, K::Radio, 0, "Angle"},
    {843, K::Radio, 0, "Free-hand"},
    {846, K::Radio, 0, "Magnetic"},
    {825, K::Button, 0, "Paint"},
    {634, K::Button, 0, "Fill"},
    {2509, K::Button, 0, "Fill sub-paths"},
    {767, K::Button, 0, "Stroke"},
    {635, K::Button, 0, "Selection fill"},
    {844, K::Button, 0, "From selection"},
    {849, K::Button, 0, "Open"},
    {851, K::Button, 0, "Save"},
    {847, K::Button, 0, "Close"},
    {942, K::Check, 0, "Radius"},
    {940, K::Check, 0, "Contrast"},
    {845, K::Gauge, 16, nullptr},
};

constexpr DrawOptionControl kShapeSelection[] = {
    {56038, K::Radio, 0, "Rectangle"}, {56040, K::Radio, 0, "Oval"},     {56039, K::Radio, 0, "Square"},
    {56041, K::Radio, 0, "Circle"},    {56043, K::Radio, 0, "Custom"},   {2524, K::Combo, 110, nullptr},
    {2525, K::Button, 0, "..."},       QV_EDIT_SPIN(819, 820),           QV_EDIT_SPIN(597, 598),
    {1025, K::Check, 0, "Wet edges"},  {884, K::Check, 0, "Anti-alias"},
};

constexpr DrawOptionControl kFreeSelection[] = {
    QV_EDIT_SPIN(819, 820),
    QV_EDIT_SPIN(597, 598),
    {1025, K::Check, 0, "Wet edges"},
    {884, K::Check, 0, "Anti-alias"},
};

constexpr DrawOptionControl kPencil[] = {
    {922, K::Check, 0, "Brushes"}, {876, K::Check, 0, "Replacer"}, {964, K::Check, 0, "Dynamic"},
    {505, K::Combo, 100, nullptr}, QV_EDIT_SPIN(819, 820),         {801, K::Combo, 86, nullptr},
    QV_EDIT_SPIN(953, 937),        {594, K::Combo, 96, nullptr},   QV_EDIT_SPIN(595, 596),
    {942, K::Check, 0, "Size"},    {941, K::Check, 0, "Opacity"},  {940, K::Check, 0, "Color"},
};

constexpr DrawOptionControl kPaintBrush[] = {
    {922, K::Check, 0, "Brushes"}, {505, K::Combo, 100, nullptr},   QV_EDIT_SPIN(819, 820),
    {594, K::Combo, 96, nullptr},  QV_EDIT_SPIN(595, 596),          {1025, K::Check, 0, "Wet edges"},
    {591, K::Check, 0, "Eraser"},  {514, K::Check, 0, "Build ink"}, {942, K::Check, 0, "Size"},
    {941, K::Check, 0, "Opacity"}, {940, K::Check, 0, "Color"},
};

constexpr DrawOptionControl kCloneBrush[] = {
    {922, K::Check, 0, "Brushes"},   {533, K::Check, 0, "Aligned"},    {534, K::Check, 0, "Stationary"},
    {505, K::Combo, 100, nullptr},   QV_EDIT_SPIN(819, 820),           {594, K::Combo, 96, nullptr},
    QV_EDIT_SPIN(595, 596),          {1025, K::Check, 0, "Wet edges"}, {591, K::Check, 0, "Eraser"},
    {514, K::Check, 0, "Build ink"}, {942, K::Check, 0, "Size"},       {941, K::Check, 0, "Opacity"},
};

constexpr DrawOptionControl kFill[] = {
    {505, K::Combo, 100, nullptr},    QV_EDIT_SPIN(819, 820),           QV_EDIT_SPIN(597, 598),
    {1025, K::Check, 0, "Wet edges"}, {884, K::Check, 0, "Anti-alias"}, {636, K::Check, 0, "Unrestricted"},
    {631, K::Check, 0, "Merged"},     {801, K::Combo, 86, nullptr},     QV_EDIT_SPIN(953, 937),
};

constexpr DrawOptionControl kText[] = {
    {950, K::Combo, 140, nullptr},    QV_EDIT_SPIN(933, 934),          {943, K::Check, 0, "Bold"},
    {945, K::Check, 0, "Italic"},     {949, K::Check, 0, "Underline"}, {948, K::Check, 0, "Strike-out"},
    {946, K::Radio, 0, "Left"},       {944, K::Radio, 0, "Center"},    {947, K::Radio, 0, "Right"},
    {884, K::Check, 0, "Anti-alias"},
};

constexpr DrawOptionControl kLine[] = {
    QV_EDIT_SPIN(929, 930),
    {766, K::Check, 0, "Connected"},
    {884, K::Check, 0, "Anti-alias"},
    {2567, K::Check, 0, "Object"},
};

constexpr DrawOptionControl kShape[] = {
    QV_EDIT_SPIN(929, 930),          {56064, K::Radio, 0, "Rectangle"}, {56065, K::Radio, 0, "Oval"},
    {56067, K::Radio, 0, "Square"},  {56068, K::Radio, 0, "Circle"},    {2568, K::Radio, 0, "Custom"},
    {2524, K::Combo, 110, nullptr},  {2525, K::Button, 0, "..."},       {920, K::Check, 0, "Filled"},
    {766, K::Check, 0, "Connected"}, {884, K::Check, 0, "Anti-alias"},  {2567, K::Check, 0, "Object"},
};

constexpr DrawOptionControl kLine2[] = {
    QV_EDIT_SPIN(929, 930),
    {884, K::Check, 0, "Anti-alias"},
};

constexpr DrawOptionControl kShape2[] = {
    QV_EDIT_SPIN(929, 930),           {56064, K::Radio, 0, "Rectangle"}, {56065, K::Radio, 0, "Oval"},
    {56067, K::Radio, 0, "Square"},   {56068, K::Radio, 0, "Circle"},    {2568, K::Radio, 0, "Custom"},
    {2524, K::Combo, 110, nullptr},   {2525, K::Button, 0, "..."},       {920, K::Check, 0, "Filled"},
    {884, K::Check, 0, "Anti-alias"},
};

#undef QV_EDIT_SPIN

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

std::span<const DrawOptionsTemplate> DrawOptionsTemplates() {
    return kTemplates;
}

const DrawOptionsTemplate* FindDrawOptionsTemplate(UINT templateId) {
    auto found =
        std::find_if(kTemplates.begin(), kTemplates.end(),
                     [templateId](const DrawOptionsTemplate& t) { return t.templateId == templateId; });
    return found != kTemplates.end() ? &*found : nullptr;
}
