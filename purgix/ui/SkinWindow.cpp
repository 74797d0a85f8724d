/*
 * Runs the skinned window on a frameless Qt widget that speaks window messages. Qt events become
 * messages, the class's window procedure finds the bound SkinWindow, and HandleMessage acts on
 * them or passes them to the hook and then the default handling. Pointer moves and the idle step
 * both end in HoverStep, which hit-tests the layout, records the result and repaints on a change;
 * Paint draws from that record. The widget and the object refer to each other from WM_CREATE until
 * DestroyWindow, which unbinds them before the widget itself is deleted.
 */
#include "purgix/ui/SkinWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cctype>
#include <map>

#include "platform/ResourceModule.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Accelerators.h"

namespace {

// What a class name was registered with. Each widget keeps its own copy.
struct SkinWindowClass {
    ATOM atom;
    const ResourceModule* module;
    SkinWindowProc windowProc;
    UINT style;
    int icon;
    int cursor;
};

// Class names compare without regard to case, as window classes do.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            // tolower is undefined for negative values, which a plain char above 127 may have,
            // hence the casts.
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};

// Built at first use, so registration does not depend on the order of static initialisation.
// Entries stay until the process ends.
std::map<std::string, SkinWindowClass, NoCaseLess>& Classes() {
    static std::map<std::string, SkinWindowClass, NoCaseLess> classes;
    return classes;
}

// The object whose window is being made; set only inside SkinWindow::Create.
SkinWindow* g_creating = nullptr;

// The frameless window: turns Qt's events into window messages for its
// class's window procedure and paints what WM_PAINT draws.
class SkinWindowWidget : public QWidget {
public:
    explicit SkinWindowWidget(const SkinWindowClass& windowClass)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_class(windowClass) {
        // Paint covers the whole client area, so Qt need not fill a background first, which would
        // flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        // Without tracking Qt reports moves only while a button is down, and items could not turn
        // hot under a free pointer.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        if (windowClass.cursor != 0)
            setCursor(Qt::ArrowCursor);
        SetWindowProc(this, [this](UINT message, WPARAM wParam, LPARAM lParam) {
            return m_class.windowProc(this, message, wParam, lParam);
        });
    }

    // Null before WM_CREATE binds the object and again after DestroyWindow.
    SkinWindow* userData = nullptr;  // the bound object (GWL_USERDATA)
    // Set by DestroyWindow; keeps a late close event from sending WM_CLOSE to a widget that is
    // only waiting to be deleted.
    bool destroyed = false;

protected:
    void paintEvent(QPaintEvent*) override { SendMessage(this, WM_PAINT); }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        // Sent before the press, in the order Windows uses for a click on an inactive window.
        if (!isActiveWindow())
            SendMessage(this, WM_MOUSEACTIVATE);
        SendMessage(this, WM_LBUTTONDOWN, 1, PointOf(event));
    }
    void mouseMoveEvent(QMouseEvent* event) override { SendMessage(this, WM_MOUSEMOVE, 0, PointOf(event)); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            SendMessage(this, WM_LBUTTONUP, 0, PointOf(event));
    }
    // Without CS_DBLCLKS the class sees a second press.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        SendMessage(this, (m_class.style & CS_DBLCLKS) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, 1,
                    PointOf(event));
    }
    // One key press can give both messages, WM_KEYDOWN first; a zero from either helper means
    // there is nothing to send.
    void keyPressEvent(QKeyEvent* event) override {
        if (const WORD key = VirtualKeyOf(*event))
            SendMessage(this, WM_KEYDOWN, key);
        if (const WORD character = CharacterOf(*event))
            SendMessage(this, WM_CHAR, character);
    }
    void leaveEvent(QEvent*) override {
        // No move event follows once the pointer is gone, so the idle step looks up the cursor
        // itself and clears the hot items.
        if (userData)
            userData->IdleStep();
    }
    // The window manager's close goes the way of WM_CLOSE; its default destroys.
    void closeEvent(QCloseEvent* event) override {
        // An accepted close would let Qt hide the window on its own; ignoring it leaves the
        // decision to the WM_CLOSE handling.
        event->ignore();
        if (!destroyed)
            SendMessage(this, WM_CLOSE);
    }
    void changeEvent(QEvent* event) override {
        // Only minimising and maximising are reported; a return to the normal state sends no
        // WM_SIZE from here.
        if (event->type() == QEvent::WindowStateChange) {
            if (windowState() & Qt::WindowMinimized)
                SendMessage(this, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM_XY(width(), height()));
            else if (windowState() & Qt::WindowMaximized)
                SendMessage(this, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM_XY(width(), height()));
        }
        QWidget::changeEvent(event);
    }

