/*
 * Keeps each drawing tool's options in a record described by a table, which pairs members of the
 * working set with profile keys, defaults and ranges, so generic loops do the construction, tool
 * switching, loading and saving. Store copies the working set into a tool's record and Load copies
 * it back, touching only the fields in that tool's table; other working values carry over from
 * tool to tool. Fill-style pairs travel separately and stay put while the shared lock is set.
 * LoadSettings fills the records and the working fill pair, so a Load must follow before the
 * working set shows a tool's stored values. The remaining functions keep no state: they map tool
 * ids, build blend lists and compute stroke fall-off.
 */
#include "app/ToolOptions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/OptionGroups.h"
#include "common/Settings.h"
#include "common/imaging/ImageOptionGroups.h"
#include "image/Image.h"
#include "resources/Resource.h"
#include "resources/ids/AppIds.h"

// ---- Tool ids ----

namespace {

// The position is the layout index, so inserting an id in the middle shifts those after it:
// kToolZoom is 0, kToolPencil 8, kToolShape2 16. kToolLine2 and kToolShape2 have indexes of their
// own here although they share records with kToolLine and kToolShape.
constexpr std::array<int, 17> kLayoutTools = {
    kToolZoom,       kToolGrid,           kToolFreeTransform, kToolSimpleCrop, kToolAdvancedCrop,
    kToolPath,       kToolShapeSelection, kToolFreeSelection, kToolPencil,     kToolPaintBrush,
    kToolCloneBrush, kToolFill,           kToolText,          kToolLine,       kToolShape,
    kToolLine2,      kToolShape2};
// The position is the pointer index that GetPointerToolIndex returns, so the order matters here
// too.
constexpr std::array<int, 4> kPointerTools = {kToolObjectSelector, kToolLayerMover, kToolHandScroller,
                                              kToolColorDropper};

int IndexIn(std::span<const int> ids, int toolId) {
    const auto found = std::find(ids.begin(), ids.end(), toolId);
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

}  // namespace

// Swaps a borrowing tool's id for the lender's before the search, so kToolAirbrush gives 9, the
// index of kToolPaintBrush. The way back is not symmetric: GetLayoutTool(9) gives kToolPaintBrush.
// Only the layout is borrowed; the airbrush and the selection fill keep records of their own.
int GetOptionsBarIndex(int toolId) {
    switch (toolId) {
        case kToolFreeDeform:
            toolId = kToolFreeTransform;
            break;
        case kToolAirbrush:
            toolId = kToolPaintBrush;
            break;
        case kToolSelectionFill:
            toolId = kToolFill;
            break;
        default:
            break;
    }
    return IndexIn(kLayoutTools, toolId);
}

// The bounds test comes before the indexing, so the -1 that GetOptionsBarIndex gives for an
// unlisted id comes back as -1.
int GetLayoutTool(int index) {
    return index >= 0 && index < static_cast<int>(kLayoutTools.size()) ? kLayoutTools[index] : -1;
}

int GetPointerToolIndex(int toolId) {
    return IndexIn(kPointerTools, toolId);
}

// Searches kLayoutTools directly because GetOptionsBarIndex would turn kToolFreeDeform into
// kToolFreeTransform and so accept it. The two other borrowing tools are therefore named one by
// one.
int ValidateToolId(int toolId) {
    // Borrowed layouts do not count: a stored Free Deform is not restored.
    if (IndexIn(kLayoutTools, toolId) >= 0 || GetPointerToolIndex(toolId) >= 0 ||
        toolId == kToolSelectionFill || toolId == kToolAirbrush)
        return toolId;
    return kToolZoom;
}

// Adding 50 before the integer division rounds to the nearest value: 50 gives 12800 / 100 = 128, 1
// gives 305 / 100 = 3, and 100 gives 255.
int OpacityToByte(int opacity) {
    return (opacity * 255 + 50) / 100;
}

// ---- Records ----

namespace {

using TO = ToolOptions;
using TF = ToolField;

// The pointer to member lets one loop read, copy or write the same field in the working set and in
// a record.
constexpr TF Ranged(std::int32_t TO::*field, const char* key, int def, int lo, int hi) {
    return {field, key, def, TF::Ranged, lo, hi};
}
// Leaves lo and hi at their ToolField defaults, since ReadField does not pass them on for a flag.
constexpr TF Flag(std::int32_t TO::*field, const char* key, int def) {
    return {field, key, def, TF::Flag};
}

// The path record reuses tabletSize and tabletColor for its radius and contrast keys, so these
// working fields change meaning with the current tool. In this and the following tables the key
// strings are the stored names; renaming one loses the value users have saved.
const TF kPathFields[] = {
    Flag(&TO::tabletSize, "PathMagRadiusTablet", 1),
    Flag(&TO::tabletColor, "PathMagContrastTablet", 1),
};
const TF kSelFillFields[] = {
    Ranged(&TO::opacity, "SelFillOpac", 100, 1, 100),
    Ranged(&TO::matchMode, "SelFillMatchMode", 0, 0, 3),
    Ranged(&TO::tolerance, "SelFillTolerance", 0, 0, 255),
    Ranged(&TO::blendIndex, "SelFillBlendMode", 0, 0, 25),
    Ranged(&TO::feather, "SelFillFeather", 0, 0, 250),
    Flag(&TO::wetEdges, "SelFillWetEdge", 0),
    Flag(&TO::antiAlias, "SelFillAA", 0),
    Flag(&TO::unrestrictedFill, "SelFillUnrestricted", 0),
    Flag(&TO::mergedMatching, "SelFillMerged", 0),
};
// Has the same fields as the selection fill, but mergedMatching is AsRead here, so ReadField takes
// the stored integer with neither flag nor range handling.
const TF kFillFields[] = {
    Ranged(&TO::opacity, "PaintFillOpac", 100, 1, 100),
    Ranged(&TO::matchMode, "PaintFillMatchMode", 0, 0, 3),
    Ranged(&TO::tolerance, "PaintFillTolerance", 0, 0, 255),
    Ranged(&TO::blendIndex, "PaintFillBlendMode", 0, 0, 25),
    Ranged(&TO::feather, "PaintFillFeather", 0, 0, 250),
    Flag(&TO::wetEdges, "PaintFillWetEdge", 0),
    Flag(&TO::antiAlias, "PaintFillAA", 0),
    Flag(&TO::unrestrictedFill, "FillUnrestricted", 0),
    {&TO::mergedMatching, "PaintFillMerged", 0, TF::AsRead},
};
const TF kPencilFields[] = {
    Ranged(&TO::opacity, "PencilOpac", 100, 1, 100),
    Ranged(&TO::matchMode, "PencilMatchMode", 0, 0, 3),
    Ranged(&TO::tolerance, "PencilTolerance", 0, 0, 255),
    Ranged(&TO::fadingSteps, "PencilFadingSteps", 100, 1, 200),
    Ranged(&TO::fadingMode, "PencilFadingMode", 0, 0, 2),
    Flag(&TO::tabletSize, "PencilSizeTablet", 1),
    Flag(&TO::tabletColor, "PencilColorTablet", 1),
    Flag(&TO::tabletOpacity, "PencilOpacTablet", 1),
    Ranged(&TO::blendIndex, "PencilBlendMode", 0, 0, 25),
};
// blendIndex starts at 1, the second entry of the blend list. Each Paint list begins with codes 0
// and 1, so that is Dissolve for any image. The default opacity of 50 becomes an opacity byte of
// 128.
const TF kAirbrushFields[] = {
    Ranged(&TO::opacity, "SprayOpac", 50, 1, 100),
    Ranged(&TO::fadingSteps, "SprayFadingSteps", 100, 1, 200),
    Ranged(&TO::fadingMode, "SprayFadingMode", 0, 0, 2),
    Flag(&TO::tabletSize, "SpraySizeTablet", 1),
    Flag(&TO::tabletColor, "SprayColorTablet", 1),
    Flag(&TO::tabletOpacity, "SprayOpacTablet", 1),
    Ranged(&TO::blendIndex, "SprayBlendMode", 1, 0, 25),
    Flag(&TO::wetEdges, "SprayWetEdge", 0),
    Flag(&TO::eraser, "SprayEraser", 0),
};
const TF kBrushFields[] = {
    Ranged(&TO::opacity, "BrushOpacity", 100, 1, 100),
    Ranged(&TO::fadingSteps, "BrushAutoFadingSteps", 100, 1, 200),
    Ranged(&TO::fadingMode, "BrushAutoFading", 0, 0, 2),
    Flag(&TO::tabletSize, "BrushSizeTablet", 1),
    Flag(&TO::tabletColor, "BrushColorTablet", 1),
    Flag(&TO::tabletOpacity, "BrushOpacityTablet", 1),
    Ranged(&TO::blendIndex, "BrushBlending", 0, 0, 25),
    Flag(&TO::wetEdges, "BrushWetEdges", 0),
    Flag(&TO::buildInk, "BrushBuildInk", 0),
    Flag(&TO::eraser, "BrushEraser", 0),
};
// tabletColor is not listed, so loading the clone brush leaves the previous tool's value in the
// working set.
const TF kCloneFields[] = {
    Ranged(&TO::opacity, "CloneOpac", 100, 1, 100),
    Ranged(&TO::fadingSteps, "CloneFadingSteps", 100, 1, 200),
    Ranged(&TO::fadingMode, "CloneFadingMode", 0, 0, 2),
    Flag(&TO::tabletSize, "CloneSizeTablet", 1),
    Flag(&TO::tabletOpacity, "CloneOpacTablet", 1),
    Ranged(&TO::blendIndex, "CloneBlendMode", 0, 0, 25),
    Flag(&TO::wetEdges, "CloneWetEdge", 0),
    Flag(&TO::buildInk, "CloneBuildInk", 0),
    Flag(&TO::eraser, "CloneEraser", 0),
};
// Only antiAlias belongs to the record; the font, size, styles and alignment live in the shared
// values and go through LoadTextSettings and SaveTextSettings.
const TF kTextFields[] = {
    Flag(&TO::antiAlias, "TextAA", 1),
};
const TF kFreeSelFields[] = {
    Ranged(&TO::opacity, "FreeHandOpac", 100, 1, 100),
    Ranged(&TO::feather, "FreeHandFeather", 0, 0, 250),
    Flag(&TO::antiAlias, "FreeHandAA", 1),
    Flag(&TO::wetEdges, "FreeHandWetEdge", 0),
};
const TF kShapeSelFields[] = {
    Ranged(&TO::opacity, "ShapeSelOpac", 100, 1, 100),
    Ranged(&TO::feather, "ShapeSelFeather", 0, 0, 250),
    Flag(&TO::antiAlias, "SelAntialiased", 1),
    Flag(&TO::wetEdges, "ShapeSelWetEdge", 0),
};
const TF kLineFields[] = {
    Ranged(&TO::lineWidth, "SizeLine", 1, 1, 80),
    Flag(&TO::linesConnected, "LineConnected", 0),
    Flag(&TO::antiAlias, "LineAA", 0),
    // Off by default: the object operations do not exist yet, and with it on
    // the tool would draw nothing.
    Flag(&TO::createObject, "LineObject", 0),
};
const TF kShapeFields[] = {
    Ranged(&TO::lineWidth, "ShapeSizeLine", 1, 1, 80),
    Flag(&TO::linesConnected, "ShapeLineConnected", 0),
    Flag(&TO::antiAlias, "ShapeAA", 0),
    Flag(&TO::createObject, "ShapeObject", 0),
};

// Profile order.
const ToolRecordLayout kRecordLayouts[] = {
    {kToolPath, IDS_SEC_SELECTIONS, IDS_KEY_PATHGFD, IDS_KEY_PATHBKGFD, kPathFields},
    {kToolSelectionFill, IDS_SEC_SELECTIONS, IDS_KEY_SELFILLGRAD, IDS_KEY_SELBKFILLGRAD, kSelFillFields},
    {kToolFill, IDS_SEC_DRAW_OPTIONS, IDS_KEY_GRADFILLDATA, IDS_KEY_BKGRADFILLDATA, kFillFields},
    {kToolPencil, IDS_SEC_DRAW_OPTIONS, IDS_KEY_PENCILGFD, IDS_KEY_PENCILBKGFD, kPencilFields},
    {kToolAirbrush, IDS_SEC_DRAW_OPTIONS, IDS_KEY_SPRAYGFD, IDS_KEY_SPRAYBKGFD, kAirbrushFields},
    {kToolPaintBrush, IDS_SEC_DRAW_OPTIONS, IDS_KEY_BRUSHGFD, IDS_KEY_BRUSHBKGFD, kBrushFields},
    {kToolCloneBrush, IDS_SEC_DRAW_OPTIONS, IDS_KEY_CLONEGFD, IDS_KEY_CLONEBKGFD, kCloneFields},
    {kToolText, IDS_SEC_DRAW_OPTIONS, IDS_KEY_TEXTGFD, IDS_KEY_TEXTBKGFD, kTextFields},
    {kToolFreeSelection, IDS_SEC_SELECTIONS, 0, 0, kFreeSelFields},
    {kToolShapeSelection, IDS_SEC_SELECTIONS, 0, 0, kShapeSelFields},
    {kToolLine, IDS_SEC_DRAW_OPTIONS, IDS_KEY_LINEGFD, IDS_KEY_LINEBKGFD, kLineFields},
    {kToolShape, IDS_SEC_DRAW_OPTIONS, IDS_KEY_SHAPEGFD, IDS_KEY_SHAPEBKGFD, kShapeFields},
};

// Record sharing is separate from layout borrowing in GetOptionsBarIndex: kToolLine2 has its own
// layout index but uses the kToolLine record, while kToolAirbrush borrows a layout but has its own
// record.
int RecordToolId(int toolId) {
    if (toolId == kToolLine2)
        return kToolLine;
    if (toolId == kToolShape2)
        return kToolShape;
    return toolId;
}

// Only Ranged hands over lo and hi. AsRead leaves the switch for the plain read at the end, which
// also gives the function a result on every path.
int ReadField(UINT section, const ToolField& field) {
    switch (field.kind) {
        case ToolField::Ranged:
            return ReadSettingIntClampedNamed(section, field.key, field.defaultValue, field.lo, field.hi);
        case ToolField::Flag:
            return ReadSettingFlagNamed(section, field.key, field.defaultValue);
        case ToolField::AsRead:
            break;
    }
    return ReadSettingIntNamed(section, field.key, field.defaultValue);
}

}  // namespace

// The span views the static table, so it stays valid for the life of the program and nothing is
// copied.
std::span<const ToolRecordLayout> ToolRecordLayouts() {
    return kRecordLayouts;
}

const ToolRecordLayout* FindToolRecordLayout(int toolId) {
    toolId = RecordToolId(toolId);
    for (const ToolRecordLayout& layout : kRecordLayouts) {
        if (layout.toolId == toolId)
            return &layout;
    }
    return nullptr;
}

// Makes one record for each layout, in the same order. The other methods rely on this: once a
// layout is found for an id, FindRecord cannot return null for it. Fields outside a tool's table
// keep the initial values of ToolOptions.
C_ToolOptionModel::C_ToolOptionModel() {
    for (const ToolRecordLayout& layout : kRecordLayouts) {
        Record record{layout.toolId, {}};
        for (const ToolField& field : layout.fields)
            record.values.*field.field = field.defaultValue;
        // opacityByte is in none of the tables, so it has to be derived whenever a record's
        // opacity is filled. Tools without an opacity field get 255 from the initial 100.
        record.values.opacityByte = OpacityToByte(record.values.opacity);
        // Growing m_records later would invalidate pointers that FindRecord has handed out; no
        // other method of the class adds to it.
        m_records.push_back(record);
    }
}

// The result points into m_records, so a caller can change the stored record in place, without
// Store.
ToolOptions* C_ToolOptionModel::FindRecord(int toolId) {
    toolId = RecordToolId(toolId);
    for (Record& record : m_records) {
        if (record.toolId == toolId)
            return &record.values;
    }
    return nullptr;
}

// Casts const away only to reuse the search above, which changes nothing; the return type puts
// const back.
const ToolOptions* C_ToolOptionModel::FindRecord(int toolId) const {
    return const_cast<C_ToolOptionModel*>(this)->FindRecord(toolId);
}

// Testing fillKeyId alone is enough because each layout sets both fill keys or neither. A tool
// without a pair, such as kToolFreeSelection, leaves its record's styles untouched.
void C_ToolOptionModel::StoreFillStyles(int toolId) {
    const ToolRecordLayout* layout = FindToolRecordLayout(toolId);
    if (m_shared.lockFillStyles || layout == nullptr || layout->fillKeyId == 0)
        return;
    ToolOptions* record = FindRecord(toolId);
    record->fillStyles[0] = m_working.fillStyles[0];
    record->fillStyles[1] = m_working.fillStyles[1];
}

// When this returns early the working pair stays as it was. That is how one pair serves all tools
// under the lock, and how the previous pair survives a visit to a tool that has none.
void C_ToolOptionModel::LoadFillStyles(int toolId) {
    const ToolRecordLayout* layout = FindToolRecordLayout(toolId);
    if (m_shared.lockFillStyles || layout == nullptr || layout->fillKeyId == 0)
        return;
    const ToolOptions* record = FindRecord(toolId);
    m_working.fillStyles[0] = record->fillStyles[0];
    m_working.fillStyles[1] = record->fillStyles[1];
}

// The fill styles come first because they have their own conditions, including the lock, which
// does not hold back the other fields. The record's opacityByte is not copied; Load derives the
// working one from opacity.
void C_ToolOptionModel::Store(int toolId) {
    StoreFillStyles(toolId);
    const ToolRecordLayout* layout = FindToolRecordLayout(toolId);
    if (layout == nullptr)
        return;
    ToolOptions* record = FindRecord(toolId);
    for (const ToolField& field : layout->fields)
        record->*field.field = m_working.*field.field;
}

int C_ToolOptionModel::Load(int toolId) {
    // Needed for tools whose table has no eraser field, such as the pencil: without it they would
    // inherit the flag from the brush used before. For the brushes that list it, the loop below
    // puts the stored value back.
    m_working.eraser = 0;
    LoadFillStyles(toolId);
    if (const ToolRecordLayout* layout = FindToolRecordLayout(toolId)) {
        const ToolOptions* record = FindRecord(toolId);
        for (const ToolField& field : layout->fields)
            m_working.*field.field = record->*field.field;
    }
    // Must follow the copy, so that it uses the opacity just loaded. For a tool without an opacity
    // field it is worked out from the value carried over.
    m_working.opacityByte = OpacityToByte(m_working.opacity);
    return m_working.opacityByte;
}

// visible, rubberBand and pen have no counterpart in the group and are left out. A value added
// here must also be added to SetPathSettings, or it will not survive a round trip.
PathSettingsOptions PathSettingsOf(const PathToolSettings& path) {
    PathSettingsOptions values;
    values.alwaysPrompt = path.alwaysPrompt;
    values.selectionTolerance = path.tolerance;
    values.freehandTolerance = path.freeTolerance;
    values.magRadius = path.magRadius;
    values.magContrast = path.magContrast;
    values.magPreview = path.magPreview;
    values.magCentered = path.magCentered;
    values.magIsolationThreshold = path.magIsolationThreshold;
    return values;
}

// Leaves visible, rubberBand and pen alone; LoadPathSettings depends on this, as it sets them
// before calling here.
void SetPathSettings(PathToolSettings& path, const PathSettingsOptions& values) {
    path.alwaysPrompt = values.alwaysPrompt;
    path.tolerance = values.selectionTolerance;
    path.freeTolerance = values.freehandTolerance;
    path.magRadius = values.magRadius;
    path.magContrast = values.magContrast;
    path.magPreview = values.magPreview;
    path.magCentered = values.magCentered;
    path.magIsolationThreshold = values.magIsolationThreshold;
}

// ---- Profile ----

namespace {

constexpr UINT kDraw = IDS_SEC_DRAW_OPTIONS;
constexpr UINT kSel = IDS_SEC_SELECTIONS;

// One of the tools' extra values: read with its default and range, written as it is.
struct ExtraInt {
    int SharedToolValues::*value;
    UINT section;
    const char* key;
    int defaultValue;
    int lo;
    int hi;
    // Chooses the flag read in LoadExtras; lo and hi are then unused, though the tables still fill
    // them with 0 and 1.
    bool flag;
};

// The extra keys that follow each tool's record in the profile.
const ExtraInt kPencilExtras[] = {
    {&SharedToolValues::pencilReplacer, kDraw, "PencilReplacer", 0, 0, 1, true},
    {&SharedToolValues::pencilUpdatesMatching, kDraw, "PencilUpdatesMatching", 1, 0, 1, true},
};
const ExtraInt kCloneExtras[] = {
    {&SharedToolValues::cloneMode, kDraw, "CloneMode", 0, 0, 1, false},
    {&SharedToolValues::cloneStationary, kDraw, "CloneStationary", 0, 0, 1, true},
};
// These codes are ordered differently from shapeShape: 1 is a square here but an oval there, so
// the two values cannot be exchanged.
const ExtraInt kSelShapeExtras[] = {
    {&SharedToolValues::selShape, kSel, "SelShape", 0, 0, 4, false},
};
const ExtraInt kShapeExtras[] = {
    {&SharedToolValues::shapeFilled, kDraw, "ShapeFilled", 0, 0, 1, true},
    {&SharedToolValues::shapeShape, kDraw, "ShapeShape", 0, 0, 4, false},
};

// Together with ExtrasAfter this fixes where the extra keys fall around a tool's record. An empty
// span simply makes the loading and saving loops do nothing.
std::span<const ExtraInt> ExtrasBefore(int toolId) {
    if (toolId == kToolShapeSelection)
        return kSelShapeExtras;
    return {};
}
// Receives ids from kRecordLayouts, so kToolLine2 and kToolShape2 do not need cases here.
std::span<const ExtraInt> ExtrasAfter(int toolId) {
    switch (toolId) {
        case kToolPencil:
            return kPencilExtras;
        case kToolCloneBrush:
            return kCloneExtras;
        case kToolShape:
            return kShapeExtras;
        default:
            return {};
    }
}

void LoadExtras(std::span<const ExtraInt> extras, SharedToolValues& shared) {
    for (const ExtraInt& extra : extras) {
        shared.*extra.value = extra.flag ? ReadSettingFlagNamed(extra.section, extra.key, extra.defaultValue)
                                         : ReadSettingIntClampedNamed(extra.section, extra.key,
                                                                      extra.defaultValue, extra.lo, extra.hi);
    }
}
// Uses the same tables as LoadExtras, so a new extra value needs a member and a table row but no
// change to either loop.
void SaveExtras(std::span<const ExtraInt> extras, const SharedToolValues& shared) {
    for (const ExtraInt& extra : extras)
        WriteSettingIntNamed(extra.section, extra.key, shared.*extra.value);
}

// The flags and the pen key by key here; the values of "Path Settings"
// through their group.
void LoadPathSettings(PathToolSettings& path) {
    path.visible = ReadSettingFlagNamed(kSel, "PathVisible", 1);
    path.rubberBand = ReadSettingFlagNamed(kSel, "PathRubberBand", 1);
    // The range must match the seven pens, 0 to 6, and has to grow if a pen is added.
    path.pen = ReadSettingIntClampedNamed(kSel, "PathTool", 0, 0, 6);
    PathSettingsOptions values;
    LoadPathSettingsOptions(values);
    SetPathSettings(path, values);
}
// Writes the same keys that LoadPathSettings reads; the two must be kept in step.
void SavePathSettings(const PathToolSettings& path) {
    WriteSettingIntNamed(kSel, "PathVisible", path.visible);
    WriteSettingIntNamed(kSel, "PathRubberBand", path.rubberBand);
    WriteSettingIntNamed(kSel, "PathTool", path.pen);
    SavePathSettingsOptions(PathSettingsOf(path));
}

void LoadTextSettings(TextToolSettings& text) {
    text.fontName = ReadSettingStringNamed(kDraw, "TextFont", "Arial");
    text.size = ReadSettingIntClampedNamed(kDraw, "TextSize", 10, 6, 200);
    text.bold = ReadSettingFlagNamed(kDraw, "TextBold", 0);
    text.italic = ReadSettingFlagNamed(kDraw, "TextItalic", 0);
    text.underline = ReadSettingFlagNamed(kDraw, "TextUnderline", 0);
    text.strikeOut = ReadSettingFlagNamed(kDraw, "TextStrike", 0);
    text.align = ReadSettingIntClampedNamed(kDraw, "TextAlign", 0, 0, 2);
}
// The key names must stay identical to those in LoadTextSettings, since no table ties the two
// together.
void SaveTextSettings(const TextToolSettings& text) {
    WriteSettingStringNamed(kDraw, "TextFont", text.fontName);
    WriteSettingIntNamed(kDraw, "TextSize", text.size);
    WriteSettingIntNamed(kDraw, "TextBold", text.bold);
    WriteSettingIntNamed(kDraw, "TextItalic", text.italic);
    WriteSettingIntNamed(kDraw, "TextUnderline", text.underline);
    WriteSettingIntNamed(kDraw, "TextStrike", text.strikeOut);
    WriteSettingIntNamed(kDraw, "TextAlign", text.align);
}

}  // namespace

// The counts go to every fill-style group read here, so the gradient, pattern and texture counts
// must be known before the call. Apart from the global fill pair, the working set is left alone.
// With the lock set, a later Load keeps that global pair.
void C_ToolOptionModel::LoadSettings(const StoreCounts& counts) {
    m_shared.lockFillStyles = ReadSettingFlagNamed(IDS_SEC_PREFERENCES, "LockGFDs", 0);
    LoadDrawOptionsGroup(IDS_KEY_GLOBALGFD, m_working.fillStyles[0], counts.gradients, counts.patterns,
                         counts.textures);
    LoadDrawOptionsGroup(IDS_KEY_GLOBALBKGFD, m_working.fillStyles[1], counts.gradients, counts.patterns,
                         counts.textures);
    LoadPathSettings(m_shared.path);
    for (const ToolRecordLayout& layout : kRecordLayouts) {
        LoadExtras(ExtrasBefore(layout.toolId), m_shared);
        // Dereferenced without a test because the constructor made a record for each layout.
        ToolOptions& record = *FindRecord(layout.toolId);
        if (layout.fillKeyId != 0) {
            LoadDrawOptionsGroup(layout.fillKeyId, record.fillStyles[0], counts.gradients, counts.patterns,
                                 counts.textures);
            LoadDrawOptionsGroup(layout.bkFillKeyId, record.fillStyles[1], counts.gradients, counts.patterns,
                                 counts.textures);
        }
        // The section comes from the layout, not from the field: the selection fill reads from
        // IDS_SEC_SELECTIONS and the ordinary fill from IDS_SEC_DRAW_OPTIONS.
        for (const ToolField& field : layout.fields)
            record.*field.field = ReadField(layout.sectionId, field);
        record.opacityByte = OpacityToByte(record.opacity);
        LoadExtras(ExtrasAfter(layout.toolId), m_shared);
        if (layout.toolId == kToolText)
            LoadTextSettings(m_shared.text);
    }
}

// Writes the records, not the working fields, so changes to the current tool's options reach the
// profile only if Store was called for it first. The fill pair under the global keys is the
// exception, as it comes straight from the working set. opacityByte is not written because loading
// derives it.
void C_ToolOptionModel::SaveSettings() const {
    WriteSettingIntNamed(IDS_SEC_PREFERENCES, "LockGFDs", m_shared.lockFillStyles);
    SaveDrawOptionsGroup(IDS_KEY_GLOBALGFD, m_working.fillStyles[0]);
    SaveDrawOptionsGroup(IDS_KEY_GLOBALBKGFD, m_working.fillStyles[1]);
    SavePathSettings(m_shared.path);
    for (const ToolRecordLayout& layout : kRecordLayouts) {
        SaveExtras(ExtrasBefore(layout.toolId), m_shared);
        const ToolOptions& record = *FindRecord(layout.toolId);
        if (layout.fillKeyId != 0) {
            SaveDrawOptionsGroup(layout.fillKeyId, record.fillStyles[0]);
            SaveDrawOptionsGroup(layout.bkFillKeyId, record.fillStyles[1]);
        }
        for (const ToolField& field : layout.fields)
            WriteSettingIntNamed(layout.sectionId, field.key, record.*field.field);
        SaveExtras(ExtrasAfter(layout.toolId), m_shared);
        if (layout.toolId == kToolText)
            SaveTextSettings(m_shared.text);
    }
}

// ---- Blend modes ----

namespace {

// The position is the blend mode code, so the order is part of the contract: code 13 is
// IDS_BLEND_DIFFERENCE and code 21 IDS_BLEND_EMBOSS. The ranges in GetBlendList and
// BlendModeByDialogIndex depend on it.
constexpr std::array<UINT, kBlendModeCount> kBlendNameIds = {
    IDS_BLEND_NORMAL,      IDS_BLEND_DISSOLVE,   IDS_BLEND_MULTIPLY,   IDS_BLEND_SCREEN,
    IDS_BLEND_OVERLAY,     IDS_BLEND_SOFT_LIGHT, IDS_BLEND_HARD_LIGHT, IDS_BLEND_COLOR_DODGE,
    IDS_BLEND_COLOR_BURN,  IDS_BLEND_DARKEN,     IDS_BLEND_LIGHTEN,    IDS_BLEND_RGB_DARKEN,
    IDS_BLEND_RGB_LIGHTEN, IDS_BLEND_DIFFERENCE, IDS_BLEND_EXCLUSION,  IDS_BLEND_HUE,
    IDS_BLEND_SATURATION,  IDS_BLEND_COLOR,      IDS_BLEND_LUMINOSITY, IDS_BLEND_SATURATE,
    IDS_BLEND_DESATURATE,  IDS_BLEND_EMBOSS,     IDS_BLEND_SHARPEN,    IDS_BLEND_SOFTEN,
    IDS_BLEND_BLUR,        IDS_BLEND_SMUDGE};

// The name ids of the codes lo..hi of each range, in order.
std::vector<UINT> CodeRanges(std::initializer_list<std::pair<int, int>> ranges) {
    // Both ends of a range are included, so {0, 10} and {13, 14} give 11 + 2 = 13 ids. Codes are
    // not checked and must stay within 0 to 25.
    std::vector<UINT> ids;
    for (const auto& [lo, hi] : ranges) {
        for (int code = lo; code <= hi; ++code)
            ids.push_back(kBlendNameIds[static_cast<size_t>(code)]);
    }
    return ids;
}

enum class ImageKind { TrueColor, Grey, Palette };

// No image counts as a 24-bit one.
ImageKind KindOf(const C_Image* image) {
    if (image == nullptr || !image->IsValid() || image->Is24Bit())
        return ImageKind::TrueColor;
    // IsRgbOrGrey can only mean grey here, as 24-bit images have already returned above.
    return image->IsRgbOrGrey() ? ImageKind::Grey : ImageKind::Palette;
}

}  // namespace

UINT BlendModeNameId(int code) {
    return code >= 0 && code < kBlendModeCount ? kBlendNameIds[static_cast<size_t>(code)] : IDS_NO_MODE;
}

// Undoes BlendModeNameId for valid codes. The fallback matters for the clone brush on a palette
// image, whose only entry, IDS_NO_MODE, becomes kBlendNormal.
int BlendModeFromNameId(UINT nameId) {
    const auto found = std::find(kBlendNameIds.begin(), kBlendNameIds.end(), nameId);
    return found == kBlendNameIds.end() ? static_cast<int>(kBlendNormal)
                                        : static_cast<int>(found - kBlendNameIds.begin());
}

BlendFamily BlendFamilyOf(int toolId) {
    switch (toolId) {
        case kToolPencil:
        case kToolPaintBrush:
        case kToolAirbrush:
            return BlendFamily::Paint;
        case kToolCloneBrush:
            return BlendFamily::Clone;
        case kToolFill:
            return BlendFamily::Fill;
        case kToolSelectionFill:
            return BlendFamily::SelectionFill;
        default:
            return BlendFamily::None;
    }
}

// blendIndex is a position in this list, not a code, and the same code can sit at different
// positions: Difference, code 13, is entry 13 for Paint but entry 11 for Clone and Fill. Take the
// id at the index and pass it to BlendModeFromNameId. The list may be shorter than the stored
// range of 0 to 25, so bound the index first.
std::vector<UINT> GetBlendList(BlendFamily family, const C_Image* image, bool eraser) {
    const std::vector<UINT> normalDissolve = CodeRanges({{0, 1}});
    const ImageKind kind = KindOf(image);
    switch (family) {
        case BlendFamily::None:
            return {};
        case BlendFamily::SelectionFill:
            return normalDissolve;
        case BlendFamily::Paint:
            if (eraser || kind == ImageKind::Palette)
                return normalDissolve;
            // Grey images skip codes 15 to 20, Hue to Desaturate, which act on colour. The list
            // then has 20 entries, and entry 15 is code 21, Emboss.
            return kind == ImageKind::Grey ? CodeRanges({{0, 14}, {21, 25}}) : CodeRanges({{0, 25}});
        case BlendFamily::Clone:
            // Tested before the palette case, so a clone brush used as an eraser still offers two
            // modes on a palette image.
            if (eraser)
                return normalDissolve;
            if (kind == ImageKind::Palette)
                return {IDS_NO_MODE};
            return kind == ImageKind::Grey ? CodeRanges({{0, 10}, {13, 14}})
                                           : CodeRanges({{0, 10}, {13, 18}});
        case BlendFamily::Fill:
            if (kind == ImageKind::Palette)
                return normalDissolve;
            // The 24-bit list runs to code 20, which adds Saturate and Desaturate to the clone
            // brush's list: 19 entries instead of 17.
            return kind == ImageKind::Grey ? CodeRanges({{0, 10}, {13, 14}})
                                           : CodeRanges({{0, 10}, {13, 20}});
    }
    // Reached only by a value outside the enumeration.
    return {};
}

int BlendModeByDialogIndex(const C_Image* image, int index) {
    const std::vector<UINT> list = KindOf(image) == ImageKind::TrueColor ? CodeRanges({{0, 10}, {13, 18}})
                                                                         : CodeRanges({{0, 10}, {13, 14}});
    // The list always has at least 13 entries, so the upper bound is valid. On a 24-bit image
    // index 11 gives code 13, and index 20 is cut to 16, which gives code 18. Palette images use
    // the shorter list along with grey ones.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    return BlendModeFromNameId(list[static_cast<size_t>(index)]);
}

// ---- Fill kinds ----

UINT FillKindNameId(int kind) {
    // The position is the fill kind's number, so a new kind has to be added at the end.
    static constexpr std::array<UINT, 11> kNames = {IDS_FILL_SOLID,           IDS_FILL_PATTERN,
                                                    IDS_FILL_IMAGE,           IDS_FILL_LINEAR_GRADIENT,
                                                    IDS_FILL_RECT_GRADIENT,   IDS_FILL_DIAMOND_GRADIENT,
                                                    IDS_FILL_CROSS_GRADIENT,  IDS_FILL_OVAL_GRADIENT,
                                                    IDS_FILL_RADIAL_GRADIENT, IDS_FILL_GRAYSCALE_GRADIENT,
                                                    IDS_FILL_SHAPE_GRADIENT};
    return kind >= 0 && kind < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(kind)]
                                                               : kNames[0];
}

