#pragma once
// C_EditorView: the scrolling view of an object-canvas document. It shows
// the 800 x 600 page at one of 63 zoom levels (-30..32), optionally centred,
// over a hatched background, with an optional grid at screen resolution;
// its child frame (C_EditorChild) keeps the rulers. Document edits repaint
// progressively in bands on timer 3. The mouse drives the document's
// object editor and the Zoom, Text, Line and Shape tools. The web page view
// (WebPage.h) derives from it. User-interface thread only.
//
// Members by file: EditorView.cpp (construction, creation, zoom, coordinates,
// scrolling, auto-fit, updates, activation, hover, status panes, View and
// scroll commands), EditorViewDraw.cpp (painting, tiles, the outside
// hatching, the grid, the progressive redraw), EditorViewInput.cpp (mouse,
// snapping, mouse mode, rubber band and its drawing, the Zoom tool's
// repeat), EditorViewCommands.cpp (the Edit and Object commands).

#include <string>
#include <vector>

#include "objects/editor/ObjectCanvas.h"
#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ScrollView.h"
#include "resources/PointerModes.h"
#include "resources/ids/EditorIds.h"
#include "view/GridSettings.h"

class C_EditorChild;
class C_EditorDoc;
class C_Image;
class C_ObjectEditor;
class CCmdUI;
class CDC;
class CObject;

class C_EditorView : public CScrollView, public C_EditorViewZoom {
public:
    C_EditorView();
    ~C_EditorView() override;

    C_EditorDoc* GetDocument() const;
    // Null outside an editor frame.
    C_EditorChild* GetEditorChild() const;

    // ---- The class library's view ----
    // Fails when the shared off-screen buffers are not ready ("Not enough
    // available memory!" first); the template then makes no window. The
    // template hands the view to its frame (SetView), which places it beside
    // the rulers.
    virtual BOOL PreCreateWindow();
    BOOL OnScrollBy(SIZE delta, BOOL doScroll = TRUE) override;
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, CView* activateView, CView* deactivateView) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    // The document's hints without an object come here too.
    void OnUpdate(CView* sender, LPARAM hint) override;
    void OnDraw(CDC* dc) override;

    // ---- The view's own operations, in their slot order ----
    virtual BOOL HasHoverTargetChanged();
    virtual void ShowHover();
    virtual void HideHover();
    // Runs first when the view is deactivated; nothing here.
    virtual void OnDeactivateHook();
    virtual void SetStatusPanes();
    virtual void UpdateStatus();
    virtual void SelectToolBar();
    // The mouse mode (also the cursor index); out: an object was hit, the tool.
    virtual int GetMouseMode(BOOL* objectHit, int* tool);
    virtual double GetPixelsPerInch();
    virtual double GetPixelsPerCentimetre();
    virtual SIZE GetPageSize();
    virtual int RenderPage(C_Image* image, const RECT& pageRect, int divisor);
    // The rubber band of the current drag, then the object selection, in
    // document coordinates on the DC.
    virtual void DrawOverlay(const RECT& docRect, CDC* dc);
    virtual void AppendTitleSuffix(std::string& title);
    virtual int GetToolSetId();
    virtual int* GetCurrentToolVariable();
    virtual C_ObjectEditor* GetObjectEditor();
    virtual BOOL AreObjectsEnabled();

    // ---- Zoom and coordinates ----
    int GetZoomLevel() const { return m_nZoomLevel; }
    // L when positive, else 1 / (2 - L).
    double GetZoomFactor() const;
    double GetZoomScale() const override { return GetZoomFactor(); }
    // 1 when positive, else 2 - L.
    int GetZoomDivisor() const override;
    // Ignores levels outside -30..32 and the current one.
    void SetZoom(int level);
    // A document length on screen.
    int ZoomLength(int n) const;
    // The centring offset and the scroll position in device pixels.
    POINT GetCentringOffset() const;
    POINT GetScrollOffset() const;
    POINT DocToClient(POINT doc) const;
    POINT ClientToDoc(POINT client) const;
    RECT DocToClient(const RECT& doc) const;
    RECT ClientToDoc(const RECT& client) const;
    // At levels 2 and more: widened outward (rectangle) or moved down (point)
    // to the zoom grid counted from the centring offset.
    RECT AlignDeviceRect(const RECT& device) const;
    POINT AlignDevicePoint(POINT device) const;
    // The visible part of the page in device and document coordinates;
    // FALSE when none is visible.
    BOOL GetVisibleDocRect(RECT* device, RECT* doc) const;
    void UpdateScrollSizes();
    // Resizes (and with allowMove moves) the child frame to show the page.
    void AutoFit(BOOL allowMove);

    // ---- Rulers, centring, grid ----
    BOOL GetRulersShown() const { return m_bRulersShown; }
    void SetRulers(BOOL shown);
    BOOL IsCentred() const { return m_bCentre; }
    void GetGridSettingsCopy(GridSettings& record) const { record = m_grid; }
    // The main frame's Grid / Rulers tool changed the active view's grid.
    void SetGridSettings(const GridSettings& record) {
        m_grid = record;
        update();
    }
    // 0 no grid, 1 the pixel grid (step 1), 2 the normal grid.
    int GetGridMode() const;
    // The grid size in document pixels at this zoom (the normal grid below
    // 100 %: the size times the divisor).
    int GetPixelGridStep(int size) const;
    // Document and screen step of a unit grid, doubled until the screen
    // step is at least 8.
    void GetUnitGridStep(double pixelsPerUnit, double size, double* docStep, double* screenStep) const;

    // ---- Progressive redraw and hover ----
    // TRUE when this call started a progressive redraw.
    BOOL AddRedrawRect(const RECT& docRect);
    BOOL IsRedrawing() const { return m_bRedrawing; }
    RECT GetProgressiveArea() const { return {m_progLeft, m_progTop, m_progRight, m_progBottom}; }
    void OnProgressiveTimer();
    void CheckHover();
    BOOL IsCursorOverPage();
    void UpdateHover();
    BOOL IsHoverShown() const { return m_bHoverShown; }

    // ---- Input (EditorViewInput.cpp) ----
    // The client point becomes a (snapped, optionally constrained) document point.
    void SnapPoint(POINT& point, BOOL constrain, BOOL axis);
    void OnButtonDown(int button, POINT point, BOOL doubleClick);
    void OnButtonUp(int button, POINT point);
    void OnMouseMove(POINT point);
    void OnZoomTimer();
    void BeginShapeDrag(POINT point, BOOL connected, int mode);
    void ContinueShapeDrag(POINT point, int mode);
    void CreateLineObject();
    void CreateShapeObject();
    void AutoScroll(POINT point);
    // The mode of a drawing tool (Text 21, Line 22, Shape by the host's shape
    // command: 116, 23, 24, or 128 for another shape); -1 for other tools.
    static int DrawingToolMode(int tool);
    BOOL IsTracking() const { return m_bTracking; }
    int GetTrackingMode() const { return m_nTrackingMode; }
    BOOL IsDragRectShown() const { return m_bShowDragRect; }
    POINT GetStartPoint() const { return m_startPoint; }
    POINT GetEndPoint() const { return m_endPoint; }
    POINT GetLastCursor() const { return m_lastCursor; }

    // The hatch brush origin and the tile layout of a clip box (rows of at
    // most 736 pixels, tiles of at most 992), for painting and its checks.
    static std::vector<RECT> SplitClipBox(const RECT& clip);
    POINT GetHatchOrigin() const;
    // The level a zoom level command selects (982-1004 except 997).
    static int ZoomLevelOfCommand(UINT id);

