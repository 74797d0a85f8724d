#pragma once
// CKZRView: the scrolling view of an image window, showing the layered image
// of its CKZRDoc. One per CChildFrame. User-interface thread only.
//
// The view's members are split over files by concern: each section below
// names the files that define its members, and a member defined elsewhere
// says where.

#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colour/ui/PaletteTransparencyDlg.h"
#include "document/DocumentLinks.h"
#include "document/ImageWindowAccess.h"
#include "document/PaintStrokeController.h"
#include "effects/ui/EffectViewAccess.h"
#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ScrollView.h"
#include "resources/PointerModes.h"
#include "view/GridSettings.h"

class CDC;
class CFont;
class CKZRDoc;
class C_BezierPath;
class C_ImageViewHost;
class C_Image;
class C_LayeredImage;
class CCmdUI;
struct C_PathToolEvent;
struct DropShadowOptions;
class QPainter;

class CKZRView : public CScrollView,
                 public C_ImageViewAccess,
                 public C_ImageViewToolAccess,
                 public C_ImageViewModalAccess,
                 public C_ImageViewSessionAccess,
                 public C_EffectViewAccess,
                 public C_EffectSessionAccess,
                 public C_PaletteTransparencyView,
                 public C_TimerWindow,
                 public C_ObjectView {
public:
    CKZRView();
    ~CKZRView() override;

    CKZRDoc* GetDocument() const;
    // The document's layered image when it is usable (it has an active layer
    // with a valid image), else null; Peek skips the test.
    C_LayeredImage* GetLayeredImage() const;
    C_LayeredImage* PeekLayeredImage() const;

    // Rulers shown in the frame; setting re-lays out the frame's rulers.
    BOOL GetRulersShown() const;
    void ShowRulers(BOOL flag);

    // Zoom level L (-30..32; 1 is 100 %), its scale (L, or 1 / (2 - L)) and
    // divisor (1, or 2 - L).
    int GetZoomLevel() const override;
    double GetZoomScale() const override;
    int GetZoomDivisor() const;
    // The scroll offset in device pixels (scroll position times unit per axis).
    POINT GetScrollOffset() const;
    // The visible part of the canvas: in scrolled-client and in canvas
    // coordinates; FALSE without a usable image.
    BOOL GetVisibleImageRect(RECT& scrolledClient, RECT& canvas) const;
    // At zoom 2 and more a client point moves back onto a whole image pixel.
    void SnapClientPoint(POINT& point) const;

    void GetGridSettings(GridSettings& record) const;
    void SetGridSettings(const GridSettings& record);

    // The grid (ImageViewGrid.cpp). No grid: FALSE; else the step (1 for the
    // pixel grid) and whether it is the pixel grid.
    BOOL GetGridStep(int& step, BOOL& pixelGrid) const;
    // Draws the grid of a tile: screen rectangle (client coordinates of the
    // tile's part) and the canvas rectangle it shows.
    void DrawGrid(CDC* dc, const RECT& screenRect, const RECT& canvasRect);
    void DrawPixelGrid(CDC* dc, const RECT& screenRect, const RECT& canvasRect, int step, BOOL pixelGrid);
    void DrawUnitGrid(CDC* dc, const RECT& screenRect, const RECT& canvasRect, double screenSpacing);
    // The unit grid's spacing in image pixels and on screen, both doubled
    // until the screen spacing is at least 8 pixels; FALSE without an image.
    BOOL GetUnitGridSpacing(double& imageSpacing, double& screenSpacing) const;

    // ---- Core (ImageView.cpp) ----
    // C_ImageViewAccess
    C_LayeredImage* GetViewLayeredImage() override;
    void GetStatusValues(POINT& position, SIZE& size) const override;
    void EnableMarquee(int flag) override;
    void UpdateCursor() override;
    void ShowRulers() override;

    // Levels outside -30..32 or equal to the current one are ignored; the
    // anchor is the cursor (atCursor) or the client centre, and its image
    // pixel stays under it when the scroll range allows.
    void SetZoomLevel(int level, BOOL atCursor);
    // Lengths between image and screen at the zoom (integer, truncating).
    int ImageToScreenLength(int length) const;
    int ScreenToImageLength(int length) const;
    int ScreenToImageLengthAtZoomOut(int length) const;
    // Per axis: the offset of a centred image smaller than the client area.
    POINT GetCenterOffset() const;
    void SetCenterDisplay(int flag);
    int GetCenterDisplay() const { return m_bCenterDisplay; }

    // Conversions between client, scrolled-client, canvas and layer spaces.
    int ClientToLayerX(int x) const;
    int ClientToLayerY(int y) const;
    int LayerToClientX(int x) const;
    int LayerToClientY(int y) const;
    int CanvasToClientX(int x) const;
    int CanvasToClientY(int y) const;
    void ClientToLayerPoint(POINT& point) const;
    void LayerToClientPoint(POINT& point) const;
    void ScrolledClientToCanvasRect(RECT& rect) const;
    void CanvasToScrolledClientRect(RECT& rect) const;
    void CanvasToScrolledClientPoint(POINT& point) const;
    void LayerToClientRect(RECT& rect) const;
    void CanvasToClientRect(RECT& rect) const;
    // Selection space (canvas less the selection offset) and mask space
    // (canvas less the active layer's mask offset).
    int ClientToSelectionX(int x) const;
    int ClientToSelectionY(int y) const;
    int SelectionToClientX(int x) const;
    int SelectionToClientY(int y) const;
    void LayerToSelectionPoint(POINT& point) const;
    void SelectionToLayerPoint(POINT& point) const;
    void LayerToSelectionRect(RECT& rect) const;
    void SelectionToLayerRect(RECT& rect) const;
    void LayerToMaskPoint(POINT& point) const;
    void MaskToLayerPoint(POINT& point) const;
    void LayerToMaskRect(RECT& rect) const;
    void MaskToLayerRect(RECT& rect) const;
    // A screen point in client coordinates, plus the scroll offset when asked.
    void ScreenToScrolledClient(POINT& point, BOOL addScroll) const;
    // In place to layer coordinates; TRUE when inside the active layer's
    // image (and, with visibleOnly, inside the client area too).
    BOOL ClientToImage(POINT& point, BOOL visibleOnly) const;
    // In place; TRUE when it lies wholly inside the active layer's image.
    BOOL ClientToLayerRect(RECT& rect) const;
    // At zoom 2 and more a rectangle grows outward to whole image pixels.
    void SnapClientRect(RECT& rect) const;

    // The scroll sizes for the canvas at the zoom (units keep ranges <= 32000).
    void UpdateScrollSizes();
    BOOL OnScrollBy(SIZE delta, BOOL doScroll = TRUE) override;
    // Scrolls so that the layer point lies under the client point.
    void ScrollPointTo(POINT layerPoint, POINT clientPoint);

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint) override;
    // The update with its hint object (a rectangle for hints 5 and 8).
    void OnUpdateHint(CView* sender, int hint, const RECT* hintRect);
    void OnActivateView(bool activate, CView* activateView, CView* deactivateView) override;
    // The frame fits the whole scroll area within the MDI client area.
    void AutoFitFrame(BOOL moveAllowed);

    // Band redraw: 1 when this view takes the canvas rectangle as a new
    // pending redraw (the document counts it), 0 when it joins a pending one
    // or there is nothing to redraw.
    int InvalidateImageRect(const RECT& canvasRect);
    void BandRedrawStep();
    void CancelBandRedraw();
    BOOL IsBandRedrawPending() const { return m_bBandPending; }
    RECT GetPendingBand() const { return m_pendingBand; }

    // Whether a command may run: FALSE while a preview dialog is open; a
    // running modal edit is ended first (ImageViewModalSession.cpp).
    BOOL FinishModalOperation() override;

    // C_TimerWindow: the view's window timers (1 drives the layers played as
    // an animation).
    void SetTimer(int id, int milliseconds) override;
    void KillTimer(int id) override;

    // A modeless preview dialog of the view is open (its sessions set it).
    BOOL IsBusy() const { return m_pSessionDialog != nullptr; }
    void SetSessionDialog(QWidget* dialog) { m_pSessionDialog = dialog; }

    // ---- Drawing (ImageViewDraw.cpp) ----
    void OnDraw(CDC* dc) override;
    // Rows of at most 736 pixels from the top, tiles of at most 992 pixels
    // from the left, covering the rectangle.
    static std::vector<RECT> SplitIntoTiles(const RECT& area);
    void DrawTile(const RECT& tile, CDC* dc);
    void DrawToolOverlays(const RECT& canvasRect, CDC* dc);
    // The selected vector objects' frames and the object drag's feedback.
    void DrawObjectOverlay(const RECT& canvasRect, CDC* dc);
    void DrawBackground(CDC* dc);
    // Invalidates the layer rectangle in this view (no erase).
    void InvalidateLayerRect(const RECT& layerRect);
    // ... and sends the document's other views hint 5 with it.
    void InvalidateLayerRectAll(const RECT& layerRect);
    // The colour under a layer point; for an 8-bit source also its index.
    COLORREF PickColorAt(POINT layerPoint, int& index, const RGBQUAD* palette = nullptr) const;
    // What the view shows: the client-size picture painted by OnDraw.
    const QImage& GetShownImage() const { return m_shown.GetImage(); }

    // The selection marquee: off while the frame's View > Selection Marquee is
    // off, while disabled around dialogs, without a selection, while a floating
    // selection is moved, while layers play as an animation or with no valid
    // mask. AnimateMarquee asks for the outline's part of the window to be
    // repainted with the frame's brush of the new phase; TRUE when it did.
    BOOL IsMarqueeShown() const;
    // Off while a dialog is open over the view (EnableMarquee).
    int IsMarqueeEnabled() const { return m_bMarquee; }
    BOOL AnimateMarquee();
    // The client rectangle that holds the visible part of the outline (empty
    // when none); snapped to whole image pixels.
    RECT ComputeMarqueeBand() const;

    // ---- Paint strokes, shapes and drag feedback (ImageViewStroke.cpp) ----
    // Drag kinds of the strokes, shapes and rubber bands: their pointer modes.
    enum DragKind : int {
        kDragZoom = kPointerZoom,
        kDragBrush = kPointerPaintBrush,
        kDragClone = kPointerCloneBrush,
        kDragReplacer = kPointerColorReplacer,
        kDragAirbrush = kPointerAirbrush,
        kDragLine = kPointerLine,
        kDragRectangle = kPointerRectShape,
        kDragEllipse = kPointerOvalShape,
        kDragBrushOther = kPointerPencil,
        kDragCustomShape = kPointerCustomShape,
    };
    // Starts a drag: its kind and three values; the clone mark and the dirty
    // rectangle are forgotten and the mouse captured.
    void BeginTracking(void* object, int kind, int value1, int value2, int value3);
    // Ends the drag and releases the mouse (the tools' release handling).
    void EndTracking();
    void SetPaintButton(BOOL right);
    // The frame's paint intensity, or 255 less it for the background colour.
    int GetPaintIntensity() const;
    void AutoScrollAt(int x, int y);
    // Strokes (points in client coordinates). FALSE when no stroke began.
    BOOL BeginPaintStroke(int labelId, POINT client, BOOL continueFromLast, int kind);
    void ContinuePaintStroke(POINT client, int kind, BOOL force);
    // Walks from one point to another placing dabs; to becomes the last dab
    // placed (unchanged when none was).
    void StrokeTo(int kind, POINT from, POINT& to, BOOL force);
    void EndPaintStroke();
    // Shapes: the end point follows the mouse; release paints or creates it.
    void UpdateShapeDrag(POINT client, BOOL constrain);
    void SetShapeEnd(POINT layerPoint);
    RECT GetShapeDirtyRect(POINT start, POINT end) const;
    BOOL ApplyShape(int kind);
    BOOL ApplyLine();
    // Create-as-object: the object operations make the vector object.
    BOOL CreateShapeObject(int kind);
    // The fill tool at a layer point (ImageViewMatch.cpp).
    void ApplyFill(POINT layerPoint);
    // Feedback.
    void DrawDragFeedback(CDC* dc);
    void DrawMarqueeFeedback(CDC* dc);
    void DrawLassoFeedback(CDC* dc);
    void DrawPolylineFeedback(CDC* dc, const POINT* points, int count);
    // The tile overlays of the shape tools (canvas rectangle of the tile).
    void DrawLineFeedback(CDC* dc, const RECT& canvasRect);
    void DrawShapeFeedback(CDC* dc, const RECT& canvasRect);
    // Custom shapes (ImageViewCustomShape.cpp): the frame's chosen shape fitted
    // to the drag from its start to its current point. The outline is kept
    // as flattened figures in layer coordinates with its bounds; the Shape
    // Selection tool shows it as an XOR rubber band, the Shape tool in its
    // drawing colour over the tiles.
    void FitCustomShapeOutline();
    void InvalidateCustomShapeOutline();
    void DrawPolylineFeedback(CDC* dc, const POINT* points, const BYTE* types, int count);
    void DrawCustomShapeFeedback(CDC* dc, const RECT& canvasRect);
    // The fitted shape's bounds between two points (target coordinates);
    // FALSE without a shape or when it cannot be fitted.
    BOOL GetCustomShapeBounds(POINT start, POINT end, RECT& bounds) const;
    const std::vector<POINT>& GetCustomShapePoints() const { return m_customShapePoints; }
    RECT GetCustomShapeBounds() const { return m_customShapeBounds; }
    void DrawCloneMark(BOOL erase);
    void DrawIconAt(int iconId, POINT layerPoint);
    // State.
    BOOL IsDragActive() const { return m_bDragActive; }
    // A vector-object drag of the layered image runs (the view follows it;
    // ImageViewMouse.cpp).
    BOOL IsObjectDragActive() const;
    BOOL IsStrokeActive() const { return m_bStrokeActive; }
    // TRUE between the start and the end of a paint stroke.
    BOOL IsStrokeInProgress() const { return m_bStrokeActive; }
    // The brush shown in place of the pointer: its outline or image from the
    // host at the cursor, scaled to the zoom and XORed over the picture by the
    // paint handler. Without force an unchanged cursor position redraws
    // nothing (the cursor is only erased once the mouse has left the view).
    // Both in ImageViewDraw.cpp.
    void DrawBrushCursor(BOOL force);
    void EraseBrushCursor();
    BOOL IsBrushCursorShown() const { return m_bBrushCursorShown; }
    // Whether the tool shows the brush cursor now: during a stroke as the
    // painting pointer option says (other drags never), else as the brush
    // pointer option and the tool's pointer mode say.
    BOOL UsesBrushCursor();
    // The idle step of the brush cursor: drawn where the tool uses it over the
    // image, redrawn when the cursor's image point moved, erased elsewhere.
    // Runs once the events that may change it (moves, scrolls, zooms, keys,
    // tool changes, buttons) are handled.
    void OnBrushCursorIdle();
    // The client rectangle the brush cursor covers (empty when not shown).
    QRect GetBrushCursorRect() const { return m_bBrushCursorShown ? m_brushCursorRect : QRect(); }
    int GetDragKind() const { return m_nDragKind; }
    int GetTrackingValue() const { return m_trackingValues[1]; }
    BOOL IsBackgroundPaint() const { return m_bPaintBackground; }
    void ExtendDragBox(int x, int y);
    void SetDirtyRect(const RECT& rect);
    BOOL GetDirtyRect(RECT& rect) const;
    BOOL IsFeedbackRedrawWanted() const { return 0; }
    static BOOL IsPathToolKind(int kind) { return kind >= kPointerPathFirst && kind <= kPointerPathLast; }
    POINT GetDragStart() const { return m_dragStart; }
    POINT GetDragCurrent() const { return m_dragCurrent; }
    void SetDragPoints(POINT start, POINT current);
    POINT GetLastStrokePoint() const { return m_lastStrokePoint; }
    // Rectangles (layer or target coordinates, right and bottom exclusive).
    static void NormalizeRect(POINT first, POINT second, RECT& rect);
    // Left, top, width, height of what is tracked; FALSE when an object is
    // tracked (the object operations give its rectangle).
    BOOL GetTrackingRect(int& x, int& y, int& width, int& height) const;
    void MergeStrokeDirtyRect(const RECT& rect);
    void InvalidateStrokeRect(const RECT& layerRect);
    void InvalidateDragRect();
    // Shape commit (with the commands of the view): trims the session's
    // stroke images, then records and writes the stroke.
    void FinishShapeStroke(const RECT& rect);
    BOOL CommitShapeStroke(int labelId, const RECT* rect);

    // ---- Size commands, Undo and Redo, shape commits (ImageViewCommands.cpp) ----
    // Image > Redimension (734) and Image > Resize (735): the Resize Image
    // dialog in its mode with the marquee off, then under a wait cursor the
    // canvas operation (one undo step) and a refresh of all views and rulers.
    void OnImageRedimension();
    void OnImageResize();
    // Image > Rotate (881): the Rotate Image dialog with the marquee off,
    // then a turn by a non-zero angle and a refresh of views and rulers.
    void OnImageRotate();
    // Edit > Undo (57643) and Redo (57644): a step of the layered image's
    // history, enabled while there is one and the view is not busy.
    void OnEditUndo();
    void OnEditRedo();
    BOOL CanEditUndo() const;
    BOOL CanEditRedo() const;
    // Undo and Redo inside a running modal edit (ImageViewModalSession.cpp).
    void OnModalUndo();
    void OnModalRedo();
    BOOL CanModalUndo() const;
    BOOL CanModalRedo() const;
    // Layer > New > New Layer (653) runs this through the main frame: the New
    // Layer dialog with the frame's drawing colours, then a new layer above
    // the active one (one undo step); 42001 when it cannot be made.
    void NewLayerWithDialog();
    // All views of the document repaint with hint 0 and refit their scrolling.
    void UpdateAllViews();
    // The parent frame lays out its rulers again.
    void UpdateFrameRulers();

    // ---- Mouse tools (ImageViewMouse.cpp, ImageViewCrop.cpp, ImageViewMatch.cpp) ----
    // The pointer mode at the mouse: the action a click starts and the row of
    // its cursor. isObject: the point hits a vector object; tool: the frame's tool.
    int PickCursor(BOOL* isObject = nullptr, int* tool = nullptr);
    BOOL IsToolAvailable(int tool) const;
    // Client point to active-layer coordinates with grid snapping and, with
    // constrain, the square from the drag anchor; ...ToCanvas adds the layer position.
    void SnapPoint(POINT& point, BOOL constrain);
    void SnapPointToCanvas(POINT& point, BOOL constrain);
    BOOL IsInsideSelection(int x, int y) const;
    BOOL HasSelection() const;
    BOOL IsSelectionFloating() const;
    // The Simple Crop rectangle (canvas coordinates).
    BOOL HasCropRect() const;
    void ClearCropRect();
    void ApplySimpleCrop();
    // A grey mask of the source's size, 255 where the fill or selection fill
    // at the layer point reaches (match mode command of the frame).
    BOOL BuildMatchMask(C_Image& mask, C_Image& source, C_Image* alpha, POINT point, int matchMode,
                        BOOL mergedPass = FALSE);
    // The button handlers the Qt mouse events lead to (client coordinates;
    // flags: MK_* bits of the buttons and keys held).
    void OnButtonDown(BOOL left, UINT flags, int x, int y, BOOL doubleClick);
    void OnButtonUp(BOOL left, UINT flags, int x, int y);
    void OnMouseMove(UINT flags, int x, int y);
    // The cursor of the pointer mode through the frame (hit test 1: client).
    BOOL OnSetCursor(UINT hitTest);
    // The tool's own pointer mode at a point on the image, selection aside.
    int PointerModeForTool(int tool, int ctrl);
    // The crop rectangle's part at a client point (117-126).
    int CropHitMode(POINT client);
    // Follows the drag's anchor and current point (canvas coordinates) in the drag mode.
    void TrackCropRect();
    void DrawCropRect(CDC* dc);
    // Floats the selection (cut with the left button, copy with the right;
    // with Alt only the outline moves) and records the offset for undo.
    BOOL BeginMoveSelection(BOOL left, BOOL alt, POINT point);
    // The drag box follows the moved selection's bounds.
    void DragBoxToSelectionBounds();
    // The selection fill tool at a layer point with a combine mode.
    void SelectionFillClick(int x, int y, int combine);
    // Timer 2 while a button is held: the zoom repeat and the resting airbrush.
    void OnMouseHeldTimer();
    // The mouse-drag state the frame reads.
    int GetDragButton() const { return m_nDragButton; }
    POINT GetMousePoint() const { return m_mousePoint; }
    RECT GetCropRect() const;
    // ---- The text tool (ImageViewText.cpp) ----
    // A click of the text tool at a layer point: the selection goes, the "Add
    // Text" dialog runs with a live preview at the point, and OK places the
    // frame's text there as a text object, a path or a floating selection
    // (the dialog's "Add Text As").
    void TextToolClick(int x, int y);
    // The dialog's messages 0x41C (text changed) and 0x41D (settings
    // changed): the preview's old and new areas are repainted; 0.
    LRESULT OnAddTextChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnAddTextSettingsChanged(WPARAM wParam, LPARAM lParam);
    // Measures the text with the font and the measure format from the layer
    // rectangle's top-left (moved into canvas coordinates); unless
    // measureOnly, draws the preview's text with the preview's format and
    // colour there. out (may be null) gets the canvas rectangle measured.
    void DrawTextOverlay(CDC* dc, const std::string& text, CFont* font, const RECT& rect, UINT measureFormat,
                         BOOL measureOnly, RECT* out);
    // The preview over a tile (canvas rectangle of the tile), in the picture's
    // scale.
    void DrawTextPreview(const RECT& canvasRect, CDC* dc);
    BOOL IsTextPreviewShown() const { return m_bTextPreview; }
    const std::string& GetTextPreviewText() const { return m_textPreview; }
    // The text as a mask of its size drawn white on black into an off-screen
    // bitmap with a 1-pixel margin (anti-aliased as asked): the selection
    // road's fallback. FALSE when it cannot be made.
    BOOL RenderTextMaskOffscreen(const std::string& text, CFont* font, int align, BOOL antiAlias,
                                 C_Image& mask);
    // The running modal tool's handles (pointer modes 30, 37-92;
    // ImageViewModalSession.cpp).
    int ModalToolHitMode(int x, int y, BOOL shift, BOOL ctrl, BOOL alt);
    void ModalToolPress(BOOL left, POINT client);
    void ModalToolDrag(POINT client);
    void ModalToolRelease(POINT client);
    // The Path tool's pointer mode at a client point: the running drag's
    // mode, 128 without a shown path, else the hit mapped to 93-106.
    int PathPointerMode(int x, int y);

    // ---- Modal editing sessions (ImageViewModalSession.cpp) ----
    // Free Transform (302), Advanced Crop (303) and Free Deform (670): the
    // session started on its target, re-rendered from the tool, applied as
    // one undo step or discarded. The undo, redo and handle members above
    // (OnModalUndo, ModalToolHitMode, ...) are built there too.
    enum ModalTarget : int { kModalLayer = 0, kModalLayerMask = 1, kModalSelection = 2, kModalPath = 3 };
    // What applying a running Advanced Crop does.
    enum CropApplyMode : int { kCropApplyCrop = 0, kCropApplyRedimension = 1, kCropApplyPrintArea = 2 };
    BOOL BeginModalOperation(int tool) override;
    void ApplyModalOperation() override;
    void DiscardModalOperation() override;
    BOOL RenderModalOperation(BOOL live, BOOL final, BOOL& changed, BOOL redraw);
    void RunModalEditCommand(ModalEditCommand command);
    void OnModalUndoAll() override;
    void OnModalRedoAll() override;
    // 806 "Settings": the running tool's settings dialog (ImageViewModalRender.cpp).
    void OnToolSettings() override;
    void RedimensionToCrop() override;
    void NewPrintAreaFromCrop() override;
    void CropNow();
    void DrawModalTool(CDC* dc, int originX, int originY);
    BOOL GetModalToolRect(RECT& rect);
    int GetModalTarget() const { return m_nModalTarget; }
    CropApplyMode GetCropApplyMode() const { return m_nCropApplyMode; }
    // The pointer mode of a quad tool's hit (kind, handle or rotation
    // octant, zone) and of a Free Deform hit type.
    static int ModalHandleCode(int kind, int handle, int zone);
    static int DeformHandleCode(int hitType);

    // ---- Selection operations, Selection menu, selection files
    //      (ImageViewSelection.cpp, ImageViewSelectionMenu.cpp, SelectionFiles.cpp) ----
    // Modes are SelectionCombineMode values (image/Image.h).
    BOOL PushSelectionUndo(UINT labelId);
    // Pastes a floating selection into its layer first; TRUE when none floats.
    BOOL DropFloatingSelection();
    BOOL BeginSelectionChange(int mode);
    // Combines a mask (selection coordinates at offset) with the selection.
    BOOL CombineSelection(int mode, C_Image& mask, POINT offset);
    BOOL ShapeSelection(int mode, C_Image& mask, POINT offset);
    BOOL RectOrEllipseSelection(int x1, int y1, int x2, int y2, int mode, BOOL rectangle);
    BOOL RectangleSelection(int x1, int y1, int x2, int y2, int mode);
    BOOL EllipseSelection(int x1, int y1, int x2, int y2, int mode);
    BOOL CustomShapeSelection(int mode);
    BOOL PolygonSelection(std::vector<POINT>& points, int mode);
    // Without an undo step.
    void ClearSelection();
    BOOL SelectNone();
    BOOL DeselectForEffect(BOOL showMessage);
    BOOL NewFloatingSelection(POINT offset, C_Image& pixels, C_Image& mask);
    void RestoreSelectionState();
    void MoveSelectionTo(int x, int y);
    BOOL CheckSelectionBounds(BOOL apply);
    static void AdjustOffsetForGrowth(POINT& offset, const C_Image& oldImage, const C_Image& newImage);
    BOOL CopyFromLayer(BOOL& memoryFailure);
    BOOL CutFromLayer(BOOL& memoryFailure);
    void SaveSelection();
    void LoadSelection();
    // The bounding box of the points (max + 1 exclusive); the points move by
    // minus its top-left.
    static void NormalisePolygon(std::vector<POINT>& points, RECT& rect);
    // The selection move remembers the selection offset and the mouse point
    // (layer coordinates) where it starts; MoveSelectionTo moves from there.
    void RememberSelectionMoveStart(POINT anchor);
    // Select None with message 42001 when the undo step cannot be recorded.
    void OnSelectionSelectNone();
    void SelectAll();
    void InvertSelection();
    // Soften (2424) or Anti-Alias (2008) of the mask, padded by the amounts.
    void SoftenOrAntiAliasSelection(UINT labelId, int padX, int padY);
    void PasteSelectionToLayer();
    void CopySelectionToEditor();
    void GetSelectionFromEditor();
    // Selection > Edit > Colorize (886): the Colorize Selection dialog on the
    // effect road; OK after Apply records "Selection colorize"
    // (ImageViewEffects.cpp).
    void OnSelectionEditColorize();

    // ---- Clipboard and selection edits (ImageViewClipboard.cpp, ImageViewSelectionEdit.cpp) ----
    BOOL CopyToClipboard();
    void OnEditCut();
    // The pixel part of Cut and Clear.
    BOOL DeleteSelectionContents();
    void OnEditCopyMerged();
    BOOL PasteAsNewSelection();
    BOOL PasteAsSelectionArea();
    BOOL PasteIntoSelection();
    BOOL FloatSelection(BOOL& error);
    BOOL FloatSelectionEx(BOOL cut, BOOL& error);
    BOOL PasteSelectionToImage();
    void SelectAllSimilar();
    void GrowSimilar();
    // Selection > Edit > Drop Shadow: the Drop Shadow dialog on the effect
    // road (ImageViewEffects.cpp).
    void OnSelectionDropShadow();
    void OnSelectionOpacity();
    void OnSelectionExpandContract();
    void OnSelectionBoundary(int mode, UINT labelId);
    void OnSelectionThreshold();
    // Selection > Cut from Layer (891) and Save As (906): a selection or a
    // floating selection, and no preview session.
    void OnUpdateSelectionCutFromLayer(CCmdUI* ui);
    void OnUpdateSelectionSaveAs(CCmdUI* ui);

    // ---- Command implementations, View/Edit menus and keys
    //      (ImageViewCommands.cpp, ImageViewMenus.cpp, ImageViewLayers.cpp) ----
    // Before pixels of another image go into the active layer: a palette
    // layer image that the pixels do not index with its own colour table
    // (the source 24-bit or of another table) becomes 24-bit, as one undo
    // step (2204). FALSE when that fails (nothing changed).
    BOOL EnsureLayerTakesImage(const C_Image& image);
    // This view's update with hint 0; this and every view of the document with hint 4.
    void Refresh();
    void UpdateAllWithHint4();
    // A rectangle in selection (floating) or layer coordinates.
    void InvalidateSelectionRect(const RECT& rect);
    // The image the picture commands work on, made in the caller's image the
    // pointer shows: the composite without a selection, the selected part of
    // the active layer (2407 when nothing of it is selected), or a copy of
    // the floating pixels. FALSE (the image empty) when none could be made.
    BOOL GetCurrentPicture(C_Image*& image);
    // The layers played as an animation stop (with the titles redrawn).
    void StopAnimationPlayback();
    // The frame's periodic marquee tick: this view animates its marquee when idle.
    // Timer 101 of the main frame, for the active view: one marquee step.
    void OnMarqueeTimer() { AnimateMarquee(); }

    // Layer commands of the frame (C_ImageViewToolAccess, ImageViewLayers.cpp).
    int PickCursor() const override;
    void OnToolChange(int tool) override;
    void OnLayerNewLayer() override;
    BOOL InsertLayersFromFile() override;
    BOOL CloneActiveLayer() override;
    BOOL DeleteActiveLayer() override;
    BOOL HasSeveralLayers() override;
    BOOL LayerFromSelection() override;
    BOOL CanLayerFromSelection() override;
    // Built with the Layer menu's background commands.
    void OnLayerNewLayerFromBackground() override;
    void OnLayerCopyToBackground() override;
    void OnLayerCopyFromBackground() override;
    void OnImageBackgroundImage() override;

    // Image and Color menu bodies (ImageViewCommands.cpp).
    // Update of Image > Crop (710) and Shift+R (890): text and state.
    void OnUpdateCrop(CCmdUI* ui);
    // Image > Crop (710, 890, ImageViewCrop.cpp): the simple-crop rectangle,
    // else the crop to a plain selection.
    void OnImageCrop();
    void OnFlipHorizontal();
    void OnFlipVertical();
    // Image > Animate (501, Space): starts or stops the layers played as frames.
    void OnImageAnimate();
    // Palette operations: nothing on a 24-bit active layer.
    void OnPaletteSwap();
    void OnPaletteOpen();
    void OnPaletteSave();
    // Color > Background Color (918): the document's background colour dialog.
    void OnColorBackground();
    // Image > Animation (744): the loop count of the document.
    void OnImageAnimation();
    // Image > Resolution (736): the Image Resolution dialog with the marquee
    // off; on OK the document is changed and the rulers follow.
    void OnImageResolution();
    // Image > Print Areas (33484): the document's Manage Print Areas dialog.
    void OnImagePrintAreas();
    // Image > Effects > Calendar (2482): the host's Calendar dialog with the
    // marquee off; on OK the calendar it drew becomes a floating selection at
    // (0, 0), one undo step (2384). Failures show the memory message.
    void OnCalendar();
    // Image > Effects > Photo Package (738): the dialog with the marquee off,
    // then a page of prints of the current picture opens as a new image window.
    void OnPhotoPackage();
    // The palette and colour-depth commands (ImageViewPalette.cpp).
    // Color > Color Depth (707): the dialog with the active layer's image,
    // then a reduced copy replaces it as one undo step (2075). Returns the
    // quantizer's result; FALSE when cancelled.
    int OnColorDepth();
    // The menu command: settles a modal edit first, refreshes the bars after a change.
    void OnColorColorDepth();
    // Color > Count Colors (709): a message for a 24-bit layer, else the
    // colour count dialog; only pixels whose alpha is not zero count.
    void OnCountColors();
    // Palette Delete Entries (728) and Sort (731): their dialogs, then the
    // layer image changes as one undo step (2315, 2318).
    void OnPaletteDeleteEntries();
    void OnPaletteSort();

    // View, Edit and File menus and keys (ImageViewMenus.cpp).
    void OnViewRulers();
    void OnViewGrid();
    void OnViewZoomOff();
    void OnEditCopy();
    void OnEditPasteAsNewSelection();
    void OnEditPasteAsNewLayer();
    void OnEditPasteAsSelectionArea();
    void OnEditPasteIntoSelection();
    void OnEditClear();
    void OnKeyEnter();
    void OnKeyEscape();
    // Posts the scroll message (WM_HSCROLL or WM_VSCROLL) with the code to this view.
    void PostScroll(UINT message, UINT code);
    // Alt+Home, Alt+End, Alt+Page Down, Alt+Page Up.
    void OnKeyFirstFrame();
    void OnKeyLastFrame();
    void OnKeyNextFrame();
    void OnKeyPreviousFrame();
    // ---- Page setup and printing (ImageViewPrint.cpp) ----
    // File > Page Setup (57606): the application's page setup for the
    // layered image, through the frame. Print, Print direct and Print Preview
    // are the base's road, which calls the four steps below.
    void OnFilePageSetup();
    // The whole image, flattened, on one page at the document's placement.
    // The print composite (the layered image's scratch image) holds the
    // flattened picture, or the selected print area cut from it, from
    // OnPreparePrinting to OnEndPrinting. A composite that cannot be made
    // ends the job with the out-of-memory message, before anything prints.
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    // Fits the placement into the printer's printable area and stores it
    // with the document when it changed.
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    // Stretches the composite onto the page in overlapping tiles.
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    // Frees the composite's pixels.
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    // Tiles of the printed composite: steps of kPrintTileStep from the
    // top-left, kPrintTileSide wide and high (less at the right and bottom);
    // neighbours overlap so rounding leaves no seams. Composite rectangles,
    // right and bottom exclusive, row by row.
    static constexpr int kPrintTileStep = 500;
    static constexpr int kPrintTileSide = 510;
    static std::vector<RECT> SplitIntoPrintTiles(int width, int height);
    // The resolution of the image in whole pixels per inch, 72 below 1.
    static int PrintResolution(double pixelsPerInch);
    // ---- The image's path (ImageViewPathTool.cpp, ImageViewPathPaint.cpp,
    // ImageViewPathFile.cpp) ----
    // The document's path has at least one sub-path.
    BOOL HasPath();
    C_BezierPath* GetPathFirstSubPath();
    // Fills the tool record for a point of the active layer; unless queryOnly
    // the path's hover handler sets the hit and the action code. ignoreKeys
    // leaves Alt, Ctrl and Shift at 0.
    void FillPathToolInput(C_PathToolEvent& input, int x, int y, BOOL queryOnly, BOOL ignoreKeys);
    void FillPathToolInputAtCursor(C_PathToolEvent& input, BOOL queryOnly, BOOL ignoreKeys);
    static int PathHitToPointerMode(int hitType);
    // Keeps the undo copy and label for the action the record names; FALSE
    // (after 42001) when the copy fails.
    BOOL BeginPathEdit(const C_PathToolEvent& input);
    // The path's outlines and handles over the view (from OnDraw only).
    void DrawPath(CDC* dc, const RECT& clip);
    // Appends the outline of a text to the path as one undo step.
    void AddTextShapeToPath(const std::string& text, CFont* font, POINT anchor, int textFlags);
    // The Path tool bar's operations.
    void StrokePathWithBrush();
    void StrokePathWithColor();
    void FillPath();
    void FillEachSubPath();
    void FillPathWithSelectionFill();
    void PathFromSelection();
    void OpenPath();
    void SavePath();
    // The magnetic mode's Enter step (879): TRUE when it closed a segment.
    BOOL PathEnterStep();
    void RefreshPathHover();
    // Path tool keys (550, 747, 549, 746, 551, 748).
    void OnKeyMagneticRadiusDown();
    void OnKeyMagneticRadiusUp();
    void OnKeyMagneticContrastDown();
    void OnKeyMagneticContrastUp();
    void OnKeyPathToleranceDown();
    void OnKeyPathToleranceUp();

    // ---- Effect road and sessions (ImageViewEffects.cpp) ----
    // One effect context per view: the source the effect writes into (the
    // active layer's image or the floating pixels, observed), a saved copy of
    // it, the mask limiting the effect (observed; null: none), three equal
    // thumbnails of the effect rectangle fitted into 150 x 150 and the
    // thumbnail mask. The view owns the saved copy, the thumbnails, the
    // thumbnail mask and the work mask until EndEffect.
    struct EffectContext {
        C_Image* source = nullptr;
        C_Image* savedCopy = nullptr;
        C_Image* mask = nullptr;
        C_Image* preview = nullptr;
        C_Image* pristine = nullptr;
        C_Image* result = nullptr;
        C_Image* thumbnailMask = nullptr;
        BOOL hasSelection = FALSE;
        BOOL maskApplies = FALSE;
        RECT effectRect{0, 0, 0, 0};
    };
    static constexpr int kEffectThumbnailSide = 150;
    // Builds the context; FALSE after the failure was shown (nothing held).
    // Without allowPalette a palette active image loses its selection and
    // the whole layer is the source.
    BOOL BeginEffect(BOOL allowPalette);
    // The undo step of the effect just applied, labelled with the string id.
    // A failed push puts the saved copy back into the image and shows 42001.
    BOOL CommitEffectUndo(UINT label, C_Image* savedCopy, BOOL paletteOnly);
    // Releases the context's images and switches the marquee back on.
    void EndEffect();
    const EffectContext& GetEffectContext() const { return m_effect; }
    BOOL HasEffectContext() const { return m_effectSaved != nullptr; }

    // C_EffectViewAccess: the dialog's repaints and the preview's backdrop.
    void RedrawSelection(BOOL rebuildOutline) override;
    void RefreshActiveLayer() override;
    COLORREF GetEffectBackgroundColor() const override;

    // A modal effect: its command, undo label and what the runner does
    // besides the common road.
    enum EffectRunnerFlags : unsigned {
        kEffectDropSelection = 1,   // the selection is dropped and removed first
        kEffectNewDocument = 2,     // the dialog may ask for a new pattern document
        kEffectRepaintLayer = 4,    // the whole layer is repainted after OK
        kEffectNeeds24Bit = 8,      // 24-bit images with a selection only; no palette
        kEffectOwnMaskChoice = 16,  // the dialog uses the mask only when the context's mask applies
    };
    struct ModalEffectRow {
        UINT command;
        UINT label;
        unsigned flags;
    };
    static const ModalEffectRow* FindModalEffect(UINT command);
    // What a runner's dialog reports: IDOK or IDCANCEL, and a pattern image
    // the user asked to open as a new document (taken over from the dialog;
    // null: none).
    struct EffectDialogResult {
        int result = 2;  // IDOK (1) or IDCANCEL (2)
        std::unique_ptr<C_Image> newDocument;
    };
    // Makes the row's dialog, gives it the context and runs it modally.
    using EffectDialogRun = std::function<EffectDialogResult(CKZRView& view, const EffectContext& context,
                                                             const ModalEffectRow& row)>;
    // The road of one modal effect: context, dialog, undo step on OK, end.
    // FALSE when the context could not be built or the dialog cancelled.
    BOOL RunModalEffect(const ModalEffectRow& row, EffectDialogRun runDialog);
    // The command's modal effect with its dialog; FALSE when cancelled, when
    // the context could not be built, or when the command's dialog is not
    // built yet (HasEffectDialog).
    BOOL RunEffect(UINT command);
    static BOOL HasEffectDialog(UINT command);
    // The simple deformations: one dialog, sixteen types, the type's label
    // (SimpleDeformationLabel) as caption, settings key and undo label.
    // Types 0 and 12..16 run without showing the dialog.
    void RunSimpleDeformation(int type);
    // Ripple/Whirl: type 0 ripples (33344), any other whirls (33347).
    void RunRippleWhirl(int type);
    // The label (string id) of a simple deformation type; unlisted types
    // take the ellipse's.
    static UINT SimpleDeformationLabel(int type);

    // Modeless sessions. BeginEffectSession records a shown dialog of kind 1
    // (an effect session with a context) or 0 (palette transparency): the
    // frame's tool becomes the dropper, the view is busy and owns the dialog.
    void BeginEffectSession(QWidget* dialog, int kind);
    // Starts the session of the frame's dialog for the command: a pending
    // modal operation finished, the context built (palette images allowed
    // when the active layer is RGB or grey), then, under a wait cursor,
    // start gives the dialog the context and creates its window (false: it
    // refused, the context is ended), then BeginEffectSession with kind 1.
    // FALSE when any step stops it or the frame has no such dialog.
    using SessionStart = std::function<bool(QWidget* dialog, const EffectContext& context)>;
    BOOL StartSessionDialog(UINT command, const SessionStart& start);
    // The session commands, each built with its dialog: Histograms (725),
    // Curves (724), Adjustments (711), User Adjustments (712), User Filters
    // (713), Filters (714), Palette Transparency (733).
    void OnColorHistograms();
    void OnColorCurves();
    void OnColorAdjustments();
    void OnUserAdjustments();
    void OnUserFilters();
    void OnColorFilters();
    // Color > Palette Transparency (ImageViewPalette.cpp).
    void OnPaletteTransparency();
    // The ends, called by the session's dialog as it closes. The kind is the
    // dialog's id: IDD_ADJUSTMENTS_PALETTE, IDD_ADJUST_PALETTE (Filters),
    // IDD_USER_ADJUSTMENTS, IDD_USER_FILTERS, IDD_PALETTE_TRANSPARENCY.
    void EndAdjustmentPreview(int kind, BOOL apply) override;
    // C_PaletteTransparencyView: the layered image of the transparency session.
    C_LayeredImage* GetSessionLayeredImage() override { return GetLayeredImage(); }
    // Without apply, a dialog that closed with "Make Layer" adds an
    // adjustment layer above the active one instead, built from the
    // dialog's levels (or curves) and limited by the work mask.
    void EndHistogramAdjustment(BOOL apply) override;
    void EndCurvesAdjustment(BOOL apply) override;
    // Make Layer of the Curves dialog: a curves adjustment layer above the
    // active layer, its picture the work mask (undo step 2537).
    BOOL MakeCurvesLayer(const BYTE (*tables)[256], const std::int32_t* counts, const POINT (*points)[32]);
    // C_ImageViewSessionAccess: the session's dialog goes to the top of the
    // window order, neither moved nor resized.
    void RaiseSessionDialog() override;
    // The colour table on the active layer's image (indices past the count
    // take the last entry) and on the floating pixels; no undo step.
    void ApplyPalette(const RGBQUAD* colors, int count);
    // Selection > Edit > Drop Shadow (692) once its dialog closed with OK: a
    // copy of the layer image takes the selection's shadow with the four
    // settings and replaces the layer image as one undo step (2140).
    BOOL ApplySelectionDropShadow(const DropShadowOptions& settings);
    // ---- end effect road and sessions ----

    // ---- Image, Color, Effects and Deformations menus (ImageViewEffectMenus.cpp) ----
    // The enable rules of these menus: not busy, always, RGB or grey (24-bit
    // or 8-bit grey, not busy), 24-bit and not 24-bit (busy or not), at least
    // two layers and not busy, and Palette Transparency's own (not 24-bit, no
    // floating selection, busy or not).
    enum class MenuRule : int {
        kAlways,
        kNotBusy,
        kRgbOrGrey,
        k24Bit,
        kNot24Bit,
        kSeveralLayers,
        kPaletteTransparency
    };
    // One entry: command, rule, undo label (0: none), its handler. Rows
    // without a handler are built with their dialogs and stay out of the
    // view's command table until then.
    struct EffectMenuRow {
        UINT id;
        MenuRule rule;
        UINT label;
        void (CKZRView::*command)();
    };
    static const EffectMenuRow* FindEffectMenuRow(UINT id);
    BOOL IsMenuRuleMet(MenuRule rule) const;
    // Color > Palette Operations > Gray Palette (737): the active layer's
    // image turns grey (24-bit ones too) as one undo step.
    void OnColorGrayPalette();
    // Image > Global Palette (649, ImageViewPalette.cpp): the Global Palette
    // dialog, then every layer takes one common palette; FALSE when
    // cancelled or nothing was converted.
    BOOL OnImageGlobalPalette();
    void OnImageGlobalPaletteCommand() { OnImageGlobalPalette(); }
    // Image > Create Pattern (33430) and Create Texture (33431): the image as
    // displayed (or the floating pixels) with the background colour where it
    // is not selected becomes a new item of the frame's pattern or texture
    // library, named by the user, and the foreground fill style takes it.
    void OnImageCreatePattern();
    void OnImageCreateTexture();
    void AddToImageLibrary(bool texture);
    // Image > Effects > Buttonize (691) on the effect road, with the main
    // frame's Buttonize record, which OK keeps.
    void RunButtonize();
    // Image > Effects > Pattern - Seamless (694): built with its dialog.
    void RunSeamlessPattern();
    // An Effects or Deformations entry with its own dialog: the command
    // pattern (FinishModalOperation), then Buttonize's runner for 691,
    // Seamless Pattern's for 694, else
    // the modal effect runner (RunEffect).
    void OnEffectMenuCommand(UINT id);
    // The table's handlers: one per entry, the command or the simple
    // deformation's type bound in.
    template <UINT id>
    void OnEffectCommand() {
        OnEffectMenuCommand(id);
    }
    template <int type>
    void OnSimpleDeformationCommand() {
        if (FinishModalOperation())
            RunSimpleDeformation(type);
    }
    template <int type>
    void OnRippleWhirlCommand() {
        if (FinishModalOperation())
            RunRippleWhirl(type);
    }
    // ---- end Image, Color, Effects and Deformations menus ----

    // ---- Layer and Mask menus (ImageViewLayerMenu.cpp) ----
    // Each command settles a running modal edit first (FinishModalOperation)
    // and does nothing when that refuses; then it makes one call. The mask is
    // always the active layer's. Layer > New > Layer from Background (33489),
    // Copy to Background (33490) and Copy from Background (33492) are the
    // frame's layer commands above.
    void OnLayerNewNewLayer();
    void OnLayerNewInsertLayers();
    void OnLayerNewCloneLayer();
    void OnLayerNewLayerFromSelection();
    void OnLayerViewAll();
    void OnLayerViewCurrent();
    void OnLayerMergeAllVisible();
    void OnLayerDelete();
    void OnMaskNewTransparent();
    void OnMaskNewOpaque();
    void OnMaskNewGrayValues();
    void OnMaskNewFromSelection();
    void OnMaskActive();
    void OnMaskLinked();
    // Protecting (flag 4) and Preserve (flag 2) turn the active layer's flag
    // over; no undo step.
    void OnMaskProtecting();
    void OnMaskVisible();
    void OnMaskInvert();
    void OnMaskPaintOn();
    void OnMaskToSelection();
    void OnMaskApplyAndRemove();
    void OnMaskRemove();
    void OnMaskPreserve();

    // ---- Object menu (ImageViewObjectMenu.cpp) ----
    // Each Object item runs the command pattern and one operation of the
    // layered image; its update asks the matching predicate alone (busy or
    // not). Node Edit (33432) reads the node-edit state before the pattern:
    // the pattern ends a running node edit, so the item toggles.
    // Edit > Paste > As a New Object (33433) is a row of the same table.
    void OnObjectNodeEdit();