// ---- Strokes ----

int StrokeAmount(int pressure, bool usePressure, bool fading, int fadingSteps, int dabCounter) {
    const int amount = usePressure ? std::clamp(pressure, 0, 255) : 255;
    if (!fading)
        return amount;
    // Also keeps a zero fadingSteps away from the division below.
    if (fadingSteps < 1 || dabCounter >= fadingSteps)
        return 0;
    // Multiplies before dividing to keep the fraction: with 100 steps, dab 25 and amount 255 it
    // gives 75 * 255 / 100 = 191, where dividing first would give 0. Dab 0 gives the full amount.
    // dabCounter must not be negative, or the result would exceed amount.
    return (fadingSteps - dabCounter) * amount / fadingSteps;
}

// Each pointer leads to two styles, foreground at 0 and background at 1, inside m_records, so
// changes through it alter the stored records and it must not outlive the model. The working pair
// is not included and has to be handled separately.
std::vector<C_FillStyle*> C_ToolOptionModel::RecordFillStylePairs() {
    std::vector<C_FillStyle*> pairs;
    for (const ToolRecordLayout& layout : kRecordLayouts) {
        if (layout.fillKeyId != 0)
            pairs.push_back(FindRecord(layout.toolId)->fillStyles);
    }
    return pairs;
}