protected:
    // Painting (EditorViewDraw.cpp).
    void DrawTile(CDC* viewDC, CDC* renderDC, CDC* compositeDC, const RECT& clientTile);
    void DrawOutsidePage(CDC* dc);
    void DrawGrid(CDC* dc, const RECT& docRect);
    void DrawPixelGrid(CDC* dc, const RECT& docRect, int step);
    void DrawUnitGrid(CDC* dc, const RECT& docRect, double pixelsPerUnit, double size);
    // Repaints a document rectangle during a drag: pending paints flushed,
    // this view's client area invalidated, the other views hint 5.
    void RepaintDocRect(const RECT& docRect);

    // Window events; the handlers above do the work.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

    void RegisterCommands();      // EditorView.cpp: View and scroll commands
    void RegisterEditCommands();  // EditorViewCommands.cpp: Edit and Object commands
    // The key scroll commands post scroll messages to the view itself.
    void PostScroll(int bar, int code);

    BOOL m_bRedrawing = FALSE;  // progressive redraw running (timer 3)
    int m_progTop = 0;
    int m_progBottom = 0;
    int m_progLeft = 0;
    int m_progRight = 0;
    int m_nScrollScaleX = 1;
    int m_nScrollScaleY = 1;
    int m_nMinZoom = kEditorMinZoom;
    int m_nMaxZoom = kEditorMaxZoom;
    int m_nTrackingButton = 0;  // 1 left, 0 right
    BOOL m_bTracking = FALSE;   // a tool drag holds the capture
    BOOL m_bShowDragRect = FALSE;
    RECT m_dragBounds{0, 0, 0, 0};
    POINT m_lastCursor{0, 0};
    POINT m_startPoint{0, 0};
    POINT m_endPoint{0, 0};
    POINT m_lastMovePoint{0, 0};
    POINT m_previousEnd{0, 0};
    int m_nTrackingMode = kPointerNone;
    int m_nTrackingCursor = kPointerNone;
    BOOL m_bConstrain = FALSE;
    BOOL m_bAutoScroll = FALSE;
    RECT m_customShapeBounds{0, 0, 0, 0};
    BOOL m_bCentre = TRUE;
    BOOL m_bRulersShown = FALSE;
    int m_nZoomLevel = 1;
    GridSettings m_grid{};
    BOOL m_bHoverRepainted = FALSE;
    BOOL m_bHoverShown = FALSE;
    POINT m_lastHoverCursor{-1, -1};
    COLORREF m_feedbackColor = 0;
    BOOL m_bRightButton = FALSE;

private:
    // The client picture paintEvent shows (the view's DC) and the part of it
    // the current paint redraws.
    CBitmap m_surface;
    RECT m_paintClip{0, 0, 0, 0};
    BOOL m_bPainting = FALSE;
};
