#include "slideshow/ui/SlideShowWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <algorithm>

#include "image/Image.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/WaitCursor.h"
#include "resources/Cursors.h"
#include "slideshow/ui/SlideShowAppHost.h"

namespace slideshow_wnd {

// A screen other than the primary one under the saver: it draws only what
// the engine put on its buffer and hands all input to the saver window.
class C_SaverCoverWnd : public QWidget {
public:
    C_SaverCoverWnd(QWidget* saver, const QRect& screen) : QWidget(saver, CoverFlags()), m_saver(saver) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setMouseTracking(true);
        setCursor(Qt::BlankCursor);
        setGeometry(screen);
        m_origin = screen.topLeft();
        MakeBuffer(screen.size());
    }

    void Paint(const std::function<void(CDC& dc, const QPoint& origin)>& draw) {
        if (!m_buffer.IsValid())
            return;
        CDC dc;
        dc.SelectObject(&m_buffer);
        draw(dc, m_origin);
        dc.SelectObject(nullptr);
        update();
    }

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                // The saver's close rules hold over every screen.
                if (m_saver)
                    QCoreApplication::sendEvent(m_saver, event);
                return true;
            default:
                return QWidget::event(event);
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (m_buffer.IsValid())
            painter.drawImage(0, 0, m_buffer.GetImage());
        else
            painter.fillRect(rect(), Qt::black);
    }

private:
    static Qt::WindowFlags CoverFlags() {
        return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    }

    void MakeBuffer(const QSize& size) {
        // A colour surface of the screen's size, black until the engine draws.
        std::unique_ptr<CDC> screenDC = CDC::GetScreenDC();
        CBitmap buffer;
        if (!screenDC || !buffer.CreateCompatibleBitmap(screenDC.get(), std::max(1, size.width()),
                                                        std::max(1, size.height())))
            return;
        buffer.GetImage().fill(Qt::black);
        m_buffer = std::move(buffer);
    }

    QWidget* m_saver;  // the parent, observed
    QPoint m_origin;
    CBitmap m_buffer;
};

RECT RectOf(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

}  // namespace slideshow_wnd

using slideshow_wnd::C_SaverCoverWnd;

// ---- C_SlideShowWnd ----

C_SlideShowWnd::C_SlideShowWnd(BOOL autoDelete, FileNameList* list, C_Image* picture)
    : m_bAutoDelete(autoDelete ? TRUE : FALSE),
      m_bStandalone(!list && !picture ? TRUE : FALSE),
      m_pEngine(std::make_unique<SlideShowEngine>(GetSlideShowAppHost().GetFrameHost())) {
    m_pEngine->Attach(this, list, picture);
}

C_SlideShowWnd::~C_SlideShowWnd() {
    // Taken away with its parent before it was closed: it went all the same.
    if (m_bCreated && !m_bGone) {
        m_bGone = TRUE;
        if (m_bStandalone)
            GetSlideShowAppHost().CloseMainFrame();
    }
    while (m_waitDepth > 0)
        EndWaitCursor();
    for (const auto& [id, timer] : m_timers)
        QObject::killTimer(timer);
    m_timers.clear();
    // The engine goes before the window.
    m_pEngine.reset();
}

BOOL C_SlideShowWnd::Create(BOOL childStyle, const QRect& rect, QWidget* parent) {
    if (m_bCreated || (childStyle && !parent))
        return FALSE;
    setParent(parent, childStyle ? Qt::Widget : m_topLevelFlags);
    // No background brush: the engine paints every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QString());
    setCursor(CursorResourceOrArrow(IDC_SLIDESHOW_WINDOW));
    setGeometry(rect);
    std::unique_ptr<CDC> screenDC = CDC::GetScreenDC();
    if (screenDC && m_buffer.CreateCompatibleBitmap(screenDC.get(), std::max(1, rect.width()),
                                                    std::max(1, rect.height())))
        m_buffer.GetImage().fill(Qt::black);
    m_bCreated = TRUE;
    m_pEngine->OnCreate();
    show();
    return TRUE;
}

void C_SlideShowWnd::SetTimer(UINT id, UINT milliseconds) {
    // Setting an id again restarts it with the new period; a window that
    // went starts none (it is about to be deleted).
    KillTimer(id);
    if (m_bGone)
        return;
    const int timer = startTimer(static_cast<int>(std::min<UINT>(milliseconds, 0x7FFFFFFF)));
    if (timer != 0)
        m_timers[id] = timer;
}

void C_SlideShowWnd::KillTimer(UINT id) {
    const auto found = m_timers.find(id);
    if (found == m_timers.end())
        return;
    QObject::killTimer(found->second);
    m_timers.erase(found);
}

RECT C_SlideShowWnd::GetClientRect() const {
    return {0, 0, width(), height()};
}

