// CMainFrame: the current tool, its working options and every tool's record.
#include <QComboBox>
#include <QString>
#include <QToolButton>
#include <algorithm>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "common/Settings.h"
#include "document/ImageWindowAccess.h"
#include "document/LayeredImage.h"
#include "image/Gradient.h"
#include "image/Image.h"
#include "paint/BrushDefinition.h"
#include "paint/GradientModel.h"
#include "paint/ImageLibrary.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/SharedIds.h"
#include "resources/ids/ViewIds.h"

namespace {

// Tools that may stand for the current one while Grid / Rulers is current.
constexpr int kUnderlyingTools[] = {kToolZoom, 1906, 1925};
// Without the Brush Palette no brush counts dabs; the brush's counter joins there.
constexpr int kNoDabs = 0;

}  // namespace

// ---- Current tool ----

int CMainFrame::GetCurrentTool() const {
    return m_nCurrentTool;
}

// Only the pointer is kept here: the mirrored int keeps its old value until the next
// SetCurrentToolId writes through it. It must stay alive for as long as it is set; passing null
// ends the mirroring.
void CMainFrame::SetCurrentToolMirror(int* mirror) {
    m_pCurrentToolMirror = mirror;
}

// SelectTool and EndTemporaryTool both change the tool through here, so that the mirror follows
// m_nCurrentTool. Assigning the member directly would leave the mirror behind.
void CMainFrame::SetCurrentToolId(int toolId) {
    m_nCurrentTool = toolId;
    if (m_pCurrentToolMirror != nullptr)
        *m_pCurrentToolMirror = toolId;
}

int CMainFrame::ValidateStoredTool(int toolId) {
    return ValidateToolId(toolId);
}

int CMainFrame::GetOptionsBarIndex(int toolId) {
    // The leading :: picks the free function of the same name; without it the method would call
    // itself without end.
    return ::GetOptionsBarIndex(toolId);
}

int CMainFrame::GetPointerToolIndex(int toolId) {
    return ::GetPointerToolIndex(toolId);
}

void CMainFrame::PressDrawToolButton(int toolId, bool pressed) {
    auto* bar = findChild<CToolBar*>(QString::number(ID_VIEW_DRAW_BAR));
    if (bar == nullptr)
        return;
    // A tool without a button on the bar gives a negative index and is passed over. setDown
    // changes only how the button looks and emits no click, so no command is triggered from here.
    const int index = bar->CommandToIndex(static_cast<UINT>(toolId));
    if (QToolButton* button = index >= 0 ? bar->GetButton(index) : nullptr)
        button->setDown(pressed);
}

