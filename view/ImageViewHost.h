#pragma once
// What image documents and views ask of the main frame and the application
// above them: start-up settings, the zoom box, the save dialog, the active
// view's bars, the ruler preferences. The application installs its host;
// without one a default answers from nothing (rulers off, no centring, no
// grid, pixel rulers in black and white, no active view, every prompt
// cancelled) and does nothing. User-interface thread only.

#include <QBrush>
#include <string>

#include "document/PaintStrokeController.h"
#include "document/TextToolSettings.h"
#include "image/ColorRangeMode.h"
#include "image/FillStyle.h"
#include "platform/Win32Types.h"
#include "view/GridSettings.h"

class CKZRView;
class QWidget;
class C_SizeChoices;
class CView;
class CMDIFrameWnd;
class C_BrushDefinition;
class C_GradientModel;
class C_GradientStops;
class C_Image;
class C_LayeredImage;
class PixelBuffer;
struct ButtonizeSettings;
class C_ImageLibrary;
class C_AdjustmentsPaletteDlg;
class C_FiltersPaletteDlg;
class C_CurvesDlg;
class C_PaletteTransparencyDlg;
class QWidget;
class C_UserAdjustmentsDlg;
class C_UserFiltersDlg;
class C_SelectionShape;

// The clone tool's source as the frame keeps it.
struct ViewCloneSource {
    CView* window = nullptr;
    C_Image* image = nullptr;
    POINT point{0, 0};
    int aligned = 0;
    int fixed = 0;
};

// The frame's brush is the dab source of the view's strokes.
class C_ImageViewHost : public C_StrokeDabSource {
public:
    virtual ~C_ImageViewHost() = default;
    virtual int GetViewRulers() { return 0; }
    virtual int GetCenterDisplay() { return 0; }
    virtual void GetGridSettings(GridSettings& record) { record = GridSettings{}; }
    // The zoom box shows the level of the active view.
    virtual void SetZoomFactor(int) {}
    // The view became active: palettes, bars and zoom follow it.
    virtual void UpdateForActiveView() {}
    // Bars and palettes after an undo or redo in the active view.
    virtual void NotifyActiveImageView() {}
    // The view goes away.
    virtual void OnImageViewClosing(CView*) {}
    virtual void UpdateStatusForView(CView*) {}
    // Whether the view is the main frame's active view.
    virtual bool IsActiveView(const CView*) { return false; }
    // The save dialog (titleId 61441 "Save As" or 61444 "Save Copy As") with
    // the proposed name; FALSE when cancelled, else the chosen name.
    virtual BOOL PromptSaveFileName(std::string&, UINT) { return FALSE; }
    // The tool of the "Draw" bar (302 Free Transform, 670 Free Deform, ...).
    virtual int GetCurrentTool() { return 0; }
    // The MDI frame whose client area image windows fit into (null: none).
    virtual CMDIFrameWnd* GetMDIFrame() { return nullptr; }
    // Preferences/RulerUnit: 1 inches, 2 centimetres, anything else pixels.
    virtual int GetRulerUnit() { return 0; }
    // Preferences/BWRuler: white rulers with black text instead of the system colours.
    virtual int GetBlackAndWhiteRuler() { return 1; }
    // View > Selection Marquee, and the marquee's brush of the current phase:
    // family 0 for a selection, 1 for a floating one.
    virtual BOOL IsSelectionMarqueeShown() { return TRUE; }
    virtual QBrush GetMarqueeBrush(int family) { return QBrush(family == 0 ? Qt::red : Qt::blue); }
    // The active view when it is an image view (not owned).
    virtual CKZRView* GetActiveImageView() { return nullptr; }
    // File > Page Setup of an image window: the application's page setup for
    // the layered image (the default does nothing).
    virtual void PageSetupForImage(C_LayeredImage*) {}

