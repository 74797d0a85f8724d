/*
 * Lets code draw on a widget outside its paint event by keeping an image that replaces the
 * widget's own painting. The first context on a window grabs its current look into a surface
 * object, which filters the window's events and paints the image. Later contexts find that surface
 * by name and draw on top of what is there. A resize to another size retires the surface.
 */
#include "platform/ui/ClientDC.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr const char* kSurfaceName = "qv_client_surface";

// The retained surface of one window: its bitmap is what the window shows.
class ClientSurface : public QObject {
public:
    ClientSurface(QWidget* window, const QImage& initial) : QObject(window) {
        setObjectName(kSurfaceName);
        m_bitmap.GetImage() = initial.convertToFormat(QImage::Format_RGB32);
        window->installEventFilter(this);
    }
    CBitmap* Bitmap() { return &m_bitmap; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint) {
            QPainter painter(window);
            painter.drawImage(0, 0, m_bitmap.GetImage());
            // Returning true stops the event here, so the widget's own paint handler does not draw
            // over the image.
            return true;
        }
        if (event->type() == QEvent::Resize && window->size() != m_bitmap.GetImage().size()) {
            // The surface no longer covers the window: it paints itself again.
            window->removeEventFilter(this);
            deleteLater();
            // deleteLater leaves the object a child of the window for a while. Without its name,
            // SurfaceOf no longer finds it and makes a new surface.
            setObjectName(QString());
        }
        return false;
    }

private:
    CBitmap m_bitmap;
};

ClientSurface* SurfaceOf(QWidget* window) {
    if (auto* surface = window->findChild<ClientSurface*>(kSurfaceName, Qt::FindDirectChildrenOnly))
        return surface;
    // Start from what the window shows now.
    const QImage current = window->grab().toImage();
    return current.isNull() ? nullptr : new ClientSurface(window, current);  // owned by the window
}

}  // namespace

CClientDC::CClientDC(QWidget* window) : m_window(window) {
    if (!window || window->width() < 1 || window->height() < 1)
        return;
    ClientSurface* surface = SurfaceOf(window);
    if (!surface)
        return;
    SelectObject(surface->Bitmap());
    m_valid = GetPainter() != nullptr;
}

CClientDC::~CClientDC() {
    // The bitmap belongs to the surface, not to this context, so it is only deselected. m_window
    // becomes null if the widget was destroyed first.
    SelectObject(nullptr);
    if (m_valid && m_window)
        m_window->update();
}

RECT GetClientRect(const QWidget* window) {
    if (!window)
        return RECT{0, 0, 0, 0};
    return RECT{0, 0, window->width(), window->height()};
}