void CMainFrame::SelectTool(int toolId) {
    // The modal edits start on the active image view first and become the
    // current tool only when they could start; the tool before comes back
    // when the edit ends.
    if ((toolId == kToolFreeTransform || toolId == kToolAdvancedCrop || toolId == kToolFreeDeform) &&
        toolId != m_nCurrentTool) {
        // An edit already running has to end before another may start. If it cannot be finished,
        // the method returns with the tool, the options and the edit fields as they were.
        if (m_bModalEditRunning && !FinishActiveModalOperation())
            return;
        CView* active = GetActiveView();
        C_ImageViewModalAccess* view = ImageViewModalOf(active);
        if (!view || !view->BeginModalOperation(toolId)) {
            // The edit could not start, so the buttons go back to showing the tool that is still
            // current. A negative m_nCurrentTool means there is no button to press again.
            PressDrawToolButton(toolId, false);
            if (m_nCurrentTool >= 0)
                PressDrawToolButton(m_nCurrentTool, true);
            return;
        }
        // With the flag still set, m_nToolBeforeEdit keeps the tool from before the first edit, so
        // the return does not lead to another modal edit.
        if (!m_bModalEditRunning)
            m_nToolBeforeEdit = m_nCurrentTool;
        m_bModalEditRunning = 1;
        m_pModalEditDocument = active->GetDocument();
        m_nModalEditButton = toolId;
    }
    // Read before LoadToolOptions replaces the working set, so that the two tools' eraser settings
    // can be compared further down.
    const int eraser = m_toolOptions.Working().eraser;
    // The working set holds the old tool's latest edits. They must reach its record before the
    // load below overwrites them; when the same tool is selected again, they are stored and read
    // straight back.
    StoreToolOptions(m_nCurrentTool);
    if (std::find(std::begin(kUnderlyingTools), std::end(kUnderlyingTools), toolId) !=
        std::end(kUnderlyingTools))
        m_nUnderlyingTool = toolId;
    PressDrawToolButton(toolId, true);
    LoadToolOptions(toolId);
    // m_nCurrentTool still names the old tool at this point, so the options bar is given the new
    // id as an argument.
    UpdateDrawOptionsBar(toolId);
    if (toolId != m_nCurrentTool) {
        // Released only when the tool really changes: selecting the current tool again leaves its
        // button pressed.
        if (m_nCurrentTool >= 0)
            PressDrawToolButton(m_nCurrentTool, false);
        SetCurrentToolId(toolId);
        SetBrushToolFamily(toolId);
    }
    if (m_toolOptions.Working().eraser != eraser)
        NotifyActiveImageView();
    CQuorvistApp* app = GetApp();
    if (CDocTemplate* images = app ? app->GetImageTemplate() : nullptr) {
        // The documents of the image template are all told, not just the active one, but each
        // through its first view only. A document without views is skipped.
        for (CDocument* document : images->GetDocuments()) {
            const std::vector<CView*>& views = document->GetViews();
            if (C_ImageViewToolAccess* tools = views.empty() ? nullptr : ImageViewToolsOf(views.front()))
                tools->OnToolChange(toolId);
        }
    }
    RefreshColorBar();
}

// ---- Records and the working set ----

void CMainFrame::StoreToolOptions(int toolId) {
    m_toolOptions.Store(toolId);
}

int CMainFrame::LoadToolOptions(int toolId) {
    return m_toolOptions.Load(toolId);
}

void CMainFrame::StoreToolFillStyles(int toolId) {
    m_toolOptions.StoreFillStyles(toolId);
}

void CMainFrame::LoadToolFillStyles(int toolId) {
    m_toolOptions.LoadFillStyles(toolId);
}

// Lends the working set to another tool while m_nCurrentTool stays the same. Pair it with
// EndTemporaryTool and do not nest it: a second call would store the borrowed options into the
// current tool's record.
void CMainFrame::BeginTemporaryTool(int toolId) {
    m_nTemporaryTool = m_nCurrentTool;
    StoreToolOptions(m_nCurrentTool);
    LoadToolOptions(toolId);
}

// Loads the earlier tool's record without storing first, so whatever was changed in the working
// set since BeginTemporaryTool is dropped.
int CMainFrame::EndTemporaryTool() {
    SetCurrentToolId(m_nTemporaryTool);
    return LoadToolOptions(m_nTemporaryTool);
}

int CMainFrame::GetToolTolerance(int toolId) {
    BeginTemporaryTool(toolId);
    // Must be read before EndTemporaryTool, which puts the current tool's own tolerance back.
    // Asking for the current tool works too, since its edits were stored on the way in.
    const int tolerance = m_toolOptions.Working().tolerance;
    EndTemporaryTool();
    return tolerance;
}

int CMainFrame::GetToolMatchMode(int toolId) {
    BeginTemporaryTool(toolId);
    const int command = GetMatchModeCommand();
    EndTemporaryTool();
    return command;
}

int CMainFrame::GetLineAntiAlias() {
    // If Line is the current tool, its newest setting is still only in the working set; storing
    // first brings the record up to date.
    StoreToolOptions(m_nCurrentTool);
    return m_toolOptions.FindRecord(kToolLine)->antiAlias;
}