    // ---- Paint tools: what a stroke or shape gathers from the Draw Options ----
    // The default answers paint nothing: no brush, no spacing.
    // A brush-type stroke's settings, filled once as it begins from the Draw
    // Options (foreground: painting with the foreground colour). The default
    // is the frame's without a brush: size 50.
    virtual void GetPaintStrokeSettings(PaintStrokeSettings& settings, bool foreground) {
        settings = PaintStrokeSettings{};
        settings.brush.brushSize = 50;
        settings.brush.foreground = foreground ? TRUE : FALSE;
    }
    virtual int GetCurrentBlendMode() { return 0; }
    virtual int GetWetEdges() { return 0; }
    // The value with its low byte replaced by the tool's opacity.
    virtual int GetToolOpacityByte(int value) { return (value & ~0xFF) | 0xFF; }
    virtual int GetEraserMode() { return 0; }
    // The frame's two scratch buffers for the image's depth (null: none).
    virtual PixelBuffer* GetScratchImage(const C_Image&, PixelBuffer*& second) {
        second = nullptr;
        return nullptr;
    }
    virtual C_Image* GetTextureImage(bool) { return nullptr; }
    virtual C_Image* GetPatternImage(bool, C_Image** mask) {
        if (mask)
            *mask = nullptr;
        return nullptr;
    }
    virtual void GetGlobalFillStyle(C_FillStyle& style, bool) { style = C_FillStyle{}; }
    virtual void GetCurrentGradient(bool, C_GradientStops** colorStops, C_GradientStops** opacityStops) {
        *colorStops = nullptr;
        *opacityStops = nullptr;
    }
    virtual int GetTolerance() { return 0; }
    // The brush tip of the stroke: prepared per stroke, one dab image each.
    virtual C_BrushDefinition* GetCurrentBrush() { return nullptr; }
    virtual void ResetBrushForStroke() {}
    // The spacing-on flag; distance at least 1.
    virtual BOOL GetCurrentBrushSpacing(int& distance) {
        distance = 1;
        return FALSE;
    }
    // The next dab's tip (8-bit) and size; picture: its colour picture or null.
    virtual C_Image* NextCurrentBrushDab(int& size, C_Image** picture) {
        size = 0;
        *picture = nullptr;
        return nullptr;
    }
    // The current brush's image or outline for the brush cursor (8-bit, the
    // top-left side x side square), as the pointer preferences choose it for
    // a stroke in progress or for positioning; null when there is no brush.
    virtual C_Image* GetBrushCursorImage(int& side, BOOL) {
        side = 0;
        return nullptr;
    }
    // ---- Brush cursor: the Mouse Pointers preferences ----
    // A stroke in progress shows the brush (the painting pointer option).
    virtual BOOL ShowsBrushWhilePainting() { return FALSE; }
    // Positioning shows the brush image (the brush pointer option).
    virtual BOOL UsesBrushPointer() { return FALSE; }
    // The pointer mode's cursor is one the brush image stands in for.
    virtual BOOL PointerModeShowsBrush(int) { return FALSE; }
    // ---- end brush cursor ----
    virtual int GetPaintIntensity() { return 255; }
    virtual int GetDabOpacity() { return 255; }
    // The clone source (view, its image and point, aligned and fixed flags);
    // FALSE when none is set.
    virtual BOOL GetCloneSource(ViewCloneSource&) { return FALSE; }
    virtual void SetCloneSource(const ViewCloneSource&) {}
    virtual int GetLineWidth() { return 1; }
    virtual int IsShapeFilled() { return 0; }
    virtual int GetCreateAsObject() { return 0; }
    virtual int GetShapeAntiAlias() { return 0; }
    virtual int GetLineAntiAlias() { return 0; }
    // The foreground or background drawing colour.
    virtual COLORREF GetDrawingColor(bool foreground) {
        return foreground ? RGB(0, 0, 0) : RGB(255, 255, 255);
    }

    // ---- Size commands, File > New, Undo and Redo ----
    // The remembered choices of the Resize Image and New Image dialogs: the
    // main frame's; the default keeps a record in memory.
    virtual C_SizeChoices& GetSizeChoices();
    // Layer > New > New Layer: the frame runs it on its active image view.
    virtual void NewLayer() {}

