#pragma once
// C_BrowseView: the view of a catalog window. A vertically scrolling grid of
// record cells (thumbnail and/or title), or in display mode 3 the current
// record's image fitted into the window. Every repaint draws the whole grid
// into the shared screen-size off-screen bitmap and copies it at once, so
// nothing is erased first. The selection lives in the document's records;
// the view keeps the current record, the anchor, the drag and the find text.
// During a slide show the view paints into the main frame's full-screen
// catalog window (C_FullScreenWnd), which hands it its mouse and keys.
//
// Files by concern: CatalogViewDraw.cpp (geometry, scrolling, drawing, the
// original image, document updates), CatalogViewPrint.cpp (printing and the
// page-setup sample), CatalogViewMouse.cpp (selection, mouse, navigation,
// finding), CatalogViewCommands.cpp (the Catalog and View commands),
// CatalogViewSlides.cpp (the slide show).
//
// The main frame's part is C_CatalogHost (CatalogHost.h). User-interface
// thread only.

#include <QPoint>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/ScrollView.h"

class C_BrowseDoc;
class C_FullScreenWnd;
class CCmdUI;
class QCursor;

class C_BrowseView : public CScrollView {
public:
    // The display modes (the document's)
    static constexpr int kModeBoth = 0;
    static constexpr int kModeThumbnail = 1;
    static constexpr int kModeTitle = 2;
    static constexpr int kModeOriginal = 3;
    // Cells: the thumbnail size plus these margins; title-only cells are fixed.
    static constexpr int kCellMarginX = 12;
    static constexpr int kCellMarginBoth = 24;
    static constexpr int kCellMarginThumb = 12;
    static constexpr int kTitleCellWidth = 172;
    static constexpr int kTitleCellHeight = 24;
    static constexpr int kOriginalCellSize = 100000;
    // The slide-show timer and its period for a delay of 0 seconds.
    static constexpr std::uintptr_t kSlideTimer = 1;
    static constexpr UINT kZeroDelayMs = 20;
    // Kinds of ScrollLines.
    enum { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kTop = 6, kBottom = 7 };
    // The main frame's cursor rows while dragging: over an unselected
    // record (a drop place) and anywhere else.
    static constexpr int kDropCursorRow = 13;
    static constexpr int kNoDropCursorRow = 26;

    explicit C_BrowseView(QWidget* parent = nullptr);
    ~C_BrowseView() override;

    C_BrowseDoc* GetDocument() const;
    // The shared off-screen buffers exist (made on the first call); without
    // them the out-of-memory message is shown and FALSE returned, and the
    // catalog template does not keep the view.
    static BOOL CreateOffscreenBuffers();

    // ---- Geometry (CatalogViewDraw.cpp); client pixels ----
    void UpdateLayout();
    int GetFirstVisibleIndex() const;
    // -1 without records or off the cells; mode 3: the current record.
    int IndexAtPoint(int x, int y) const;
    BOOL IsRecordVisible(int index);
    BOOL IsInFirstVisibleRow(int index) const;
    BOOL IsInLastVisibleRows(int index) const;
    BOOL IsInFirstListRow(int index) const;
    BOOL IsInLastListRow(int index) const;
    // The main frame's hit tests: the record at the point, or the current
    // record off the cells; -1 without records. count gets the record count.
    int GetRecordIndexAt(int x, int y, int* count = nullptr) const;
    // The image size of that record; FALSE when there is none.
    BOOL GetRecordSizeAt(int x, int y, int& width, int& height) const;
    // Its title; text untouched when there is none.
    void GetRecordTitleAt(int x, int y, std::string& title) const;

    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    int GetRecordsPerPage() const { return m_nPageRecords; }
    int GetCellWidth() const { return m_nCellWidth; }
    int GetCellHeight() const { return m_nCellHeight; }
    int GetCurrentRecord() const { return m_nCurrent; }
    int GetAnchor() const { return m_nAnchor; }
    int GetMode() const { return m_nMode; }
    BOOL IsSlideShow() const { return m_bSlideShow; }
    std::uintptr_t GetSlideTimerId() const { return m_nSlideTimer; }
    BOOL IsDragging() const { return m_bDragging; }
    BOOL IsDragPending() const { return m_bDragPending; }
    BOOL IsDeferredSelect() const { return m_bDeferredSelect; }
    const std::string& GetFindText() const { return m_strFind; }
    BOOL IsFindInTitles() const { return m_bFindInTitles; }
    // The printing layout of the last print job or page-setup sample.
    int GetPrintColumns() const { return m_nPrintColumns; }
    int GetPrintRows() const { return m_nPrintRows; }
    int GetPrintPageRecords() const { return m_nPrintPageRecords; }

    // ---- Scrolling ----
    // Bars that are absent do not move; the vertical position is rounded up
    // to a row boundary; the whole view is repainted.
    BOOL OnScrollBy(SIZE delta, BOOL doScroll = TRUE) override;
    void ScrollToRowPosition(int x, int y);
    void ScrollLines(int kind);

    // ---- Drawing ----
    void OnDraw(CDC* dc) override;
    // Paints the client area into the memory context, then copies it to dc.
    void DrawRecords(CDC* screenDC, CDC* memDC);
    // Invalidates without erasing and paints at once.
    void Redraw();

