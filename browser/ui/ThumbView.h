#pragma once
// CThumbView: the browser's preview pane. It shows the focused file through a
// background loader (C_ImageLoader with its own worker) and its painter,
// plays GIF animations with timer 1, steps through the stored images of
// native files ("print areas", Space), and opens the file in the image editor
// (Enter, double click, command 640). After a whole picture is drawn the
// host shows the file's Exif data. User-interface thread only; the loader's
// worker reaches the pane only through posted messages.
//
// Teardown (WM_DESTROY, destruction): the animation timer is killed, the
// loader drops the painter (SetProgressWindow(nullptr) waits out a
// notification in flight), the painter is detached and deleted, then the
// loader is stopped (its worker joined) and deleted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browser/exif/ExifInfo.h"
#include "platform/gdi/DC.h"
#include "platform/ui/View.h"

class CCmdUI;
class C_ImageLoader;
class C_ImageLoaderWnd;

class CThumbView : public CView {
public:
    static constexpr std::uintptr_t kAnimationTimer = 1;

    explicit CThumbView(QWidget* parent = nullptr);
    ~CThumbView() override;

    // Shows the file (empty: nothing) from its first print area.
    void ShowFile(const std::string& path);
    // Asks the loader for the shown file at the print area, scaled to the pane.
    void LoadPrintArea(int index);
    // Loads the shown file again at the pane's size.
    void Refresh();
    // Positions 0..count in turn (count + 1 of them); nothing without print areas.
    void ShowNextPrintArea();
    // Print areas exist and a picture is ready.
    BOOL HasPrintAreas() const;
    int GetPrintAreaCount() const { return m_printAreaCount; }
    int GetPrintAreaIndex() const { return m_printAreaIndex; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint) override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactivateView) override;

    const std::string& GetPath() const { return m_path; }
    C_ImageLoader* GetLoader() const { return m_loader.get(); }
    C_ExifInfo* GetExifInfo() { return &m_exif; }
    std::uintptr_t GetTimerId() const { return m_timerId; }
    int GetFrameCount() const { return m_frameCount; }
    int GetFrameIndex() const { return m_frameIndex; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Paints through the pane's own surface, which keeps what was drawn (see the .cpp).
    void paintEvent(QPaintEvent* event) override;

private:
    void RegisterHandlers();
    void KillAnimationTimer();
    void OnAnimationReady();  // UM_LOADER_ANIMATION_READY
    void OnPreviewsRead();    // UM_LOADER_PREVIEWS_READ
    void OnImageReady();      // UM_LOADER_IMAGE_READY: the host shows the Exif data
    void OnTimer(std::uintptr_t id);
    void OnSendToEditor();  // 640
    void OnUpdateSendToEditor(CCmdUI* ui);
    // The loaded file's name, and whether 640 can open it (a name and a picture ready).
    bool CanSendToEditor(std::string& name) const;
    // The pane's pixels were lost (a new surface): the painter erases again.
    void OnEraseBackground();
    void Teardown();

    std::unique_ptr<C_ImageLoaderWnd>
        m_painter;  // declared first: the loader, whose worker notifies it, goes first
    std::unique_ptr<C_ImageLoader> m_loader;
    std::string m_path;
    std::vector<int> m_frameDelays;  // milliseconds, a copy of the loader's
    int m_frameCount = 0;
    int m_frameIndex = 0;
    std::uintptr_t m_timerId = 0;
    int m_printAreaCount = 0;
    int m_printAreaIndex = 0;
    C_ExifInfo m_exif;
    CBitmap m_surface;  // the pane's pixels between paints
};