    // ---- Mouse tools, selections and the clipboard ----
    // The tool (the grid's tool while 301 is current), whether it is a modal
    // edit (302, 303, 670), and the Ctrl, Shift and Alt keys held.
    virtual void GetToolAndKeyState(int& tool, BOOL& transform, int& ctrl, int& shift, int& alt) {
        tool = 0;
        transform = FALSE;
        ctrl = shift = alt = 0;
    }
    virtual int GetAlwaysSelectable() { return 0; }
    virtual int GetSelectionShapeCommand() { return 0; }
    virtual int GetShapeCommand() { return 0; }
    virtual int GetColorReplacer() { return 0; }
    virtual int GetMatchModeCommand() { return 0; }
    virtual int GetMergedMatching() { return 0; }
    virtual int GetUnrestrictedFill() { return 0; }
    virtual int GetFeather() { return 0; }
    virtual int GetAntiAlias() { return 0; }
    virtual int GetLinesConnected() { return 0; }
    virtual int GetPathRubberBand() { return 0; }
    // The custom shape chosen on the bar (null without one) and what the
    // Shape Selection tool takes from it: its outline fitted to the drag as
    // malloc'd points and types in layer coordinates (the count, 0 or less
    // when none), and its mask (FALSE and *failed set when none was made).
    virtual const C_SelectionShape* GetCurrentSelectionShape() { return nullptr; }
    virtual int DrawSelectionShape(POINT** points, BYTE** types, int, int, int, int, RECT*) {
        *points = nullptr;
        *types = nullptr;
        return 0;
    }
    virtual BOOL RenderSelectionShape(C_Image*, RECT*, int, int, int, int, BOOL* failed) {
        *failed = TRUE;
        return FALSE;
    }
    // Shows the cursor of the pointer mode over the view (hit test 1: client).
    virtual BOOL SetToolCursor(UINT, int, CView*) { return FALSE; }
    // A button went down (up) in the view; the frame samples colours while a
    // press in mode 15 is held.
    virtual void OnViewButtonDown(CView*) {}
    virtual void OnViewButtonUp(CView*) {}
    // The rulers and grid chosen in a view become the default of new windows.
    virtual void SetViewRulers(int) {}
    virtual void SetGridSettings(const GridSettings&) {}
    // The frame's clipboard readers (see the main frame for their rules).
    virtual int PasteImageFromClipboard(C_Image&, C_Image&, int& unreadable, C_Image*) {
        unreadable = 0;
        return 0;
    }
    virtual int ReadClipboardImage(C_Image&, int& flag) {
        flag = 0;
        return 0;
    }
    virtual BOOL ClipboardHasImage() { return FALSE; }
    // Pixels were put on the clipboard: objects copied earlier are dropped.
    virtual void ClearObjectClipboard() {}
    // A new image window showing a selection mask or an image.
    virtual void NewSelectionDocument(C_Image*) {}
    virtual BOOL NewImageDocument(C_Image*, UINT, int&) { return FALSE; }
    // The user picks one of the open images (null: cancelled or none).
    virtual C_Image* SelectOpenImage(int& value) {
        value = 0;
        return nullptr;
    }
    // The registered clipboard formats of the selection mask and of the
    // layer mask (0: none; only the pixels are put then).
    virtual UINT GetSelectionMaskClipFormat() { return 0; }
    virtual UINT GetAlphaMaskClipFormat() { return 0; }
    // A tool's tolerance and match mode (its match-mode command), whichever
    // tool is current.
    virtual int GetToolTolerance(int) { return 0; }
    virtual int GetToolMatchMode(int) { return 0; }
    // The program's image open dialog with the title; FALSE when cancelled,
    // else the chosen name (Insert Layers from File).
    virtual BOOL PromptOpenFileName(std::string&, UINT) { return FALSE; }
    // The Pencil's colour replacer samples under its strokes begun with the
    // left button (1) and not under the right button's (0).
    virtual void SetReplacerSampleFlag(int) {}
    // The image of the pending image reference that the "Image" fill kind
    // paints; when none is pending, one is made of the window and the image
    // given (null: no image).
    virtual C_Image* GetFillImageReference(CView*, C_Image*) { return nullptr; }
    // ---- Effect road and sessions ----
    // Makes the tool current (the frame's tool selection).
    virtual void SelectTool(int) {}
    // The view that owns a modeless effect dialog (null: none); the frame
    // hides its floating palettes while one does.
    virtual void SetDialogOwnerView(CView*) {}
    // The frame's modeless session dialog run by the command (725
    // Histograms, ...), made once and kept by the frame; null: none.
    virtual QWidget* GetSessionDialog(UINT) { return nullptr; }
    // A pattern image made by an effect dialog opens as a new document.
    virtual void NewPatternDocument(C_Image*) {}
    // The frame's single instances of the Adjustments and Filters dialogs
    // (observed; null: none, and their commands do nothing).
    virtual C_AdjustmentsPaletteDlg* GetAdjustmentsPaletteDlg() { return nullptr; }
    virtual C_FiltersPaletteDlg* GetFiltersPaletteDlg() { return nullptr; }
    // The frame's one Curves dialog (null: none, Color > Curves does nothing).
    virtual C_CurvesDlg* GetCurvesDialog() { return nullptr; }
    // The frame's single user adjustments and user filters dialogs (null: none).
    virtual C_UserAdjustmentsDlg* GetUserAdjustmentsDlg() { return nullptr; }
    virtual C_UserFiltersDlg* GetUserFiltersDlg() { return nullptr; }
    // The frame's Buttonize record: the Buttonize dialog starts from it and
    // OK puts the dialog's record back. The default keeps nothing.
    virtual void GetButtonizeOptions(ButtonizeSettings&) {}
    virtual void SetButtonizeOptions(const ButtonizeSettings&) {}
    // The frame's Buttonize defaults dialog, which edits that record.
    virtual void EditButtonizeDefaults() {}
    // The frame's gradient store (count records, observed; null when empty).
    virtual const C_GradientModel* GetGradientRecords(int& count) {
        count = 0;
        return nullptr;
    }
    // Image > Effects > Photo Package: the page opens as a new image window
    // at the resolution (dpi); the image stays the caller's.
    virtual void NewPhotoPackageDocument(C_Image*, double) {}
    // Image > Effects > Calendar: the Calendar dialog run modally with its
    // renderer; on OK the calendar drawn into a 24-bit image and its 8-bit
    // mask of the same size. 1 drawn, 0 cancelled (the default: no dialog),
    // -1 not drawn (the images are empty then).
    virtual int RunCalendar(C_Image&, C_Image&) { return 0; }
    // Image > Create Pattern and Create Texture: the frame's pattern and
    // texture libraries (null: none, the commands do nothing) and the
    // foreground or background fill style taking an item of one.
    virtual C_ImageLibrary* GetPatternLibrary() { return nullptr; }
    virtual C_ImageLibrary* GetTextureLibrary() { return nullptr; }
    virtual void SetGlobalPatternIndex(bool, int) {}
    virtual void SetGlobalTextureIndex(bool, int) {}
    // The frame's one Palette Transparency dialog (null: none, the command
    // does nothing).
    virtual C_PaletteTransparencyDlg* GetPaletteTransparencyDialog() { return nullptr; }
    // ---- Modal editing sessions ----
    // The option that asks before a running session is applied or discarded.
    virtual int GetConfirmApply() { return 0; }
    // Draft quality for the previews of the modal tools.
    virtual int IsDraftMode() { return 0; }
    // Whether paths are shown: a hidden path is no transform target.
    virtual int IsPathVisible() { return 1; }
    // A session ended: the frame returns to the tool current before it.
    virtual void EndModalSession() {}
    // ---- The Path tool ----
    // The pen (0..6, 6 the magnetic pen) and the settings its handlers read.
    virtual int GetPathTool() { return 0; }
    virtual double GetFreePathTolerance() { return 0.0; }
    virtual int GetMagneticRadiusWithPressure() { return 0; }
    virtual int GetMagneticContrastWithPressure() { return 0; }
    virtual int GetMagneticCentered() { return 0; }
    virtual double GetMagneticIsolationThreshold() { return 0.0; }
    virtual int GetMagneticPreview() { return 0; }
    // The path keys' steps (radius 1..40, contrast 1..100, free-hand
    // tolerance 0.5..10), kept by the frame.
    virtual void DecreaseMagneticRadius() {}
    virtual void IncreaseMagneticRadius() {}
    virtual void DecreaseMagneticContrast() {}
    virtual void IncreaseMagneticContrast() {}
    virtual void DecreaseFreePathTolerance() {}
    virtual void IncreaseFreePathTolerance() {}

