/*
 * Shows one file at a time: ShowFile stores the path and LoadPrintArea hands it to the loader with
 * the print area and the pane's size. The loader's progress comes back as messages, whose handlers
 * start the animation timer, take the print area count or pass the Exif data to the host. Painting
 * goes through a surface kept between paints, to which the painter adds. A resize stops the
 * animation and posts a reload. The loader and painter exist from OnInitialUpdate to Teardown, so
 * most methods check for them first.
 */
#include "browser/ui/ThumbView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <algorithm>

#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/BrowserHost.h"
#include "formats/ImageLoader.h"
#include "formats/ui/ImageLoaderWnd.h"
#include "platform/gdi/DC.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Timers.h"
#include "resources/ids/BrowserIds.h"
#include "resources/ids/ViewIds.h"

CThumbView::CThumbView(QWidget* parent) : CView(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Every pixel comes from the pane's own surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Before the loader's first request: its worker's posts find the table made.
    RegisterHandlers();
}

CThumbView::~CThumbView() {
    Teardown();
}

// The handlers ignore both message parameters: a message says that something is ready, and the
// handler asks the loader for its present state.
void CThumbView::RegisterHandlers() {
    SetMessageHandler(this, UM_LOADER_ANIMATION_READY, [this](WPARAM, LPARAM) {
        OnAnimationReady();
        return LRESULT{0};
    });
    SetMessageHandler(this, UM_LOADER_PREVIEWS_READ, [this](WPARAM, LPARAM) {
        OnPreviewsRead();
        return LRESULT{0};
    });
    SetMessageHandler(this, UM_THUMB_REFRESH, [this](WPARAM, LPARAM) {
        Refresh();
        return LRESULT{0};
    });
    SetMessageHandler(this, UM_LOADER_IMAGE_READY, [this](WPARAM, LPARAM) {
        OnImageReady();
        return LRESULT{0};
    });
    SetMessageHandler(this, WM_TIMER, [this](WPARAM id, LPARAM) {
        OnTimer(static_cast<std::uintptr_t>(id));
        return LRESULT{0};
    });
    OnCommandId(ID_BROWSE_SEND_TO_EDITOR, [this] { OnSendToEditor(); });
    OnUpdateCommandUI(ID_BROWSE_SEND_TO_EDITOR, [this](CCmdUI* ui) { OnUpdateSendToEditor(ui); });
}

void CThumbView::OnInitialUpdate() {
    m_timerId = 0;
    // A repeated initial update keeps the loader and painter and resets just the pane's state. The
    // painter is given the loader's bare pointer, so the loader is made first.
    if (!m_loader) {
        m_loader = std::make_unique<C_ImageLoader>(1, 1);
        m_painter = std::make_unique<C_ImageLoaderWnd>(this, m_loader.get());
    }
    m_printAreaCount = 0;
    m_printAreaIndex = 0;
    m_path.clear();
    m_loader->SetProgressWindow(m_painter.get());
    CView::OnInitialUpdate();
}

void CThumbView::OnUpdate(CView*, LPARAM) {
    // The pane shows the file it was given, whatever the document does.
}

void CThumbView::OnDraw(CDC* dc) {
    if (m_painter)
        m_painter->Paint(dc);
}

void CThumbView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    CView::OnActivateView(activate, activateView, deactivateView);
    // Reacts when this pane is the one becoming active, not when it is left or another pane is
    // activated.
    if (activate && activateView == this) {
        if (auto* doc = dynamic_cast<CKZBrowseDoc*>(GetDocument()))
            doc->SetActivePane(this);
    }
}

void CThumbView::ShowFile(const std::string& path) {
    // Stored first, because LoadPrintArea reads the path from the member.
    m_path = path;
    LoadPrintArea(0);
}

void CThumbView::LoadPrintArea(int index) {
    if (!m_loader)
        return;
    // A tick of the old animation must not step the picture about to be loaded.
    KillAnimationTimer();
    m_printAreaIndex = index;
    // The count is unknown until OnPreviewsRead; while it is 0, Space does nothing.
    m_printAreaCount = 0;
    m_loader->SetPreviewIndex(index);
    m_loader->SetTargetSize(1, width(), height());
    // Index and size are set before the request that uses them. The loader gets the address of
    // m_exif, so that member has to outlive the loader; Teardown deletes the loader in the
    // destructor's body, before members are destroyed.
    m_loader->RequestFile(m_path, &m_exif);
}

// Keeps the path and the pane's print area index and count, unlike LoadPrintArea.
void CThumbView::Refresh() {
    if (!m_loader)
        return;
    m_loader->SetTargetSize(1, width(), height());
    m_loader->Reload();
}

void CThumbView::ShowNextPrintArea() {
    if (m_printAreaCount == 0)
        return;
    int next = m_printAreaIndex + 1;
    // The count itself is a valid position, hence > and not >=. With 2 print areas Space goes 0,
    // 1, 2 and back to 0.
    if (next > m_printAreaCount)
        next = 0;
    if (next != m_printAreaIndex)
        LoadPrintArea(next);
}

BOOL CThumbView::HasPrintAreas() const {
    return m_printAreaCount > 0 && m_loader && m_loader->IsImageReady() ? TRUE : FALSE;
}

