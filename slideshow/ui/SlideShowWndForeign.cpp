// The screen saver's preview inside another program's X window: the slide
// show covers that window's client area and closes when the window goes.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "platform/ui/ForeignWindow.h"
#include "slideshow/ui/SlideShowWnd.h"

namespace {
// How often the foreign window is looked for: the X server tells a child
// nothing when an ancestor of its goes, so it is asked.
constexpr int kForeignWatchMs = 200;

// A native top-level window reparented into the foreign window; the slide
// show is its only child. It follows the foreign window's size, closes the
// slide show when that window is gone and goes with the slide show.
class ForeignHolder : public QWidget {
public:
    ForeignHolder(WId id, std::unique_ptr<QWindow> foreign) : m_id(id), m_foreign(std::move(foreign)) {
        setWindowFlag(Qt::FramelessWindowHint);
        winId();
        windowHandle()->setParent(m_foreign.get());
        connect(&m_watch, &QTimer::timeout, this, [this] { Watch(); });
        m_watch.start(kForeignWatchMs);
    }

    ~ForeignHolder() override {
        m_watch.stop();
        // Our window goes before the foreign one's wrapper, whose child it is.
        destroy();
    }

    void Hold(C_SlideShowWnd* show) {
        m_show = show;
        connect(show, &QObject::destroyed, this, [this] { deleteLater(); });
    }

private:
    void Watch() {
        QSize size;
        if (!QueryForeignWindow(m_id, &size)) {
            m_watch.stop();
            if (m_show)
                m_show->close();
            else
                deleteLater();
            return;
        }
        if (size != this->size()) {
            resize(size);
            if (m_show)
                m_show->setGeometry(0, 0, size.width(), size.height());
        }
    }

    WId m_id;
    std::unique_ptr<QWindow> m_foreign;
    QTimer m_watch;
    QPointer<C_SlideShowWnd> m_show;
};
}  // namespace

BOOL C_SlideShowWnd::CreateInForeignWindow(WId parent) {
    QSize size;
    if (!QueryForeignWindow(parent, &size))
        return FALSE;
    std::unique_ptr<QWindow> foreign(QWindow::fromWinId(parent));
    if (!foreign)
        return FALSE;
    auto* holder = new ForeignHolder(parent, std::move(foreign));
    holder->setGeometry(0, 0, size.width(), size.height());
    if (!Create(TRUE, QRect(QPoint(0, 0), size), holder)) {
        delete holder;
        return FALSE;
    }
    holder->Hold(this);
    // Left when the loop ends with the slide show gone: nothing deletes it later.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, holder, [holder] { delete holder; });
    holder->show();
    return TRUE;
}