void C_SlideShowWnd::FillBlack(const RECT& rect, bool onScreens) {
    m_bDrawn = true;
    const auto fill = [&rect](CDC& dc, const QPoint& origin) {
        const RECT local{rect.left - origin.x(), rect.top - origin.y(), rect.right - origin.x(),
                         rect.bottom - origin.y()};
        dc.FillRect(local, GetStockBrush(BLACK_BRUSH));
    };
    if (onScreens)
        PaintOnScreens(fill);
    else
        PaintOnBuffer([&fill](CDC& dc) { fill(dc, QPoint()); });
}

void C_SlideShowWnd::DrawImage(const C_Image& image, int x, int y, bool onScreens) {
    m_bDrawn = true;
    const auto draw = [&image, x, y](CDC& dc, const QPoint& origin) {
        const POINT at{x - origin.x(), y - origin.y()};
        image.DrawAt(&dc, &at);
    };
    if (onScreens)
        PaintOnScreens(draw);
    else
        PaintOnBuffer([&draw](CDC& dc) { draw(dc, QPoint()); });
}

void C_SlideShowWnd::DrawImagePart(const C_Image& image, const RECT& part, int x, int y, bool onScreens) {
    int width = 0;
    int height = 0;
    image.GetSize(width, height);
    const LONG left = std::max<LONG>(part.left, 0);
    const LONG top = std::max<LONG>(part.top, 0);
    const LONG right = std::min<LONG>(part.right, width);
    const LONG bottom = std::min<LONG>(part.bottom, height);
    if (!image.IsValid() || right <= left || bottom <= top)
        return;
    m_bDrawn = true;
    const int partWidth = static_cast<int>(right - left);
    const int partHeight = static_cast<int>(bottom - top);
    const auto draw = [&](CDC& dc, const QPoint& origin) {
        // The blit's source rows count from the bottom of the picture.
        image.StretchDraw(&dc, x + static_cast<int>(left) - origin.x(),
                          y + static_cast<int>(top) - origin.y(), partWidth, partHeight,
                          static_cast<int>(left), height - static_cast<int>(bottom), partWidth, partHeight);
    };
    if (onScreens)
        PaintOnScreens(draw);
    else
        PaintOnBuffer([&draw](CDC& dc) { draw(dc, QPoint()); });
}

void C_SlideShowWnd::PostClose() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_bGone)
                close();
        },
        Qt::QueuedConnection);
}

bool C_SlideShowWnd::IsKeyDown(UINT virtualKey) const {
    return m_keysDown.count(virtualKey) != 0;
}

void C_SlideShowWnd::BeginWaitCursor() {
    ++m_waitDepth;
    ::BeginWaitCursor();
}

void C_SlideShowWnd::EndWaitCursor() {
    if (m_waitDepth <= 0)
        return;
    --m_waitDepth;
    ::EndWaitCursor();
}

void C_SlideShowWnd::PaintOnScreens(const ScreenPainter& draw) {
    const QPoint origin = isWindow() ? geometry().topLeft() : mapToGlobal(QPoint(0, 0));
    PaintOnBuffer([&](CDC& dc) { draw(dc, origin); });
}

void C_SlideShowWnd::PaintOnBuffer(const std::function<void(CDC& dc)>& draw) {
    if (!m_buffer.IsValid())
        return;
    CDC dc;
    dc.SelectObject(&m_buffer);
    draw(dc);
    dc.SelectObject(nullptr);
    // A paint that asked the engine shows the buffer itself.
    if (!m_bInPaint)
        update();
}

bool C_SlideShowWnd::event(QEvent* event) {
    if (event->type() == QEvent::Resize && m_buffer.IsValid()) {
        // The buffer follows the client size; what was drawn stays at the top left.
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        if (size != m_buffer.GetImage().size()) {
            std::unique_ptr<CDC> screenDC = CDC::GetScreenDC();
            CBitmap buffer;
            if (screenDC && buffer.CreateCompatibleBitmap(screenDC.get(), std::max(1, size.width()),
                                                          std::max(1, size.height()))) {
                buffer.GetImage().fill(Qt::black);
                QPainter painter(&buffer.GetImage());
                painter.drawImage(0, 0, m_buffer.GetImage());
                painter.end();
                m_buffer = std::move(buffer);
            }
        }
    }
    return QWidget::event(event);
}

void C_SlideShowWnd::timerEvent(QTimerEvent* event) {
    for (const auto& [id, timer] : m_timers) {
        if (timer == event->timerId()) {
            if (!m_pEngine->OnTimer(id))
                QWidget::timerEvent(event);
            return;
        }
    }
    QWidget::timerEvent(event);
}

void C_SlideShowWnd::paintEvent(QPaintEvent*) {
    // Nothing drawn yet: the engine shows its first picture now, as at the
    // window's first paint; later paints show the kept pictures.
    if (!m_bDrawn && !m_bGone) {
        m_bInPaint = true;
        m_pEngine->Advance(GetClientRect(), TRUE);
        m_bInPaint = false;
    }
    QPainter painter(this);
    if (m_buffer.IsValid())
        painter.drawImage(0, 0, m_buffer.GetImage());
    else
        painter.fillRect(rect(), Qt::black);
}