int CMainFrame::GetShapeAntiAlias() {
    StoreToolOptions(m_nCurrentTool);
    return m_toolOptions.FindRecord(kToolShape)->antiAlias;
}

int CMainFrame::GetMatchModeCommand() const {
    static constexpr int kCommands[] = {ID_MATCH_RGB, ID_MATCH_HUE, ID_MATCH_BRIGHTNESS, ID_MATCH_NONE};
    // An index outside the table falls to the nearest end: -1 gives ID_MATCH_RGB and 7 gives
    // ID_MATCH_NONE.
    return kCommands[std::clamp(m_toolOptions.Working().matchMode, 0, 3)];
}

int CMainFrame::GetWetEdges() const {
    return m_nCurrentTool == kToolPencil ? 0 : m_toolOptions.Working().wetEdges;
}

int CMainFrame::GetShapeCommand() const {
    // The order is the meaning of shapeShape and differs from the selection table below: 1 is the
    // oval here but the square there, and 2 the other way round. The two tables cannot be shared.
    static constexpr int kCommands[] = {ID_SHAPE_RECTANGLE, ID_SHAPE_OVAL, ID_SHAPE_SQUARE, ID_SHAPE_CIRCLE,
                                        ID_SHAPE_CUSTOM};
    return kCommands[std::clamp(m_toolOptions.Shared().shapeShape, 0, 4)];
}

int CMainFrame::GetSelectionShapeCommand() const {
    static constexpr int kCommands[] = {ID_SELECTION_SHAPE_RECTANGLE, ID_SELECTION_SHAPE_SQUARE,
                                        ID_SELECTION_SHAPE_OVAL, ID_SELECTION_SHAPE_CIRCLE,
                                        ID_SELECTION_SHAPE_CUSTOM};
    return kCommands[std::clamp(m_toolOptions.Shared().selShape, 0, 4)];
}

int CMainFrame::GetToolOpacityByte(int value) const {
    // Replaces only the low byte of value and keeps the bits above it: 0x1234 with an opacity byte
    // of 0x80 gives 0x1280.
    return static_cast<int>((static_cast<unsigned>(value) & ~0xFFu) |
                            static_cast<unsigned>(m_toolOptions.Working().opacityByte & 0xFF));
}

// opacityByte is derived from opacity, so this has to run after opacity changes; until then
// GetToolOpacityByte returns the earlier byte.
int CMainFrame::UpdateOpacityByte() {
    ToolOptions& working = m_toolOptions.Working();
    working.opacityByte = OpacityToByte(working.opacity);
    return working.opacityByte;
}

int CMainFrame::GetToolBuildInk(int toolId) const {
    if (toolId != kToolPaintBrush && toolId != kToolCloneBrush)
        return 0;
    // Read from the tool's record as last stored, not from the working set.
    return m_toolOptions.FindRecord(toolId)->buildInk;
}

// ---- Fill styles ----

void CMainFrame::GetGlobalFillStyle(C_FillStyle& style, bool foreground) const {
    const ToolOptions& working = m_toolOptions.Working();
    style = foreground ? working.fillStyles[0] : working.fillStyles[1];
}

void CMainFrame::GetGlobalFillStyles(C_FillStyle styles[2]) const {
    styles[0] = m_toolOptions.Working().fillStyles[0];
    styles[1] = m_toolOptions.Working().fillStyles[1];
}

int CMainFrame::GetFillKind(bool foreground) const {
    const ToolOptions& working = m_toolOptions.Working();
    return foreground ? working.fillStyles[0].kind : working.fillStyles[1].kind;
}