    // ---- Original image (mode 3) ----
    void SetCurrentRecord(int index);
    void LoadOriginalImage();
    // Commands 506, 507, 538, 539: one gamma or contrast step on the image.
    void AdjustOriginalImage(int kind, int value);

    // ---- Document ----
    void OnInitialUpdate() override;
    using CScrollView::OnUpdate;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactivateView) override;
    // Hint 2 with the current record to the other views; a plain update when
    // the catalog stores no thumbnails and has no records.
    void NotifyCurrentRecord();

    // ---- Printing (CatalogViewPrint.cpp) ----
    // The page-setup sample: the printing layout for the area (thousandths
    // of an inch, taken as given) and, with a context, the schematic page
    // drawn into the preview rectangle.
    void DrawPagePreview(int screenX, int screenY, const RECT& area, SIZE paper, const RECT& preview,
                         CDC* dc);

    // ---- Selection and navigation (CatalogViewMouse.cpp) ----
    void SelectRecord(int index, BOOL byMouse);
    void AfterListChange();
    void SetMode(int mode);
    // From start (-1: the current record) to the last record.
    void FindFrom(int start);
    void EnsureCurrentVisible();
    void SetFindText(const std::string& text, BOOL inTitles);
    void OnRecordHome();
    void OnRecordEnd();
    void OnRecordLeft();
    void OnRecordUp();
    void OnRecordDown();
    void OnRecordRight();
    void OnRecordPageUp();
    void OnRecordPageDown();
    void OnRecordOpen();
    // The mouse messages, also passed on by the full-screen window; flags
    // are MK_ bits, points in client pixels.
    void OnLButtonDown(UINT flags, QPoint point);
    void OnLButtonUp(UINT flags, QPoint point);
    void OnLButtonDblClk(UINT flags, QPoint point);
    void OnRButtonDown(UINT flags, QPoint point);
    void OnRButtonUp(UINT flags, QPoint point);
    void OnRButtonDblClk(UINT flags, QPoint point);
    void OnMouseMove(UINT flags, QPoint point);
    void OnCaptureChanged();

    // ---- Commands (CatalogViewCommands.cpp) ----
    // Not busy, or a slide show runs.
    BOOL IsIdle() const;
    void PickFolderAndTransfer(UINT operation);

    // ---- Slide show (CatalogViewSlides.cpp) ----
    void OnStartSlideShow();
    void StartSlideTimer();
    void NextSlide();
    void EndSlideShow();
    BOOL EnterSlideShowWindow();
    void ResetSlideSelection();
    void KillSlideTimer();
    // The window drawn into: the full-screen window during a slide show.
    QWidget* GetDrawWindow() const;

protected:
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The window lost the input: a drag ends as a lost capture does.
    void focusOutEvent(QFocusEvent* event) override;

private:
    void RegisterCommands();
    void RegisterDrawHandlers();
    void OnTimer(std::uintptr_t id);
    // The drawn client rectangle (the full-screen window's during a slide show).
    RECT GetDrawClientRect() const;
    // The printed grid for an area of width x height thousandths of an inch.
    void ComputePrintLayout(int screenX, int screenY, int areaWidth, int areaHeight);
    void UpdateCommand(CCmdUI* ui, BOOL enabled);
    void OpenRecordFile(int index);
    // Ends a pending drag or drag; the deferred select comes back.
    void EndDrag();
    void SetDragCursor(bool overDropPlace);

    // Resolutions, set when printing begins
    int m_nScreenPpiX = 96;
    int m_nScreenPpiY = 96;
    int m_nPrinterPpiX = 0;
    int m_nPrinterPpiY = 0;
    // Printing layout
    int m_nPrintColumns = 1;
    int m_nPrintRows = 1;
    int m_nPrintCellWidth = 1;
    int m_nPrintCellHeight = 1;
    int m_nPrintPageRecords = 1;
    // Drag
    QPoint m_pressPoint;
    BOOL m_bDragging = FALSE;
    BOOL m_bDragPending = FALSE;
    // Find
    std::string m_strFind;
    BOOL m_bFindInTitles = TRUE;
    int m_nMode = kModeBoth;
    int m_nSavedMode = kModeBoth;
    int m_nCurrent = -1;
    // Layout
    int m_nColumns = 1;
    int m_nRows = 1;
    int m_nPageRecords = 1;
    int m_nCellWidth = 1;
    int m_nCellHeight = 1;
    int m_nAnchor = -1;
    // One record's thumbnail header and palette at a time (GetThumbnail)
    struct ThumbInfo {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } m_thumbInfo{};
    BITMAPINFO* m_pThumbInfo = reinterpret_cast<BITMAPINFO*>(&m_thumbInfo);
    CFont m_screenFont;
    BOOL m_bDeferredSelect = FALSE;
    // Slide show
    BOOL m_bSlideShow = FALSE;
    int m_nSavedCurrent = -1;
    int m_nSavedFirstVisible = 0;
    std::uintptr_t m_nSlideTimer = 0;
    std::unique_ptr<CFont> m_pPrinterFont;  // one print job's
    CBitmap m_surface;                      // the window's pixels between paints
    std::unique_ptr<QCursor> m_pDropCursor;
    std::unique_ptr<QCursor> m_pNoDropCursor;
    bool m_bCaptured = false;
};