void CThumbView::KillAnimationTimer() {
    // 0 means no timer is running, so a repeated call does nothing.
    if (m_timerId != 0) {
        KillTimer(this, m_timerId);
        m_timerId = 0;
    }
}

void CThumbView::OnAnimationReady() {
    if (!m_loader)
        return;
    int count = 0;
    m_frameDelays = m_loader->GetFrameDelays(count);
    // The smaller number wins, so OnTimer's index stays inside m_frameDelays: 5 frames reported
    // with 4 delays count as 4.
    m_frameCount = std::min(count, static_cast<int>(m_frameDelays.size()));
    if (m_frameCount >= 1) {
        m_frameIndex = 0;
        KillAnimationTimer();
        // A stored delay of 0 or less becomes 1 millisecond.
        m_timerId = SetTimer(this, kAnimationTimer, static_cast<UINT>(std::max(m_frameDelays[0], 1)));
    }
}

void CThumbView::OnPreviewsRead() {
    if (m_loader)
        m_printAreaCount = m_loader->GetPreviewCount();
}

void CThumbView::OnImageReady() {
    if (C_BrowserHost* host = GetBrowserHost())
        host->ShowExifInfo(&m_exif);
}

void CThumbView::OnTimer(std::uintptr_t id) {
    // Once the timer is killed m_timerId is 0, so a late tick ends here and steps nothing.
    if (id != kAnimationTimer || id != m_timerId) {
        KillTimer(this, id);
        return;
    }
    if (!m_loader || m_frameCount < 1) {
        KillAnimationTimer();
        return;
    }
    // Chooses the delay; the picture itself is advanced by the loader's AnimationStep. With 3
    // frames the index runs 0, 1, 2, 0.
    m_frameIndex = m_frameIndex + 1 >= m_frameCount ? 0 : m_frameIndex + 1;
    KillAnimationTimer();
    m_loader->AnimationStep();
    // The timer is set anew for every frame because each has its own delay: with delays 100 and
    // 50, the step to frame 1 waits 50 next.
    m_timerId = SetTimer(this, kAnimationTimer, static_cast<UINT>(std::max(m_frameDelays[m_frameIndex], 1)));
}

bool CThumbView::CanSendToEditor(std::string& name) const {
    if (!m_loader)
        return false;
    // The name comes from the loader, not from m_path, which already changes when a file is
    // requested. It is filled in even when the result is false.
    name = m_loader->GetLoadedFileName();
    return !name.empty() && m_loader->IsImageReady();
}

void CThumbView::OnSendToEditor() {
    std::string name;
    if (!CanSendToEditor(name))
        return;
    if (C_BrowserHost* host = GetBrowserHost())
        host->OpenDocumentFile(name);
}

void CThumbView::OnUpdateSendToEditor(CCmdUI* ui) {
    std::string name;
    // The same test as in OnSendToEditor, so the menu item is enabled exactly when the command
    // would go on to the host.
    ui->Enable(CanSendToEditor(name) ? TRUE : FALSE);
}

void CThumbView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
        CView::keyPressEvent(event);
        return;
    }
    // A held key does not repeat the command.
    if (!event->isAutoRepeat()) {
        if (key == Qt::Key_Space)
            ShowNextPrintArea();
        else
            OnSendToEditor();
    }
    event->accept();
}

void CThumbView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        OnSendToEditor();
        event->accept();
        return;
    }
    CView::mouseDoubleClickEvent(event);
}

void CThumbView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    if (!m_loader)
        return;
    KillAnimationTimer();
    // Posted, so the reload starts after the resize has been handled and reads the size the pane
    // has by then.
    PostMessage(this, UM_THUMB_REFRESH);
    if (auto* frame = dynamic_cast<CKZBrowseFrame*>(GetParentFrame()))
        PostMessage(frame, WM_COMMAND, ID_AUTO_FIT, 0);
}

void CThumbView::paintEvent(QPaintEvent*) {
    // The pane keeps its pixels between paints, as a window does: the painter
    // adds the rows that arrived since the last paint. A new surface is a
    // background erase, after which the painter erases around the picture.
    if (m_surface.GetImage().size() != size()) {
        m_surface.GetImage() = QImage(size(), QImage::Format_RGB32);
        // A pane without width or height has no image to draw into.
        if (m_surface.GetImage().isNull())
            return;
        m_surface.GetImage().fill(palette().color(QPalette::Button));
        OnEraseBackground();
    }
    {
        CDC dc;
        dc.SelectObject(&m_surface);
        OnDraw(&dc);
        // The context lets go of the surface before its image is drawn to the screen.
        dc.SelectObject(nullptr);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface.GetImage());
}

void CThumbView::OnEraseBackground() {
    // Nothing is erased here; the painter erases around the picture next time.
    if (m_loader)
        m_loader->SetBackgroundErased(0);
}

void CThumbView::Teardown() {
    // The timer goes first because its handler uses the loader. The pointer checks let a second
    // call pass through without effect.
    KillAnimationTimer();
    if (m_loader)
        m_loader->SetProgressWindow(nullptr);
    if (m_painter)
        m_painter->Detach();
    m_painter.reset();
    if (m_loader)
        m_loader->Stop();
    m_loader.reset();
    m_printAreaCount = 0;
    m_printAreaIndex = 0;
}
