#pragma once
// C_FullPreviewWnd: the images of an owner's file list one at a time on the
// whole screen, black around them, with zoom, panning, a file-name caption,
// context menu 213 and keys (which never reach the main frame's accelerators:
// the window is a top-level window of its own). It never walks the list: it
// keeps a viewing order over the owner's list positions, shows the file the
// owner hands it and posts WM_PREVIEW_NAVIGATE (FullPreviewIds.h) to the owner
// for the previous, next, first, last file or to be closed. The owner creates
// it with new, calls Create (deleting it when that fails), and forgets it when
// it destroys the window; the window deletes itself once closed.
// User-interface thread only.

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jobs/SlideShowSettings.h"
#include "platform/Win32Types.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

class C_Image;
class C_LayeredImage;
class QCursor;
class QMenu;
struct FileItemRecord;

class C_FullPreviewWnd : public QWidget {
public:
    // The zoom steps: 1/16, 1/15, ..., 1/2, 1, 2, ..., 16.
    static constexpr int kZoomStepCount = 31;
    static constexpr double kMinZoom = 1.0 / 16.0;
    static constexpr double kMaxZoom = 16.0;
    // The slide-show timer's id and its shortest period.
    static constexpr std::uintptr_t kSlideTimer = 1;
    static constexpr UINT kMinSlideDelayMs = 100;

    C_FullPreviewWnd();
    ~C_FullPreviewWnd() override;

    // The window over the primary screen for a list of count files, the owner
    // receiving the navigation messages; the main frame's "FullScreen"
    // settings and their viewing order. FALSE when the order cannot be
    // allocated or the window cannot be made.
    BOOL Create(QWidget* owner, int count);
    // Slide-show mode from now on with these settings (not owned): rebuilds
    // the viewing order and posts "first" to the owner.
    void SetSource(SlideShowSettings* settings);
    // A job list entry: its full path and the stored image (layer) to show.
    BOOL ShowFile(const FileItemRecord& entry);
    // The file whole. Both answer TRUE exactly when it opened without error.
    BOOL ShowPath(const std::string& path);
    // The owner's list index at the viewing position (clamped into the order);
    // -1 for an empty order.
    int GetFileIndex(int position) const;
    // The viewing position showing the list index; 0 when absent or empty.
    int FindOrderPos(int listIndex) const;
    BOOL HasSource() const { return m_bSlideShow ? TRUE : FALSE; }
    SlideShowSettings* GetSource() const { return m_pSettings; }

    // State, for the owner and the tests.
    double GetZoom() const { return m_zoom; }
    POINT GetPan() const { return {m_panX, m_panY}; }
    int GetLastResult() const { return m_lastResult; }
    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetFullPath() const { return m_fullPath; }
    const std::vector<int>& GetOrder() const { return m_order; }
    bool IsTimerRunning() const { return m_timerId != 0; }
    // The context menu while it is open (null otherwise).
    QMenu* GetOpenMenu() const { return m_bMenuOpen ? m_pMenu.get() : nullptr; }
    // The pointer the window shows now: 0 arrow, 1 open hand, 2 grabbing hand, 3 cross-hair.
    enum class Pointer { Arrow, OpenHand, Grab, Cross };
    Pointer GetPointer() const { return m_pointer; }

    // The zoom steps in ascending order (shared, built once).
    static const double* ZoomSteps();
    // The first step above the zoom (16 when none); the last step below it (1/16 when none).
    static double ZoomInFrom(double zoom);
    static double ZoomOutFrom(double zoom);

    // The commands of menu 213 (also reached by the keys).
    void OnCommand(UINT id);
    // Enabled and radio-checked state of a command of menu 213.
    bool IsCommandEnabled(UINT id) const;
    bool IsCommandChecked(UINT id) const;

    // Screen layout of the image at zoom z (with or without the pan): false
    // when there is no valid image.
    struct Layout {
        int srcX = 0, srcW = 0, srcH = 0;
        // The source's first row counted from the bottom (drawing) and from the top (resampling).
        int srcYBottom = 0, srcYTop = 0;
        int dstX = 0, dstY = 0, dstW = 0, dstH = 0;
        bool cutX = false, cutY = false;
    };
    bool GetLayout(double zoom, bool withPan, Layout& layout) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    C_Image* GetShownImage() const;
    BOOL AfterOpen(int result, const std::string& path);
    void SetCaptionFromMode();
    void BuildOrder();
    void PostToOwner(UINT code);
    void ArmSlideTimer();
    void StopSlideTimer();
    void OnSlideTimer();

    // Zoom and pan.
    bool SetZoomValue(double zoom);
    void ZoomKeepCentre(double zoom, const POINT* pan = nullptr);
    void FitToScreen();
    void AutoResize();
    // False when the clamped pan is the one already set.
    bool SetPan(int x, int y);
    void Enhance();
    void UpdatePointer();
    void FreeEnhanced();

    // The zoom frame, XOR-drawn into the back image.
    void DrawZoomFrame();
    void XorZoomFrame();
    void EndZoomFrame();
    void EndDrag();

    // Back image.
    void Invalidate();
    void RenderScene(CDC& dc);
    void DrawCaption(CDC& dc, const std::string& text, bool centred);
    void ShowContextMenu(const QPoint& globalPos);
    QMenu* LoadMenu();

    std::vector<int> m_order;
    int m_count = 0;
    std::unique_ptr<QCursor> m_crossCursor;
    std::unique_ptr<QCursor> m_handCursor;
    std::unique_ptr<QCursor> m_grabCursor;
    Pointer m_pointer = Pointer::Arrow;

    int m_bZoomFrame = 0;
    int m_bDragging = 0;
    RECT m_zoomFrame = {};
    int m_lastX = 0, m_lastY = 0;
    QPoint m_mouse;  // where the mouse was last seen
    int m_panX = 0, m_panY = 0;

    std::unique_ptr<C_Image> m_pEnhanced;
    std::unique_ptr<C_LayeredImage> m_pImage;
    QWidget* m_pOwner = nullptr;
    int m_bSlideShow = 0;
    SlideShowSettings* m_pSettings = nullptr;
    SlideShowSettings m_ownSettings;  // without a main frame's record
    int m_timerId = 0;
    double m_zoom = 1.0;
    std::string m_caption;
    std::string m_fullPath;
    std::unique_ptr<QMenu> m_pMenu;
    int m_bMenuOpen = 0;
    int m_lastResult = 42100;

    CBitmap m_backBuffer;
    bool m_bBackBuffer = false;
    bool m_bSceneDirty = true;
    CFont m_captionFont;
    int m_screenW = 0, m_screenH = 0;
};