    // ---- Paths from selections ----
    // The fit tolerance of a path made from a selection: the stored one, or
    // the one the user is asked for; FALSE when asking was cancelled.
    virtual BOOL GetPathTolerance(double&) { return FALSE; }

    // ---- The image's path: text shapes ----
    // Shows or hides the path over every image view.
    virtual void SetPathVisible(int) {}

    // ---- Painting, stroking and filling the path ----
    // The tool's options become the working ones while a path command runs
    // (its tool stays current); the end brings the current tool's back.
    virtual void BeginTemporaryTool(int) {}
    virtual void EndTemporaryTool() {}
    // The paint mode of a tool's blend list at the working options' choice.
    virtual int GetBlendModeForTool(int) { return GetCurrentBlendMode(); }

    // ---- The text tool ----
    // The frame's text-tool text and settings, which the "Add Text" dialog
    // keeps up to date while it is open.
    virtual void GetTextToolText(std::string& text) { text.clear(); }
    virtual void GetTextSettings(TextToolSettings& settings) { settings = TextToolSettings{}; }
};

C_ImageViewHost& GetImageViewHost();
// Installs the host (null restores the default); not owned.
void SetImageViewHost(C_ImageViewHost* host);

// The colour-range mode of a tool's match-mode command (GetToolMatchMode);
// an unknown command matches by RGB.
ColorRangeMode ColorRangeModeOfMatch(int matchCommand);