protected:
    // ---- Events and core state (ImageView.cpp; painting and the marquee in
    //      ImageViewDraw.cpp) ----
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    LRESULT OnTimer(WPARAM id);
    BOOL IsZoomedOut() const { return m_nZoom <= 0; }
    int Scale(int v) const;
    int Unscale(int v) const;
    POINT GetLayerPosition() const;
    POINT GetSelectionOffset() const;
    POINT GetMaskOffset() const;
    BOOL GetCanvasSize(int& width, int& height) const;

    BOOL m_bRulers = FALSE;
    int m_bCenterDisplay = 0;
    GridSettings m_grid{};
    int m_nZoom = 1;
    int m_nZoomMax = 32;
    int m_nZoomMin = -30;
    POINT m_anchorClient{0, 0};
    POINT m_anchorLayer{0, 0};
    BOOL m_bBandPending = FALSE;
    RECT m_pendingBand{0, 0, 0, 0};  // canvas coordinates
    int m_bMarquee = 1;
    BOOL m_bMarqueeDrawn = FALSE;  // the last paint drew an outline
    SIZE m_statusCanvas{-1, -1};   // the canvas size the status bar was last given
    void PaintMarquee(QPainter& painter, const QRect& dirty);
    QPointer<QWidget> m_pSessionDialog;  // observed; null once the dialog is gone
    CBitmap m_shown;                     // the client-size picture
    RECT m_paintClip{0, 0, 0, 0};

    // ---- Paint strokes, shapes and drag feedback: state ----
    // A client point snapped and mapped into the running session's target.
    POINT StrokePoint(POINT client) const;
    // The segment's rectangle in layer coordinates from the session's target.
    RECT TargetToLayerRect(const RECT& rect) const;
    // Paints the dragged line or shape in a session of its own and commits it
    // under the label; draw puts the shape's coverage between the mapped drag
    // points (a, b; r their normalised rectangle) at the line width.
    using ShapeCoverage = bool (*)(C_Image& coverage, POINT a, POINT b, const RECT& r, int width,
                                   C_ImageViewHost& host, int kind);
    BOOL PaintShapeStroke(int kind, UINT label, ShapeCoverage draw);
    BOOL m_bDragActive = FALSE;
    int m_nDragKind = 0;
    void* m_pTrackingObject = nullptr;
    int m_trackingValues[3] = {0, 0, 0};
    POINT m_dragStart{0, 0};
    POINT m_dragCurrent{0, 0};
    POINT m_lastCursor{0, 0};
    BOOL m_bPaintForeground = TRUE;
    BOOL m_bPaintBackground = FALSE;
    BOOL m_bStrokeActive = FALSE;
    POINT m_lastStrokePoint{0, 0};
    RECT m_dirtyRect{0, 0, 0, 0};
    BOOL m_bDirtyValid = FALSE;
    POINT m_cloneSourcePoint{0, 0};
    QPointer<CKZRView> m_pCloneSourceView;
    C_Image* m_pCloneSourceImage = nullptr;
    BOOL m_bCloneAligned = FALSE;
    BOOL m_bCloneFixed = FALSE;
    BOOL m_bClonePicked = FALSE;
    POINT m_cloneStart{-1, 0};
    BOOL m_bCloneMarkShown = FALSE;
    POINT m_cloneMark{0, 0};
    // The brush stroke's session, dabs and undo step.
    C_PaintStrokeController m_stroke;
    // The clone source under the stroke's start: the frame's, or this view's
    // active layer at the last source point when none is set.
    PaintStrokeClone ResolveCloneSource();
    // The icon DrawIconAt put over the picture (layer point), painted by the
    // paint handler above the tiles so the picture under it stays intact.
    BOOL m_bIconShown = FALSE;
    POINT m_iconPoint{0, 0};
    void RepaintIconBox(POINT layerPoint);
    void PaintIcon(QPainter& painter);
    // The brush cursor: the cursor's client position it was drawn for, and
    // the visible part of its scaled picture.
    BOOL m_bBrushCursorShown = FALSE;
    POINT m_brushCursorClient{0, 0};
    QRect m_brushCursorRect;
    QImage m_brushCursorImage;
    POINT m_brushCursorLayer{0, 0};  // the layer point it was drawn for
    BOOL m_bBrushIdlePending = FALSE;
    void ScheduleBrushCursorIdle();
    void PaintBrushCursor(QPainter& painter);

    // ---- Size commands, Undo and Redo, shape commits: state ----
    void RegisterSizeAndUndoCommands();
    void RunResizeImageDialog(int mode);

    // ---- Mouse tools: state ----
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    // Starts the view's drag: its mode, the cursor shown while it runs, and
    // the auto-scroll and status-tracking flags (the stroke machinery's values).
    void StartDrag(int mode, int dragCursor, BOOL autoScroll, BOOL tracking);
    // Ends the drag as if the drag button were released at the client point.
    void EndLostDrag(int x, int y);
    // A move during a drag: a lost capture ends the drag, auto-scroll runs
    // and a repeated point is dropped; TRUE when the drag takes the move.
    BOOL TakeDragMove(int x, int y);
    void DragMove(int x, int y);
    void DragRelease(int x, int y);
    void PressInMode(int mode, BOOL left, BOOL shift, BOOL alt, BOOL doubleClick, POINT client);
    // A press on vector objects: the layered image starts its drag.
    void PressOnObjects(BOOL left, BOOL doubleClick, int shift, int alt, int ctrl, BOOL selector,
                        POINT client);
    void ShowCursorOf(int mode);
    BOOL HoldsMouseCapture() const;
    // The rectangle or ellipse marquee, lasso and crop outlines over a tile
    // (client rectangle of the tile).
    void DrawMouseFeedback(CDC* dc, const RECT& clientClip);
    // BuildMatchMask for a source whose top-left lies at the canvas point
    // origin (a floating selection or a mask as well as the layer).
    BOOL BuildMatchMaskAt(C_Image& mask, C_Image& source, C_Image* alpha, POINT point, int matchMode,
                          BOOL mergedPass, POINT origin);
    POINT m_mousePoint{0, 0};  // client
    int m_nDragButton = 0;     // 1 left, 0 right
    BOOL m_bRightButton = FALSE;
    BOOL m_bConstrain = FALSE;
    POINT m_lastMouse{32000, -32000};
    BOOL m_bZoomIn = FALSE;
    int m_nMoverLayer = -1;
    POINT m_moverStart{0, 0};   // the layer's position at the start
    POINT m_moverAnchor{0, 0};  // active-layer coordinates
    RECT m_customShapeBounds{0, 0, 0, 0};
    std::vector<POINT> m_customShapePoints;
    std::vector<BYTE> m_customShapeTypes;
    // ---- The text tool: state ----
    // The preview while the "Add Text" dialog is open: the anchor (layer
    // coordinates), the text last previewed, its font (owned), colour and
    // formats. TRUE from the font's making to the dialog's end.
    void RegisterTextToolMessages();
    // Repaints the area the preview's text covers now.
    void InvalidateTextPreview();
    BOOL MakeTextPreviewFont();
    // The roads of OK: FALSE when nothing was placed (any message shown).
    BOOL AddTextAsSelection(const std::string& text);
    BOOL m_bTextPreview = FALSE;
    POINT m_textAnchor{0, 0};
    std::string m_textPreview;
    std::unique_ptr<CFont> m_textPreviewFont;
    COLORREF m_textPreviewColor = 0;
    int m_nTextAlign = 0;
    UINT m_nTextFormat = 0;
    UINT m_nTextMeasureFormat = 0;

    // ---- Modal editing sessions: state ----
    // The session's end: the tool ends, the frame's tool comes back, the work
    // images go, every view repaints.
    void EndModalStep();
    // Moves the work copies back into the target at the work offset.
    void RestoreModalTarget();
    // The target changed: the selection follows its mask, else a repaint.
    void ShowModalTarget();
    // 2608 and 2609 on the running crop or the simple one.
    void CropAreaCommand(CropApplyMode mode);
    BOOL RenderModalQuad(BOOL final, BOOL& changed);
    // Built with the path warps and the deformation rendering.
    BOOL RenderModalPath(BOOL& changed);
    BOOL RenderModalDeform(BOOL final, BOOL& changed);
    int m_nModalTarget = kModalLayer;
    CropApplyMode m_nCropApplyMode = kCropApplyCrop;
    TransformDragInfo m_modalDrag;

    // ---- Selection operations, Selection menu, selection files: state ----
    void RegisterSelectionCommands();
    // Update rules of the Selection menu: selection state 1 or 2 (floating:
    // 2), not busy.
    BOOL HasSelectionNotBusy() const;
    BOOL HasFloatingNotBusy() const;
    POINT m_selectionMoveStart{0, 0};
    POINT m_selectionMoveAnchor{0, 0};

    // ---- Clipboard and selection edits: state ----
    void RegisterClipboardCommands();

    // ---- Effect road and sessions: state ----
    void RegisterEffectCommands();
    // The ends' common part: no dialog, not busy, no owner, the tool back.
    void ClearEffectSession();
    // The session's undo step: a palette step when the saved copy is neither
    // RGB nor grey; the frame refreshes the active image's bars.
    void CommitSessionUndo(UINT label);
    EffectContext m_effect;
    std::unique_ptr<C_Image> m_effectSaved;
    std::unique_ptr<C_Image> m_effectPreview;
    std::unique_ptr<C_Image> m_effectPristine;
    std::unique_ptr<C_Image> m_effectResult;
    std::unique_ptr<C_Image> m_effectThumbnailMask;
    std::unique_ptr<C_Image> m_effectWorkMask;
    int m_nSessionKind = 0;
    int m_nToolBeforeSession = 0;
    // ---- end effect road and sessions: state ----

    // ---- Image, Color, Effects and Deformations menus: state ----
    void RegisterEffectMenuCommands();
    // ---- end Image, Color, Effects and Deformations menus: state ----

    // ---- Layer and Mask menus: state ----
    void RegisterLayerMenuCommands();

    // ---- Object menu: state ----
    void RegisterObjectMenuCommands();

    // ---- Painting, stroking and filling the path: state (ImageViewPathPaint.cpp) ----
    // Paint Path's steps under the wait cursor of StrokePathWithBrush.
    void PaintPathWithBrush();
    // Stroke Path's drawing into the running stroke's images with the Line
    // tool's pen; bounds get what was drawn (target coordinates, right and
    // bottom exclusive, empty when nothing flattened). FALSE out of memory.
    BOOL StrokePathIntoImages(RECT& bounds);
    // Set from Shift by the stroke and fill commands: they paint with the
    // background colour set.
    BOOL m_bPathBackground = FALSE;
    // The paint session's eraser mode while a path stroke or fill runs.
    int m_nPathEraserMode = 0;

    // ---- Command implementations, View/Edit menus and keys: state ----
    void RegisterViewCommands();
    void RegisterImageCommands();
    // One flip: kind 0/1 of the layer, 2/3 of the floating selection.
    void FlipActive(BOOL horizontal);
    // The update rules of the view's menu tables.
    BOOL IsSelectionRule() const;
    BOOL IsClipboardRule() const;
    BOOL IsNot24BitRule() const;
    BOOL CanSelectFrame() const;
    // The active layer's image when the image is usable, else null.
    C_Image* ActiveLayerImage() const;

    // ---- The Path tool (ImageViewPathTool.cpp) ----
    // A press in a path pointer mode runs the hover, keeps the undo copy and
    // starts drag 93; the release pushes the step when a label is pending.
    void PathToolPress(int mode, POINT client);
    void PathToolDrag(POINT client);
    void PathToolRelease(POINT client);
    void EndPathEdit();
    // A press that made nothing forgets its undo copy.
    void DropPathEdit();
    void TakePathCursor(const C_PathToolEvent& input);
    void RedrawPathAll();
    // The Path tool is current with its rubber band on and a sub-path is being drawn.
    BOOL IsPathRubberBandWanted();
    // Edit > Clear with the Path tool: the selected nodes go as one undo step.
    void DeleteSelectedPathNodes();
    // Set while the overlay draws a live rubber band.
    BOOL m_bPathRubberBand = FALSE;
};
