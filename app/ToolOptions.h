#pragma once
// The editing tools' options as the main frame keeps them: the tool ids and
// their layout and pointer indexes, the working option set every drawing
// operation reads, each option-bearing tool's saved record with its profile
// keys, defaults and ranges, the values shared by all tools, and the
// blend-mode lists. C_ToolOptionModel holds no window; the frame owns one and
// answers the tool queries through it. User-interface thread only.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/OptionGroups.h"
#include "document/TextToolSettings.h"
#include "document/layers/LayerProps.h"
#include "image/FillStyle.h"
#include "platform/Win32Types.h"
#include "resources/ToolIds.h"
#include "resources/ids/AppIds.h"

class C_Image;
class CView;

// Layout index 0..16 of the tools with a Draw Options layout; the Free
// Deform, Airbrush and Selection Fill tools borrow 302's, 308's and 310's.
// -1 for every other id.
int GetOptionsBarIndex(int toolId);
// The layout tool at a layout index (0..16), -1 outside.
int GetLayoutTool(int index);
// 0..3 for the Object Selector, Layer Mover, Hand Scroller and Color Dropper, else -1.
int GetPointerToolIndex(int toolId);
// A tool that can be current at start: a layout tool, a pointer tool, the
// Selection Fill or the Airbrush; anything else becomes the Zoom tool.
int ValidateToolId(int toolId);

// The working option set; flags are 0 or 1.
struct ToolOptions {
    std::int32_t opacity = 100;  // percent, 1..100
    std::int32_t opacityByte = 255;
    std::int32_t matchMode = 0;  // 0 RGB, 1 hue, 2 brightness, 3 none
    std::int32_t tolerance = 0;
    std::int32_t feather = 0;
    std::int32_t lineWidth = 1;
    std::int32_t blendIndex = 0;  // into the tool's blend list, not a mode code
    std::int32_t fadingMode = 0;  // 0 none, 1 transparent, 2 background
    std::int32_t fadingSteps = 100;
    std::int32_t antiAlias = 0;
    std::int32_t linesConnected = 0;
    std::int32_t wetEdges = 0;
    std::int32_t tabletSize = 0;
    std::int32_t tabletOpacity = 0;
    std::int32_t tabletColor = 0;
    std::int32_t buildInk = 0;
    std::int32_t unrestrictedFill = 0;
    std::int32_t mergedMatching = 0;
    std::int32_t eraser = 0;
    C_FillStyle fillStyles[2];  // foreground, background
    std::int32_t createObject = 0;
};

// (opacity*255+50)/100.
int OpacityToByte(int opacity);

// One field of a tool's record: the working field, its profile key, its
// default and how a read value is taken.
struct ToolField {
    enum Kind { Ranged, Flag, AsRead };
    std::int32_t ToolOptions::*field;
    const char* key;
    int defaultValue;
    Kind kind = Flag;
    int lo = 0;
    int hi = 1;
};

// A tool's record layout: the section of its keys, its fill-style pair keys
// (0 when it has none) and its fields.
struct ToolRecordLayout {
    int toolId;
    UINT sectionId;
    UINT fillKeyId;
    UINT bkFillKeyId;
    std::span<const ToolField> fields;
};

// Every record in profile order; 355 and 356 use 312's and 313's.
std::span<const ToolRecordLayout> ToolRecordLayouts();
// The layout of the tool's record, null for tools without one.
const ToolRecordLayout* FindToolRecordLayout(int toolId);

// The text tool's settings: document/TextToolSettings.h.

// The Path tool's own values.
struct PathToolSettings {
    int visible = 1;
    int rubberBand = 1;
    int magPreview = 1;
    int magCentered = 1;
    int alwaysPrompt = 0;
    int pen = 0;  // 0..6: normal, add, subtract, select/move, angle conversion, free-hand, magnetic
    int magRadius = 10;
    int magContrast = 25;
    double tolerance = 2.0;
    double freeTolerance = 2.0;
    double magIsolationThreshold = 3.0;
};