void C_SlideShowWnd::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_bGone)
        return;
    m_pEngine->OnClose();
    WindowGone();
}

void C_SlideShowWnd::WindowGone() {
    m_bGone = TRUE;
    for (const auto& [id, timer] : m_timers)
        QObject::killTimer(timer);
    m_timers.clear();
    hide();
    OnWindowGone();
    if (m_bAutoDelete)
        deleteLater();
}

void C_SlideShowWnd::OnWindowGone() {
    if (m_bStandalone)
        GetSlideShowAppHost().CloseMainFrame();
}

// ---- C_ScreenSaverWnd ----

C_ScreenSaverWnd::C_ScreenSaverWnd(BOOL autoDelete, FileNameList* list, C_Image* picture)
    : C_SlideShowWnd(autoDelete, list, picture), m_bQuit(!list && !picture ? TRUE : FALSE) {
    m_topLevelFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

C_ScreenSaverWnd::~C_ScreenSaverWnd() {
    // Deleted before it was closed: the program's run ends all the same (the
    // base then closes the main frame).
    if (m_bCreated && !m_bGone && m_bQuit)
        GetSlideShowAppHost().SetSaverWindow(nullptr);
}

BOOL C_ScreenSaverWnd::CreateFullScreen() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return FALSE;
    if (!Create(FALSE, primary->geometry(), nullptr))
        return FALSE;
    setMouseTracking(true);
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::StrongFocus);
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    // The application losing activation closes the saver too.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                     [this](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive && !m_bGone)
                             PostClose();
                     });
    // Only now that the saver stands: a cover over every other screen.
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == primary)
            continue;
        auto* cover = new C_SaverCoverWnd(this, screen->geometry());  // owned by the saver window
        cover->show();
        m_covers.push_back(cover);
    }
    return TRUE;
}

std::vector<RECT> C_ScreenSaverWnd::GetScreens() const {
    std::vector<RECT> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.push_back(slideshow_wnd::RectOf(primary->geometry()));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.push_back(slideshow_wnd::RectOf(screen->geometry()));
    }
    return screens;
}

void C_ScreenSaverWnd::PaintOnScreens(const ScreenPainter& draw) {
    C_SlideShowWnd::PaintOnScreens(draw);
    for (QWidget* cover : m_covers)
        static_cast<C_SaverCoverWnd*>(cover)->Paint(draw);
}

bool C_ScreenSaverWnd::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Close:
            // A close asked from outside (the window manager's close) is
            // swallowed; the saver closes itself at the first input.
            if (event->spontaneous()) {
                event->ignore();
                return true;
            }
            break;
        case QEvent::WindowDeactivate: {
            // A cover taking the activation is still the saver: it takes it back.
            QWidget* active = QApplication::activeWindow();
            if (active && std::find(m_covers.begin(), m_covers.end(), active) != m_covers.end())
                activateWindow();
            else if (!m_bGone)
                PostClose();
            break;
        }
        case QEvent::Paint:
            // Shown at last: on X the keyboard is taken, so that keys reach
            // the saver even when a window manager refused it the focus (a
            // start from an idle watcher brings no user action).
            if (!m_bKeyboardGrabbed && !m_bGone && QGuiApplication::platformName() == QLatin1String("xcb")) {
                grabKeyboard();
                m_bKeyboardGrabbed = TRUE;
            }
            break;
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                m_keysDown.erase(VirtualKeyOf(*key));
            break;
        }
        default:
            break;
    }
    return C_SlideShowWnd::event(event);
}

void C_ScreenSaverWnd::keyPressEvent(QKeyEvent* event) {
    if (m_bGone)
        return;
    // Alt, a key with Alt, or F10 is a system key: it closes.
    if (event->key() == Qt::Key_Alt || (event->modifiers() & Qt::AltModifier) ||
        event->key() == Qt::Key_F10) {
        PostClose();
        return;
    }
    const UINT key = VirtualKeyOf(*event);
    m_keysDown.insert(key);
    m_pEngine->OnKeyDown(key, static_cast<UINT>(std::max(1, event->count())));
}

void C_ScreenSaverWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton ||
        event->button() == Qt::RightButton)
        PostClose();
    QWidget::mousePressEvent(event);
}

void C_ScreenSaverWnd::mouseMoveEvent(QMouseEvent* event) {
    // Desktop coordinates: a move over a cover compares with one over the saver.
    const QPoint position = event->globalPosition().toPoint();
    if (m_firstMouse == QPoint(-1, -1))
        m_firstMouse = position;
    else if (position != m_firstMouse)
        PostClose();
    QWidget::mouseMoveEvent(event);
}

void C_ScreenSaverWnd::OnWindowGone() {
    if (m_bKeyboardGrabbed) {
        releaseKeyboard();
        m_bKeyboardGrabbed = FALSE;
    }
    for (QWidget* cover : m_covers)
        cover->hide();
    if (m_bQuit)
        GetSlideShowAppHost().SetSaverWindow(nullptr);
    C_SlideShowWnd::OnWindowGone();
}