private:
    static LPARAM PointOf(const QMouseEvent* event) {
        const QPoint p = event->position().toPoint();
        return static_cast<LPARAM>(MAKELPARAM_XY(p.x(), p.y()));
    }

    SkinWindowClass m_class;
};

SkinWindowWidget* AsSkinWidget(QWidget* window) {
    return dynamic_cast<SkinWindowWidget*>(window);
}

// What DefWindowProcA does for the messages this window leaves to it.
LRESULT SkinDefWindowProc(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) {
    SkinWindowWidget* widget = AsSkinWidget(window);
    // The default for WM_CLOSE destroys through the bound object, so that its state is cleared
    // too. A hook that handles WM_CLOSE keeps the window open.
    if (message == WM_CLOSE && widget) {
        if (widget->userData)
            widget->userData->DestroyWindow();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

QIcon LoadModuleIcon(const ResourceModule* module, int id, int size) {
    if (!module || !module->iconPrefix)
        return {};
    // Prefix "skin" and id 5 give ":/skin/5.png".
    const QString path = QStringLiteral(":/%1/%2.png").arg(QString::fromUtf8(module->iconPrefix)).arg(id);
    const QImage picture(path);
    if (picture.isNull())
        return {};
    return QIcon(
        QPixmap::fromImage(picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

}  // namespace

// Returns 0 for a missing name or procedure and for a name already taken, where "Main" and "MAIN"
// count as the same. Create registers its name each time, so every window it makes needs a class
// name not used before in the process.
ATOM RegisterSkinWindowClass(const ResourceModule* module, const char* className, SkinWindowProc windowProc,
                             UINT classStyle, int icon, int cursor) {
    if (!className || !*className || !windowProc)
        return 0;
    auto& classes = Classes();
    if (classes.count(className))
        return 0;
    // String atoms start at 0xC000 on Windows, so 0 stays free to mean failure.
    static ATOM next = 0xC000;
    const ATOM atom = next++;
    classes.emplace(className, SkinWindowClass{atom, module, windowProc, classStyle, icon, cursor});
    return atom;
}

void PostQuitMessage(int exitCode) {
    // Queued, as WM_QUIT is: the handler that asked finishes first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

BOOL ShowWindow(QWidget* window, int command) {
    if (!window)
        return FALSE;
    // Read before the change, because the result tells whether the window was visible earlier, as
    // in Win32.
    const BOOL wasVisible = window->isVisible();
    switch (command) {
        case SW_HIDE:
            window->hide();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            window->showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            window->showMaximized();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            window->showNormal();
            break;
        default:
            window->show();
            break;
    }
    return wasVisible;
}

SkinWindow::SkinWindow() = default;

SkinWindow::~SkinWindow() {
    // Runs first, while the object is still whole, because WM_DESTROY is handled by this object.
    DestroyWindow();
    delete m_dying.data();  // a window destroyed from its own message waits for the loop; not past us
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Children are not owned. They live on without a parent, and their own destructors must not
    // reach into this one.
    for (SkinWindow* child : m_children)
        child->m_parent = nullptr;
}

// Registers the class, makes the widget, binds it through WM_CREATE, then sets icons, idle step
// and size limits. A window the object already has is destroyed first. The edges are screen
// positions, not sizes: left 100 and right 500 make it 400 wide.
bool SkinWindow::Create(SkinWindow* parent, const char* className, const char* title, DWORD style,
                        void* userData, int left, int top, int right, int bottom,
                        const ResourceModule* module, QWidget* /*parentWindow*/, CDrawDib* drawDib,
                        int iconId, int acceleratorId, MessageHook hook, UINT classStyle, int classIcon,
                        int cursor) {
    DestroyWindow();
    if (!RegisterSkinWindowClass(module, className, &SkinWindow::WndProc, classStyle, classIcon, cursor))
        return false;
    // WndProc takes the object from here at the first message to a widget that has none, so this
    // must be set before WM_CREATE is sent.
    g_creating = this;
    m_hook = std::move(hook);
    // Under a new parent the object leaves the former parent's list, whose idle step would
    // otherwise keep reaching it.
    if (m_parent && m_parent != parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = parent;
    m_userData = userData;

    auto* widget = new SkinWindowWidget(Classes().at(className));
    widget->setWindowTitle(QString::fromUtf8(title ? title : ""));
    widget->setGeometry(left, top, std::max(right - left, 0), std::max(bottom - top, 0));
    SendMessage(widget, WM_CREATE);  // binds this object to the window
    g_creating = nullptr;
    // Not bound means the procedure never took up the object, so nothing else refers to the widget
    // and it can be deleted at once.
    if (widget->userData != this) {
        delete widget;
        return false;
    }

    m_module = module;
    m_drawDib = drawDib;
    // Needs both m_module and m_hWnd, so it comes after the binding and the module assignment.
    SetIcons(iconId);
    // Our modules carry no accelerator tables: an id other than -1 finds none.
    m_acceleratorId = acceleratorId;
    if (parent) {
        parent->m_children.push_back(this);
    } else {
        // The idle step runs each time the event loop is about to wait.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, widget,
                             [this] { IdleStep(); });
    }
    // The window cannot be sized past what the application allows.
    MINMAXINFO limits{};
    // Filled with the loosest limits first, so that a hook which leaves the message alone
    // restricts nothing.
    limits.ptMaxSize = POINT{widget->width(), widget->height()};
    limits.ptMinTrackSize = POINT{0, 0};
    limits.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    SendMessage(widget, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    widget->setMinimumSize(limits.ptMinTrackSize.x, limits.ptMinTrackSize.y);
    widget->setMaximumSize(limits.ptMaxTrackSize.x, limits.ptMaxTrackSize.y);
    if (style & WS_VISIBLE)
        widget->show();
    // The messages sent above can lead to DestroyWindow, so the member is looked at again.
    return m_hWnd != nullptr;
}

// Offers the icon at 16 and 32 pixels. A size without a picture is left out, and with neither
// found the window keeps the icon it had.
void SkinWindow::SetIcons(int iconId) {
    QIcon icons;
    for (int size : {16, 32}) {
        const QIcon one = LoadModuleIcon(m_module, iconId, size);
        if (!one.isNull())
            icons.addPixmap(one.pixmap(size, size));
    }
    if (!icons.isNull()) {
        m_hWnd->setWindowIcon(icons);
    }
}

// Does nothing without a window, so repeated calls are harmless. WM_DESTROY has to go out while
// the object is still bound, or HandleMessage would not see it and the quit would not be posted.
void SkinWindow::DestroyWindow() {
    QWidget* window = m_hWnd;
    if (!window)
        return;
    auto* widget = AsSkinWidget(window);
    SendMessage(window, WM_DESTROY);
    widget->destroyed = true;
    // From here on a late Qt event finds neither object nor procedure, though the widget exists
    // until it is deleted.
    widget->userData = nullptr;
    SetWindowProc(window, {});
    m_hWnd = nullptr;
    m_dragging = false;
    window->hide();
    // A hidden window holding the grab would keep the mouse from the rest of the application.
    if (QWidget::mouseGrabber() == window)
        window->releaseMouse();
    // The window may be inside one of its own events: it goes when the loop next turns.
    window->deleteLater();
    // Lets the destructor delete the widget at once if it runs before the loop does.
    m_dying = window;
    m_backBuffer.reset();
}

// Binds the object being created to the widget at its first message; later messages find it in
// userData. With no object, before binding or after destruction, the default handling answers.
LRESULT SkinWindow::WndProc(QWidget* window, UINT message, WPARAM wParam, LPARAM lParam) {
    SkinWindowWidget* widget = AsSkinWidget(window);
    SkinWindow* object = widget ? widget->userData : nullptr;
    if (!object && widget && g_creating) {
        object = g_creating;
        object->m_hWnd = window;
        widget->userData = object;
        g_creating = nullptr;
    }
    if (!object)
        return SkinDefWindowProc(window, message, wParam, lParam);
    return object->HandleMessage(message, wParam, lParam);
}

LRESULT SkinWindow::CommonPath(UINT message, WPARAM wParam, LPARAM lParam) {
    // The hook goes first, and its result counts only when it returns true; otherwise the default
    // handling runs.
    if (m_hook) {
        LRESULT result = 0;
        if (m_hook(message, wParam, lParam, result))
            return result;
    }
    return SkinDefWindowProc(m_hWnd, message, wParam, lParam);
}

// Cases that return keep the message from the hook; those that break still pass it on through
// CommonPath. The point means something only for mouse messages. WM_DESTROY ends the event loop
// whichever skinned window it comes from, a child included.
LRESULT SkinWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
        case WM_CREATE:
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased, since Paint covers it anyway.
            return 1;
        case WM_MOUSEACTIVATE:
            // This message carries no coordinates, so the cursor is looked up.
            if (m_hWnd)
                HitTestPoint(ClientCursor());
            return MA_ACTIVATE;
        case WM_MOUSEMOVE:
            HoverStep(point);
            if (m_dragging) {
                // Dragging lasts only while this window holds the mouse grab; losing it to another
                // widget ends the drag.
                if (m_hWnd && QWidget::mouseGrabber() == m_hWnd) {
                    // Screen coordinates are used because client ones shift as the window moves.
                    // Pressed at x = 150 with the window at 100, a cursor now at 170 puts the
                    // window at 100 + 170 - 150 = 120.
                    const QPoint cursor = m_hWnd->mapToGlobal(QPoint(point.x, point.y));
                    const QPoint moved(m_dragRect.left + cursor.x() - m_dragCursor.x,
                                       m_dragRect.top + cursor.y() - m_dragCursor.y);
                    if (moved != m_hWnd->pos())
                        m_hWnd->move(moved);
                } else {
                    m_dragging = false;
                    if (m_hWnd && QWidget::mouseGrabber() == m_hWnd)
                        m_hWnd->releaseMouse();
                }
            }
            break;
        case WM_LBUTTONDOWN:
            // A press on plain content returns false and goes on to the hook; others end here.
            if (Press(point))
                return 0;
            break;
        case WM_LBUTTONUP:
            m_dragging = false;
            if (m_hWnd && QWidget::mouseGrabber() == m_hWnd)
                m_hWnd->releaseMouse();
            break;
        case WM_LBUTTONDBLCLK: {
            const int code = HitTestPoint(point);
            // Tests the bit, so a double click on a top bar item counts as well. The WM_SIZE is
            // posted and reaches the hook. Outside the top bar and the content, the double click
            // acts as another press.
            if (code & kSkinHitTopBar)
                PostMessage(m_hWnd, WM_SIZE, SIZE_MAXIMIZED, 0);
            else if (!(code & kSkinHitContent))
                Press(point);
            break;
        }
        case WM_SKIN_SHOW:
            ShowWindow(m_hWnd, wParam ? SW_SHOW : SW_HIDE);
            return 1;
        default:
            break;
    }
    return CommonPath(message, wParam, lParam);
}

// Returns whether the press was used up; one that hits no area at all also counts as used. Codes
// are compared whole, not by bit: a bar hit without the item bit starts a drag, while the same bar
// with it clicks the item.
bool SkinWindow::Press(POINT point) {
    const int code = HoverStep(point);
    // The window is checked after HoverStep because the hover callback runs in there and may have
    // destroyed it.
    if (code == kSkinHitContent || !m_hWnd)
        return false;
    if (code == kSkinHitTopBar || code == kSkinHitBottomBar) {
        m_dragging = true;
        m_hWnd->grabMouse();
        const QPoint cursor = m_hWnd->mapToGlobal(QPoint(point.x, point.y));
        m_dragCursor = POINT{cursor.x(), cursor.y()};
        m_dragRect =
            RECT{m_hWnd->x(), m_hWnd->y(), m_hWnd->x() + m_hWnd->width(), m_hWnd->y() + m_hWnd->height()};
    } else if (code == (kSkinHitTopBar | kSkinHitItem) && m_layout.topBar) {
        // HoverStep has just made the pressed item the hot one, so the hot index names it.
        Click(m_layout.topBar->list.Get(m_layout.topBar->list.hot));
    } else if (code == (kSkinHitBottomBar | kSkinHitItem) && m_layout.bottomBar) {
        Click(m_layout.bottomBar->list.Get(m_layout.bottomBar->list.hot));
    } else if (code == (kSkinHitContent | kSkinHitItem) && m_layout.pages) {
        Click(m_layout.pages->Get(m_layout.pages->hot));
    }
    return true;
}

// Updates the hot items but not the m_last values, so the next HoverStep still notices the
// difference and repaints.
int SkinWindow::HitTestPoint(POINT point) {
    if (!m_hWnd)
        return kSkinHitNone;
    return m_layout.HitTest(m_hWnd->width(), m_hWnd->height(), point, nullptr, nullptr, nullptr);
}

// Gives (-1, -1), a point outside the window, when the cursor is over something else. A child
// widget of this window counts as the window.
POINT SkinWindow::ClientCursor() const {
    if (!m_hWnd)
        return POINT{-1, -1};
    const QPoint global = QCursor::pos();
    QWidget* under = QApplication::widgetAt(global);
    if (!under || under->window() != m_hWnd)
        return POINT{-1, -1};
    const QPoint local = m_hWnd->mapFromGlobal(global);
    return POINT{local.x(), local.y()};
}

// Repaints when the area or one of the three hot items differs from the last step, or when the
// callback asks for it. The return value is the fresh hit code, which Press acts on.
int SkinWindow::HoverStep(POINT point) {
    if (!m_hWnd)
        return kSkinHitNone;
    int topItem = -1, bottomItem = -1, pageItem = -1;
    const int code =
        m_layout.HitTest(m_hWnd->width(), m_hWnd->height(), point, &topItem, &bottomItem, &pageItem);
    constexpr int kAreaBits = kSkinHitTopBar | kSkinHitBottomBar | kSkinHitContent;
    // The item bit is left out of the comparison because the item indices already show such a
    // change.
    bool repaint = (code & kAreaBits) != (m_lastHit & kAreaBits) || topItem != m_lastTopItem ||
                   bottomItem != m_lastBottomItem || pageItem != m_lastPageItem;
    if (repaint) {
        // Stored before Repaint, which paints at once and reads m_lastHit for the bars' hot look.
        m_lastHit = code;
        m_lastTopItem = topItem;
        m_lastBottomItem = bottomItem;
        m_lastPageItem = pageItem;
    }
    // Called at every step, changed or not, so it should be cheap.
    if (m_hover && m_hover(m_userData, *this))
        repaint = true;
    if (repaint)
        Repaint();
    return code;
}

void SkinWindow::IdleStep() {
    if (m_hWnd)
        HoverStep(ClientCursor());
    // Children are stepped even when this object has no window.
    for (SkinWindow* child : m_children)
        child->IdleStep();
}

void SkinWindow::Repaint() {
    if (!m_hWnd)
        return;
    m_hWnd->update();
    // Paints right away rather than at the next turn of the loop, so the hot look keeps up with
    // the pointer.
    if (m_hWnd->isVisible())
        m_hWnd->repaint();
}

void SkinWindow::Click(SkinItem* item) {
    if (!item || !item->IsClickable())
        return;
    // Posted, not sent: the press is finished before the command runs, which may well destroy this
    // window.
    PostMessage(item->targetWindow ? item->targetWindow : m_hWnd.data(), item->message, item->wParam,
                item->lParam);
}

// Composes in m_content, copies that to the back buffer and then to the screen. Must be reached
// through paintEvent, as Qt lets a widget be painted only there; use Repaint to ask for it.
void SkinWindow::Paint() {
    if (!m_hWnd)
        return;
    const int width = m_hWnd->width();
    const int height = m_hWnd->height();
    if (width < 1 || height < 1)
        return;
    // The content image only grows, each side by itself: 800 x 600 content and a 640 x 700 window
    // give 800 x 700. The layout is therefore passed the window's size, not the image's.
    if (m_content.GetWidth() < width || m_content.GetHeight() < height || m_content.GetBitCount() != 24) {
        DibImage grown;
        if (!grown.Create(std::max(width, m_content.GetWidth()), std::max(height, m_content.GetHeight()), 24))
            return;
        m_content.TakeOver(grown);
    }
    // Made anew at the window's size when too small either way; a larger one is kept.
    if (!m_backBuffer || m_backBuffer->GetSize().cx < width || m_backBuffer->GetSize().cy < height) {
        auto buffer = std::make_unique<CBitmap>();
        buffer->GetImage() = QImage(width, height, QImage::Format_RGB32);
        if (buffer->GetImage().isNull())
            return;
        m_backBuffer = std::move(buffer);
    }
    std::unique_ptr<CDC> memory = CDC::CreateCompatibleDC(nullptr);
    if (!memory)
        return;
    memory->SelectObject(m_backBuffer.get());
    if (!memory->GetPainter())
        return;
    // The application's own drawing goes first, so the items, frame and bars lie over it.
    if (m_paint)
        m_paint(m_userData, m_content);
    m_layout.Draw(m_content, width, height, m_lastHit);
    m_content.Draw(memory.get(), 0, 0, m_drawDib);
    memory->SelectObject(nullptr);
    QPainter painter(m_hWnd);
    // Copies only the window's part, as the buffer may be larger.
    painter.drawImage(QPoint(0, 0), m_backBuffer->GetImage(), QRect(0, 0, width, height));
}