void CMainFrame::SetFillStyleCentre(int x, int y, int width, int height, bool foreground) {
    ToolOptions& working = m_toolOptions.Working();
    C_FillStyle& style = foreground ? working.fillStyles[0] : working.fillStyles[1];
    // Adding 50 takes the middle of the pixel, (x + 0.5) * 100 / width, rounded down. With a width
    // of 200, x = 50 gives 25 and x = 250 gives 125, held at 100; the single pixel of a width of 1
    // gives 50. A width of zero or less leaves the old percentage.
    if (width > 0)
        style.centreXPercent = std::clamp((x * 100 + 50) / width, 0, 100);
    if (height > 0)
        style.centreYPercent = std::clamp((y * 100 + 50) / height, 0, 100);
}

UINT CMainFrame::GetFillKindNameId(int kind) {
    return FillKindNameId(kind);
}

void CMainFrame::FormatFillCaption(std::string& text, bool foreground, const C_FillStyle* style) const {
    const int kind = style != nullptr ? style->kind : GetFillKind(foreground);
    text = LoadStrFilled(IDS_FILL_CAPTION, {LoadStr(FillKindNameId(kind))});
}

void CMainFrame::PaintFillStyleFor(bool foreground, C_Image& target, const COLORREF* colors,
                                   C_FillStyle* style, C_GradientStops* colorStops,
                                   C_GradientStops* opacityStops, const C_Image* pattern,
                                   const C_Image* patternMask) {
    if (!target.IsValid())
        return;
    const COLORREF fore = colors != nullptr ? colors[0] : GetForegroundColor();
    const COLORREF back = colors != nullptr ? colors[1] : GetBackgroundColor();
    // Painting works on a copy, so neither the working set nor the caller's style is changed. A
    // style passed in replaces the working one completely.
    C_FillStyle painted;
    GetGlobalFillStyle(painted, foreground);
    if (style != nullptr)
        painted = *style;
    // The library is asked only when the caller brings no pattern, and its mask then replaces the
    // caller's. A stored index past the end takes the last pattern: 9 in a library of 4 becomes 3.
    if (painted.kind == kFillPattern && pattern == nullptr) {
        C_ImageLibrary* library = GetPatternLibrary();
        if (library != nullptr && library->GetCount() > 0) {
            C_Image* mask = nullptr;
            pattern = library->GetImage(std::clamp(painted.patternIndex, 0, library->GetCount() - 1), &mask);
            patternMask = mask;
        }
    }
    if (painted.kind == kFillPattern) {
        // Behind the pattern: the background of the image it would be painted
        // on, not the drawing background colour.
        const C_LayeredImage* image = GetActiveLayeredImage();
        target.FillColor(image != nullptr ? image->GetBackgroundColor() : GetLayerBackgroundColor());
        RotatedTileFill fill;
        fill.pattern = pattern;
        fill.alpha = patternMask;
        fill.angle = painted.patternAngle;
        // The scale is stored in percent and the fill wants a factor: 150 becomes 1.5.
        fill.scale = painted.patternScalePercent * 0.01;
        target.FillRotatedTiles(fill);
        return;
    }
    C_GradientStops stops;
    C_GradientStops opacity;
    if (colorStops != nullptr) {
        stops.Copy(*colorStops);
        // A caller that gives colour stops but no opacity stops gets the colour stops used for
        // both. Opacity stops given without colour stops are ignored, because the other branch
        // reads both from the gradient list.
        opacity.Copy(opacityStops != nullptr ? *opacityStops : *colorStops);
    } else {
        // When there are no gradients, both stop lists are passed on as they were constructed.
        int count = 0;
        int index = 0;
        const C_GradientModel* gradients = GetGradients(foreground, count, index);
        if (gradients != nullptr && count > 0) {
            const C_GradientModel& record = gradients[std::clamp(painted.gradientIndex, 0, count - 1)];
            stops.Copy(record.colorStops);
            opacity.Copy(record.opacityStops);
        }
    }
    PaintFillStylePreview(target, painted, foreground ? fore : back, fore, back, pattern, &stops, &opacity);
}

// ---- Blend modes ----

int CMainFrame::BlendModeFromNameId(UINT nameId) {
    return ::BlendModeFromNameId(nameId);
}