// The values of the path record that "Path Settings" edits, as the option
// tables' path settings group keeps them, and back.
PathSettingsOptions PathSettingsOf(const PathToolSettings& path);
void SetPathSettings(PathToolSettings& path, const PathSettingsOptions& values);

// Options that are one value for all tools.
struct SharedToolValues {
    int lockFillStyles = 0;  // one fill-style pair serves every tool
    int pencilReplacer = 0;
    int pencilUpdatesMatching = 1;
    int cloneMode = 0;  // 1 aligned
    int cloneStationary = 0;
    int shapeFilled = 0;
    int shapeShape = 0;  // 0..4: rectangle, oval, square, circle, custom
    int selShape = 0;    // 0..4: rectangle, square, oval, circle, custom
    TextToolSettings text;
    PathToolSettings path;
};

// A clone brush's source: the point, the source window and image (observed),
// the aligned and stationary modes, and one value of the caller's.
struct CloneSourceRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    CView* window = nullptr;
    C_Image* image = nullptr;
    std::int32_t aligned = 0;
    std::int32_t stationary = 0;
    std::int32_t extra = 0;
};

// The counts that bound a fill style's indexes.
struct StoreCounts {
    int gradients = 0;
    int patterns = 0;
    int textures = 0;
};

class C_ToolOptionModel {
public:
    // Every record at its defaults.
    C_ToolOptionModel();

    ToolOptions& Working() { return m_working; }
    const ToolOptions& Working() const { return m_working; }
    SharedToolValues& Shared() { return m_shared; }
    const SharedToolValues& Shared() const { return m_shared; }
    // The tool's record (355 and 356 share 312's and 313's); null without one.
    ToolOptions* FindRecord(int toolId);
    const ToolOptions* FindRecord(int toolId) const;

    // The working fill-style pair into (from) the tool's pair; nothing while
    // the lock is set or for a tool without a pair.
    void StoreFillStyles(int toolId);
    void LoadFillStyles(int toolId);
    // The working fields the tool's record holds into the record, fill styles first.
    void Store(int toolId);
    // Clears the eraser flag, then the tool's pair and record into the
    // working set; the new opacity byte.
    int Load(int toolId);

    // The lock, the working pair ("GlobalGFD", "GlobalBkGFD"), every
    // record and pair and the tools' extra keys, from (to) the profile.
    // Fill-style indexes are clamped to the counts.
    void LoadSettings(const StoreCounts& counts);
    // The fill-style pair of every record that keeps one.
    std::vector<C_FillStyle*> RecordFillStylePairs();
    void SaveSettings() const;

private:
    struct Record {
        int toolId;
        ToolOptions values;
    };
    ToolOptions m_working;
    SharedToolValues m_shared;
    std::vector<Record> m_records;
};

// Blend modes: the 26 codes and their names' string ids.
constexpr int kBlendModeCount = 26;
// kBlendNormal and kBlendDissolve are the layers' own codes.
UINT BlendModeNameId(int code);
// The code of a name's string id; any other id (e.g. "No mode") gives 0.
int BlendModeFromNameId(UINT nameId);

// The tool families that offer a blend list.
enum class BlendFamily { None, Paint, Clone, Fill, SelectionFill };
BlendFamily BlendFamilyOf(int toolId);
// The name ids a family offers for an image (null: no image) and eraser flag.
std::vector<UINT> GetBlendList(BlendFamily family, const C_Image* image, bool eraser);
// The 17-entry (no image or 24-bit) or 13-entry dialog list's code at the
// index, clamped to the list.
int BlendModeByDialogIndex(const C_Image* image, int index);

// The name id of a fill kind; unknown kinds are named as solid colour.
UINT FillKindNameId(int kind);

// A stroke's colour or opacity amount: the pressure (0..255) when the tool
// lets pressure drive it, else 255; a fading stroke falls off linearly over
// fadingSteps dabs of the brush's dab counter and is 0 from then on.
int StrokeAmount(int pressure, bool usePressure, bool fading, int fadingSteps, int dabCounter);