std::vector<UINT> CMainFrame::BlendListFor(int toolId) const {
    // The image painting changes now decides the kinds of blending it offers.
    return GetBlendList(BlendFamilyOf(toolId), GetActivePaintImage(), m_toolOptions.Working().eraser != 0);
}

int CMainFrame::GetPaintBlendList(std::vector<UINT>& list) const {
    list = BlendListFor(kToolPaintBrush);
    return static_cast<int>(list.size());
}

int CMainFrame::GetCloneBlendList(std::vector<UINT>& list) const {
    list = BlendListFor(kToolCloneBrush);
    return static_cast<int>(list.size());
}

int CMainFrame::GetFillBlendList(std::vector<UINT>& list) const {
    list = BlendListFor(kToolFill);
    return static_cast<int>(list.size());
}

int CMainFrame::GetSelectionFillBlendList(std::vector<UINT>& list) const {
    list = BlendListFor(kToolSelectionFill);
    return static_cast<int>(list.size());
}

int CMainFrame::GetBlendModeForTool(int toolId) {
    const std::vector<UINT> list = BlendListFor(toolId);
    if (list.empty())
        return kBlendNormal;
    // A reference, so a repaired index stays in the working set. The list depends on the active
    // image: index 12 in a list of 8 becomes 0 and is still 0 when a longer list returns. The
    // index is the working set's, whichever toolId is passed.
    int& index = m_toolOptions.Working().blendIndex;
    if (index < 0 || index >= static_cast<int>(list.size()))
        index = 0;
    return ::BlendModeFromNameId(list[static_cast<size_t>(index)]);
}

int CMainFrame::GetCurrentBlendMode() {
    return GetBlendModeForTool(m_nCurrentTool);
}

int CMainFrame::IsBlendNotDissolve() {
    return GetCurrentBlendMode() != kBlendDissolve ? 1 : 0;
}

int CMainFrame::GetBlendModeByIndex(const C_Image* image, int index) {
    return BlendModeByDialogIndex(image, index);
}

// ---- Text, clone source, strokes ----

void CMainFrame::SetTextSettings(const TextToolSettings& settings) {
    TextToolSettings& text = m_toolOptions.Shared().text;
    // Kept because the assignment below overwrites the whole record. An alignment outside 0 to 2
    // means the old one stays: 5 over a stored 1 leaves 1.
    const int align = text.align;
    text = settings;
    if (settings.align < 0 || settings.align > 2)
        text.align = align;
    // The text settings are shared rather than kept per tool, so they are saved whatever tool is
    // current; the bar's controls are refreshed only while it belongs to the Text tool.
    if (m_nCurrentTool == kToolText && m_pDrawOptionsBar) {
        FillFontCombo(FindDlgItem<QComboBox>(m_pDrawOptionsBar, IDC_DRAW_OPTIONS_FONT), text.fontName);
        SetBarSpin(IDC_DRAW_OPTIONS_FONT_SIZE, IDC_DRAW_OPTIONS_FONT_SIZE_SPIN, 6, 200, text.size);
        SetBarCheck(IDC_DRAW_OPTIONS_BOLD, text.bold);
        SetBarCheck(IDC_DRAW_OPTIONS_ITALIC, text.italic);
        SetBarCheck(IDC_DRAW_OPTIONS_UNDERLINE, text.underline);
        SetBarCheck(IDC_DRAW_OPTIONS_STRIKE_OUT, text.strikeOut);
        SetBarCheck(IDC_DRAW_OPTIONS_ANTI_ALIAS, m_toolOptions.Working().antiAlias);
    }
}

void CMainFrame::GetTextSettings(TextToolSettings& settings) const {
    settings = m_toolOptions.Shared().text;
}

void CMainFrame::MakeCloneSource(CloneSourceRecord& record, CView* window, C_Image* image, int x, int y,
                                 int extra) const {
    // Clears whatever the caller's record held before. The stationary flag is not set here;
    // SetCloneSource and GetCloneSource fill it in.
    record = CloneSourceRecord{};
    record.x = x;
    record.y = y;
    record.window = window;
    record.image = image;
    record.aligned = m_toolOptions.Shared().cloneMode == 1 ? 1 : 0;
    record.extra = extra;
}

int CMainFrame::GetCloneSource(CloneSourceRecord& record) const {
    // Both the window and the image are needed, and both are cleared when the source's layer or
    // view goes away. On 0 the caller's record is left untouched.
    if (m_cloneSource.window == nullptr || m_cloneSource.image == nullptr)
        return 0;
    record = m_cloneSource;
    // The clone options may have changed since the source was set, so the current ones replace the
    // flags saved with it.
    record.aligned = m_toolOptions.Shared().cloneMode == 1 ? 1 : 0;
    record.stationary = m_toolOptions.Shared().cloneStationary;
    return 1;
}

void CMainFrame::SetCloneSource(const CloneSourceRecord& record) {
    m_cloneSource = record;
    m_cloneSource.aligned = m_toolOptions.Shared().cloneMode == 1 ? 1 : 0;
    m_cloneSource.stationary = m_toolOptions.Shared().cloneStationary;
}

int CMainFrame::GetStrokeColorAmount() const {
    const ToolOptions& working = m_toolOptions.Working();
    // fadingMode holds one value, 2 for colour and 1 for opacity, so a stroke fades in one of them
    // at most. Pressure acts on the colour only with a tablet loaded.
    return StrokeAmount(GetTabletPressure(), IsTabletLoaded() && working.tabletColor != 0,
                        working.fadingMode == 2, working.fadingSteps, kNoDabs);
}

int CMainFrame::GetStrokeOpacityAmount() const {
    const ToolOptions& working = m_toolOptions.Working();
    return StrokeAmount(GetTabletPressure(), working.tabletOpacity != 0, working.fadingMode == 1,
                        working.fadingSteps, kNoDabs);
}

int CMainFrame::GetBrushSize() const {
    const C_BrushDefinition* brush = GetCurrentBrush();
    // Without a current brush the size is 50.
    return brush ? brush->GetFullTipSize() : 50;
}

int CMainFrame::GetBrushPictureMode() const {
    const C_BrushDefinition* brush = GetCurrentBrush();
    return brush ? brush->GetPictureMode() : 0;
}

// ---- Profile ----

void CMainFrame::LoadToolRecordSettings() {
    // The counts come from the libraries as they are now, so patterns, textures and gradients have
    // to be loaded before this call. A missing library leaves its count at the default.
    StoreCounts counts;
    if (const C_ImageLibrary* patterns = GetPatternLibrary())
        counts.patterns = patterns->GetCount();
    if (const C_ImageLibrary* textures = GetTextureLibrary())
        counts.textures = textures->GetCount();
    int index = 0;
    // Only the count is wanted; the index is required by the call and not used afterwards.
    GetGradients(true, counts.gradients, index);
    m_toolOptions.LoadSettings(counts);
}

void CMainFrame::SaveToolRecordSettings() {
    // The current tool's last edits reach its record first.
    StoreToolOptions(m_nCurrentTool);
    m_toolOptions.SaveSettings();
}

// Gives the working set's own pair, foreground first, not a copy: writing through it changes the
// current options, and loading another tool replaces what it points to.
C_FillStyle* CMainFrame::GetWorkingFillStyles() {
    return m_toolOptions.Working().fillStyles;
}

// These are the pairs in the tools' records. The working set has its own, given by
// GetWorkingFillStyles, so a change meant for all tools has to be made in both; otherwise the next
// store puts the old styles back into the current tool's record.
std::vector<C_FillStyle*> CMainFrame::GetToolFillStylePairs() {
    return m_toolOptions.RecordFillStylePairs();
}
