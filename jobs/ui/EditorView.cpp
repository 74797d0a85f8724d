// The object-canvas view: construction, zoom and coordinates, scrolling,
// auto-fit, updates, activation, hover, status panes and the View commands.
#include "jobs/ui/EditorView.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstdio>

#include "common/imaging/OffscreenBuffers.h"
#include "jobs/ui/EditorChild.h"
#include "jobs/ui/EditorDoc.h"
#include "jobs/ui/EditorHost.h"
#include "objects/editor/ObjectEditor.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timers.h"
#include "resources/ids/AppIds.h"
#include "resources/ids/EditorIds.h"
#include "resources/ids/ViewIds.h"
#include "view/ImageViewHost.h"

namespace {

// The largest scroll range an axis takes before positions are scaled.
constexpr long long kEditorMaxScrollUnits = 32000;
constexpr double kViewInchesPerCentimetre = 0.39370078740157477;
constexpr double kViewDefaultPixelsPerInch = 72.0;

// Rounds towards minus infinity, where plain division rounds towards zero: -5 by 4 gives -((5 + 3)
// / 4) = -2, not -1. The alignment needs this for coordinates left of or above the centring
// offset. The divisor must be positive.
LONG EditorFloorDiv(LONG value, LONG divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The mirror of the floor: 5 by 4 is -EditorFloorDiv(-5, 4) = 2.
LONG EditorCeilDiv(LONG value, LONG divisor) {
    return -EditorFloorDiv(-value, divisor);
}

// The product of the factors that bring a length to at most 32000 units.
int EditorScrollScaleFor(long long length) {
    // A length of 80000 gives k = 3, so the scale is 3 and the length becomes 26667. As k is
    // rounded up, the divided length is at most 32000 and one pass is enough. A length already in
    // range keeps scale 1.
    int scale = 1;
    while (length > kEditorMaxScrollUnits) {
        const long long k = (length + kEditorMaxScrollUnits - 1) / kEditorMaxScrollUnits;
        scale *= static_cast<int>(k);
        length = (length + k - 1) / k;
    }
    return scale;
}

// The vertical bar's names of the scroll codes.
constexpr UINT kScrollLineUp = SB_LINELEFT;
constexpr UINT kScrollLineDown = SB_LINERIGHT;
constexpr UINT kScrollPageUp = SB_PAGELEFT;
constexpr UINT kScrollPageDown = SB_PAGERIGHT;
constexpr UINT kScrollTop = SB_LEFT;
constexpr UINT kScrollBottom = SB_RIGHT;

bool IsEditorCtrlHeld() {
    // Asks for the keyboard's present state rather than that of the last event received, as the
    // key commands that use it are given no event.
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

std::string FormatStatusPair(long a, long b) {
    // Room for two 64-bit values of 20 characters each, the comma and the terminator.
    char text[48];
    std::snprintf(text, sizeof text, "%ld,%ld", a, b);
    return text;
}

}  // namespace

// ---- Construction and creation ----

C_EditorView::C_EditorView() {
    m_bCentre = GetImageViewHost().GetCenterDisplay() ? TRUE : FALSE;
    C_OffscreenBuffers& buffers = C_OffscreenBuffers::Instance();
    // The buffers are shared by the views, so the first view creates them. A failure is not
    // reported here: PreCreateWindow tests IsReady again and refuses the window.
    if (!buffers.IsReady())
        buffers.Create();
    // Painting covers the whole client area: nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt delivers mouse moves only while a button is held.
    setMouseTracking(true);
    // Both timers arrive through this one handler and are told apart by their id; other ids are
    // ignored.
    SetMessageHandler(this, WM_TIMER, [this](WPARAM id, LPARAM) {
        if (id == kEditorProgressiveTimer)
            OnProgressiveTimer();
        else if (id == kEditorZoomTimer)
            OnZoomTimer();
        return LRESULT(0);
    });
    RegisterCommands();
    RegisterEditCommands();
}

C_EditorView::~C_EditorView() {
    // A window closed in the middle of a banded repaint must not leave its
    // document waiting for it: the idle drain would stop for good.
    if (m_bRedrawing) {
        // The timer is stopped and the busy count given back together: the count raised in
        // RequestViewRedraws has no other owner once this view is gone.
        m_bRedrawing = FALSE;
        KillTimer(this, kEditorProgressiveTimer);
        if (C_EditorDoc* doc = GetDocument())
            doc->EndViewRedraw();
    }
    // The palettes and bars must not keep showing a view that goes away.
    GetEditorHost().OnEditorViewDestroyed(this);
}

C_EditorDoc* C_EditorView::GetDocument() const {
    // Null when the view has no document or one of another class, so callers test the result
    // before using it.
    return dynamic_cast<C_EditorDoc*>(CScrollView::GetDocument());
}

C_EditorChild* C_EditorView::GetEditorChild() const {
    return dynamic_cast<C_EditorChild*>(GetParentFrame());
}

BOOL C_EditorView::PreCreateWindow() {
    // Refusing here keeps a view without its drawing buffers from ever getting a window.
    if (!C_OffscreenBuffers::Instance().IsReady()) {
        GetEditorHost().ShowOutOfMemoryMessage();
        return FALSE;
    }
    return TRUE;
}

// ---- Zoom and coordinates ----

double C_EditorView::GetZoomFactor() const {
    // Levels from 1 up magnify by the level; 0 and below reduce by 2 minus the level. So 3 is 3.0,
    // 0 is one half and -1 is one third, and no level is wasted on a second 1:1.
    return m_nZoomLevel >= 1 ? m_nZoomLevel : 1.0 / (2 - m_nZoomLevel);
}

int C_EditorView::GetZoomDivisor() const {
    return m_nZoomLevel >= 1 ? 1 : 2 - m_nZoomLevel;
}

int C_EditorView::ZoomLength(int n) const {
    // Zoomed out, the division drops the remainder: 800 at level -1 becomes 800 / 3 = 266. Page
    // sizes and positions both go through here, so they round the same way.
    return m_nZoomLevel >= 1 ? n * m_nZoomLevel : n / (2 - m_nZoomLevel);
}

void C_EditorView::SetZoom(int level) {
    m_nMinZoom = kEditorMinZoom;
    m_nMaxZoom = kEditorMaxZoom;
    // A level out of range, or the present one, changes nothing. The zoom-in and zoom-out commands
    // rely on this, as they pass the next level without testing it.
    if (level < m_nMinZoom || level > m_nMaxZoom || level == m_nZoomLevel)
        return;
    m_nZoomLevel = level;
    GetImageViewHost().SetZoomFactor(level);
    // The repaint hint also recomputes the scroll sizes and refits the window. The rulers are
    // painted afterwards, because they have to follow the new scroll sizes.
    OnUpdate(nullptr, kEditorHintRepaint, nullptr);
    if (C_EditorChild* child = GetEditorChild())
        child->PaintRulers();
}

// Each axis is centred on its own, and one the page fills gets 0. A page of 800 x 600 at level 1
// in a client area of 1000 x 500 gives {100, 0}.
POINT C_EditorView::GetCentringOffset() const {
    if (!m_bCentre)
        return {0, 0};
    const SIZE page = const_cast<C_EditorView*>(this)->GetPageSize();
    const RECT client = GetClientRect();
    const int width = ZoomLength(page.cx);
    const int height = ZoomLength(page.cy);
    const LONG clientWidth = client.right - client.left;
    const LONG clientHeight = client.bottom - client.top;
    return {width < clientWidth ? (clientWidth - width) / 2 : 0,
            height < clientHeight ? (clientHeight - height) / 2 : 0};
}

POINT C_EditorView::GetScrollOffset() const {
    // The bars count in units of the scale, so the position is multiplied back to device pixels:
    // position 100 with scale 3 is 300 pixels.
    const POINT position = GetScrollPosition();
    return {position.x * m_nScrollScaleX, position.y * m_nScrollScaleY};
}

POINT C_EditorView::DocToClient(POINT doc) const {
    // The length is zoomed first, then moved by the centring offset and back by the scroll offset,
    // both of which are in screen pixels. ClientToDoc undoes the steps in the reverse order.
    const POINT centre = GetCentringOffset();
    const POINT scroll = GetScrollOffset();
    return {ZoomLength(doc.x) + centre.x - scroll.x, ZoomLength(doc.y) + centre.y - scroll.y};
}

POINT C_EditorView::ClientToDoc(POINT client) const {
    const POINT centre = GetCentringOffset();
    const POINT scroll = GetScrollOffset();
    const LONG x = client.x + scroll.x - centre.x;
    const LONG y = client.y + scroll.y - centre.y;
    // Zoomed out, one screen pixel stands for several document pixels, so the answer is a multiple
    // of the divisor. At level -1, document 31 is shown at 10, and 10 maps back to 30.
    if (m_nZoomLevel >= 1)
        return {x / m_nZoomLevel, y / m_nZoomLevel};
    const int divisor = 2 - m_nZoomLevel;
    return {x * divisor, y * divisor};
}

RECT C_EditorView::DocToClient(const RECT& doc) const {
    // Right and bottom are mapped as points like the other corner, so they stay exclusive edges.
    const POINT topLeft = DocToClient(POINT{doc.left, doc.top});
    const POINT bottomRight = DocToClient(POINT{doc.right, doc.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

RECT C_EditorView::ClientToDoc(const RECT& client) const {
    const POINT topLeft = ClientToDoc(POINT{client.left, client.top});
    const POINT bottomRight = ClientToDoc(POINT{client.right, client.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

RECT C_EditorView::AlignDeviceRect(const RECT& device) const {
    // Only magnified levels need aligning, as there one document pixel covers several screen
    // pixels. The rectangle grows outward to whole document pixels, on a grid that starts at the
    // centring offset: at level 4 with offset 0, the span 5 to 10 becomes 4 to 12.
    if (m_nZoomLevel < 2)
        return device;
    const POINT centre = GetCentringOffset();
    const LONG l = m_nZoomLevel;
    return {centre.x + EditorFloorDiv(device.left - centre.x, l) * l,
            centre.y + EditorFloorDiv(device.top - centre.y, l) * l,
            centre.x + EditorCeilDiv(device.right - centre.x, l) * l,
            centre.y + EditorCeilDiv(device.bottom - centre.y, l) * l};
}

POINT C_EditorView::AlignDevicePoint(POINT device) const {
    // Both axes round down, which gives the top-left screen pixel of the document pixel under the
    // point.
    if (m_nZoomLevel < 2)
        return device;
    const POINT centre = GetCentringOffset();
    const LONG l = m_nZoomLevel;
    return {centre.x + EditorFloorDiv(device.x - centre.x, l) * l,
            centre.y + EditorFloorDiv(device.y - centre.y, l) * l};
}

BOOL C_EditorView::GetVisibleDocRect(RECT* device, RECT* doc) const {
    const SIZE page = const_cast<C_EditorView*>(this)->GetPageSize();
    const POINT centre = GetCentringOffset();
    const POINT scroll = GetScrollOffset();
    const RECT client = GetClientRect();
    // This rectangle and the device result include the scroll offset: they are measured from the
    // scrolled origin, not from the client corner.
    const RECT pageDevice{centre.x, centre.y, centre.x + ZoomLength(page.cx), centre.y + ZoomLength(page.cy)};
    RECT shown{std::max(pageDevice.left, scroll.x + client.left),
               std::max(pageDevice.top, scroll.y + client.top),
               std::min(pageDevice.right, scroll.x + client.right),
               std::min(pageDevice.bottom, scroll.y + client.bottom)};
    // With no part of the page in sight, the outputs are left untouched.
    if (shown.right <= shown.left || shown.bottom <= shown.top)
        return FALSE;
    // At level 4 with scroll 100, offset 0 and a client 250 wide, the span 100 to 350 is aligned
    // to 100 to 352, which is document columns 25 to 88.
    shown = AlignDeviceRect(shown);
    RECT inDoc;
    if (m_nZoomLevel >= 1) {
        const LONG l = m_nZoomLevel;
        inDoc = {(shown.left - centre.x) / l, (shown.top - centre.y) / l,
                 EditorCeilDiv(shown.right - centre.x, l), EditorCeilDiv(shown.bottom - centre.y, l)};
    } else {
        const LONG d = 2 - m_nZoomLevel;
        inDoc = {(shown.left - centre.x) * d, (shown.top - centre.y) * d, (shown.right - centre.x) * d,
                 (shown.bottom - centre.y) * d};
    }
    // The alignment may have pushed an edge past the page, so the document rectangle is cut to the
    // page here and the device rectangle just below.
    inDoc = {std::max<LONG>(inDoc.left, 0), std::max<LONG>(inDoc.top, 0),
             std::min<LONG>(inDoc.right, page.cx), std::min<LONG>(inDoc.bottom, page.cy)};
    // Either output may be null when the caller does not need it.
    if (device)
        *device = {std::max(shown.left, pageDevice.left), std::max(shown.top, pageDevice.top),
                   std::min(shown.right, pageDevice.right), std::min(shown.bottom, pageDevice.bottom)};
    if (doc)
        *doc = inDoc;
    return inDoc.right > inDoc.left && inDoc.bottom > inDoc.top;
}

// ---- Scrolling ----

void C_EditorView::UpdateScrollSizes() {
    const SIZE page = GetPageSize();
    const long long width = ZoomLength(page.cx);
    const long long height = ZoomLength(page.cy);
    // The scales are set before the sizes, since GetScrollOffset multiplies positions by them and
    // the totals below are counted in these units.
    m_nScrollScaleX = EditorScrollScaleFor(width);
    m_nScrollScaleY = EditorScrollScaleFor(height);
    const int m = std::max(m_nZoomLevel, 1);
    const RECT client = GetClientRect();
    const LONG clientWidth = client.right - client.left;
    const LONG clientHeight = client.bottom - client.top;
    // One extra step is added to each axis. At level 4 an 800-pixel page is 3200 wide, so with
    // scale 1 the total is 3204.
    const SIZE total{static_cast<LONG>((width + m * m_nScrollScaleX) / m_nScrollScaleX),
                     static_cast<LONG>((height + m * m_nScrollScaleY) / m_nScrollScaleY)};
    // A page step is half the client area, rounded down to whole document pixels when zoomed in:
    // 250 wide at level 4 gives 125, then 124. The line step m is then exactly one document pixel.
    const SIZE pageStep{m * ((clientWidth / m_nScrollScaleX / 2) / m),
                        m * ((clientHeight / m_nScrollScaleY / 2) / m)};
    SetScrollUnits(m_nScrollScaleX, m_nScrollScaleY);
    SetScrollSizes(MM_TEXT, total, pageStep, SIZE{m, m});
}

BOOL C_EditorView::OnScrollBy(SIZE delta, BOOL doScroll) {
    const POINT now = GetScrollPosition();
    // An axis without a scroll bar keeps its position; the other is held between 0 and its limit.
    LONG x = HasScrollBar(SB_HORZ) ? std::clamp<LONG>(now.x + delta.cx, 0, GetScrollLimit(SB_HORZ)) : now.x;
    LONG y = HasScrollBar(SB_VERT) ? std::clamp<LONG>(now.y + delta.cy, 0, GetScrollLimit(SB_VERT)) : now.y;
    // Zoomed in, every document pixel keeps whole screen pixels.
    if (m_nZoomLevel > 1) {
        // This comes after the clamp, because the limit itself need not be a multiple of the zoom:
        // at level 4, 103 becomes 100. Offsets that are multiples of the zoom also keep the
        // AlignDeviceRect grid valid in client coordinates.
        x -= x % m_nZoomLevel;
        y -= y % m_nZoomLevel;
    }
    // The base gets the corrected distance, not the one asked for. When it declines, nothing is
    // repainted.
    if (!CScrollView::OnScrollBy({x - now.x, y - now.y}, doScroll))
        return FALSE;
    if (doScroll) {
        // The picture is rebuilt from the tiles rather than moved.
        repaint();
        if (C_EditorChild* child = GetEditorChild())
            child->PaintRulers();
    }
    return TRUE;
}

void C_EditorView::PostScroll(int bar, int code) {
    // The keys post the same messages as the bars send, so both end in OnScrollMessage. The
    // position half is 0, as the line, page and end codes carry none.
    PostMessage(this, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), 0), 0);
}

// ---- Auto-fit ----

void C_EditorView::AutoFit(BOOL allowMove) {
    C_EditorChild* child = GetEditorChild();
    QMdiSubWindow* sub = child ? child->GetSubWindow() : nullptr;
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // Only a normal window inside an MDI area is fitted; a maximized or minimized one keeps the
    // size its state gives it.
    if (!area || sub->isMaximized() || sub->isMinimized())
        return;
    const SIZE total = GetTotalSize();
    const SIZE unit = GetScrollUnits();
    // The frame's border, caption and rulers stay around the view; taken
    // from the style, as before the first show nothing is laid out yet.
    const int border = child->GetSizingFrameHeight();
    const int title = child->GetCaptionHeight();
    const int rulers = m_bRulersShown ? child->GetRulerSize() : 0;
    // The total is in scroll units, so it is multiplied back to screen pixels before the frame
    // parts are added.
    int width = total.cx * unit.cx + 2 * border + rulers;
    int height = total.cy * unit.cy + title + border + rulers;
    const QRect geometry = sub->geometry();
    const QRect room = area->viewport()->rect();
    auto fit = [allowMove](int& pos, int& length, int low, int high) {
        FitSubWindowSpan(pos, length, low, high, allowMove);
    };
    int x = geometry.x(), y = geometry.y();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 for an exclusive end.
    fit(x, width, room.left(), room.right() + 1);
    fit(y, height, room.top(), room.bottom() + 1);
    // Without allowMove the window keeps its corner and only its size changes. A size below 1 is
    // raised to 1.
    sub->setGeometry(allowMove ? x : geometry.x(), allowMove ? y : geometry.y(), std::max(1, width),
                     std::max(1, height));
}

// ---- Updates and activation ----

void C_EditorView::OnUpdate(CView* sender, LPARAM hint) {
    OnUpdate(sender, hint, nullptr);
}

void C_EditorView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) {
    // Null for no hint object or one of another type; the rectangle hints then fall back to
    // updating the whole view.
    const auto* rectHint = dynamic_cast<const C_EditorRectHint*>(hintObject);
    switch (hint) {
        case kEditorHintRubberBand:
        case kEditorHintRepaintRect:
            if (rectHint) {
                // The area is widened to whole document pixels, so a magnified pixel is not
                // repainted in part.
                RECT client = AlignDeviceRect(DocToClient(rectHint->rect));
                // Zoomed out, the last document pixels may fall past a truncated edge.
                if (m_nZoomLevel < 1) {
                    ++client.right;
                    ++client.bottom;
                }
                update(
                    QRect(client.left, client.top, client.right - client.left, client.bottom - client.top));
            } else {
                update();
            }
            break;
        case kEditorHintAutoFit:
            AutoFit(TRUE);
            update();
            break;
        default:
            update();
            break;
    }
    // Done for every hint, as the page size or zoom may have changed. It has to precede the
    // AutoFit below, which reads the total size set here.
    UpdateScrollSizes();
    if (hint == kEditorHintRepaint) {
        C_EditorChild* child = GetEditorChild();
        const QMdiSubWindow* sub = child ? child->GetSubWindow() : nullptr;
        if (!sub || !sub->isMaximized())
            AutoFit(FALSE);
    }
}

void C_EditorView::OnInitialUpdate() {
    CScrollView::OnInitialUpdate();
    C_ImageViewHost& host = GetImageViewHost();
    // The ruler flag is read before the frame is laid out and before AutoFit, which adds the ruler
    // size to the window.
    m_bRulersShown = host.GetViewRulers() ? TRUE : FALSE;
    if (C_EditorChild* child = GetEditorChild())
        child->RelayoutAndPaint();
    host.GetGridSettings(m_grid);
    SetZoom(1);
    // SetZoom returns early when the level is already 1, so the scroll sizes are set by this call
    // in either case. AutoFit needs them.
    OnUpdate(this, 0, nullptr);
    AutoFit(FALSE);
}

void C_EditorView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    // The hook runs before the base switches the view, while the host is told only after the base
    // has finished.
    if (!activate)
        OnDeactivateHook();
    CScrollView::OnActivateView(activate, activateView, deactivateView);
    if (activate)
        GetImageViewHost().UpdateForActiveView();
}

void C_EditorView::resizeEvent(QResizeEvent* event) {
    CScrollView::resizeEvent(event);
    // The page steps depend on the client size, and so does the centring offset. The whole picture
    // can shift, so all of it is updated.
    UpdateScrollSizes();
    update();
}

// ---- The view's own operations ----

BOOL C_EditorView::HasHoverTargetChanged() {
    const QPoint cursor = QCursor::pos();
    // The target counts as changed when the cursor has left the exact screen position that
    // ShowHover stored.
    return cursor.x() != m_lastHoverCursor.x || cursor.y() != m_lastHoverCursor.y;
}

void C_EditorView::ShowHover() {
    const QPoint cursor = QCursor::pos();
    // Only the state is recorded here; the position serves HasHoverTargetChanged later.
    m_lastHoverCursor = {cursor.x(), cursor.y()};
    m_bHoverShown = TRUE;
    m_bHoverRepainted = FALSE;
}

void C_EditorView::HideHover() {
    // The flags are cleared first because repaint() paints before it returns.
    m_bHoverShown = FALSE;
    m_bHoverRepainted = FALSE;
    repaint();
}

void C_EditorView::OnDeactivateHook() {}

void C_EditorView::SetStatusPanes() {
    static const UINT kPanes[] = {0, ID_INDICATOR_POSITION, ID_INDICATOR_SIZE, ID_INDICATOR_ZOOM};
    static const int kWidths[] = {kEditorFirstPaneWidth, kEditorPositionPaneWidth, kEditorSizePaneWidth,
                                  kEditorZoomPaneWidth};
    // The order fixes the pane numbers UpdateStatus writes to: 1 position, 2 size, 3 zoom. The
    // count 4 must match both arrays.
    GetEditorHost().SetStatusIndicators(GetToolSetId(), 4, kPanes, kWidths);
}

void C_EditorView::UpdateStatus() {
    C_EditorHost& host = GetEditorHost();
    const SIZE page = GetPageSize();
    if (m_bShowDragRect) {
        RECT shown;
        C_ObjectEditor* editor = GetObjectEditor();
        RECT drag{0, 0, 0, 0};
        if (editor)
            editor->GetDragRect(&drag);
        // A rectangle of four zeros from the editor means it has no drag to report, and the view's
        // own bounds are shown instead.
        if (editor && (drag.left || drag.top || drag.right || drag.bottom)) {
            shown = drag;
        } else {
            // A drag may run up or to the left, so the corners are put in order: 50,40,10,20 is
            // shown as 10,20 and 50,40.
            shown = {std::min(m_dragBounds.left, m_dragBounds.right),
                     std::min(m_dragBounds.top, m_dragBounds.bottom),
                     std::max(m_dragBounds.left, m_dragBounds.right),
                     std::max(m_dragBounds.top, m_dragBounds.bottom)};
        }
        host.SetStatusPaneText(1, FormatStatusPair(shown.left, shown.top));
        host.SetStatusPaneText(2, FormatStatusPair(shown.right, shown.bottom));
    } else {
        const POINT doc = ClientToDoc(m_lastCursor);
        // Off the page the position pane is not written and keeps its last text.
        if (doc.x >= 0 && doc.y >= 0 && doc.x < page.cx && doc.y < page.cy)
            host.SetStatusPaneText(1, FormatStatusPair(doc.x, doc.y));
        host.SetStatusPaneText(2, FormatStatusPair(page.cx, page.cy));
    }
    char zoom[32];
    // Level 3 reads 3:1 and level -1 reads 1:3.
    if (m_nZoomLevel >= 1)
        std::snprintf(zoom, sizeof zoom, "%d:1", m_nZoomLevel);
    else
        std::snprintf(zoom, sizeof zoom, "1:%d", 2 - m_nZoomLevel);
    host.SetStatusPaneText(3, zoom);
}

void C_EditorView::SelectToolBar() {
    GetEditorHost().SwitchDrawToolBar(GetToolSetId(), GetCurrentToolVariable());
}

double C_EditorView::GetPixelsPerInch() {
    const C_EditorDoc* doc = GetDocument();
    return doc ? doc->GetPixelsPerInch() : kViewDefaultPixelsPerInch;
}

double C_EditorView::GetPixelsPerCentimetre() {
    const C_EditorDoc* doc = GetDocument();
    // Without a document this is the same density as the per-inch default: 72 x 0.3937, about
    // 28.35.
    return doc ? doc->GetPixelsPerCentimetre() : kViewDefaultPixelsPerInch * kViewInchesPerCentimetre;
}

SIZE C_EditorView::GetPageSize() {
    // The constants stand only when there is no document; otherwise the document fills in the
    // size, which a derived class may override.
    SIZE size{kEditorPageWidth, kEditorPageHeight};
    if (C_EditorDoc* doc = GetDocument())
        doc->GetPageSize(&size);
    return size;
}

int C_EditorView::RenderPage(C_Image* image, const RECT& pageRect, int divisor) {
    C_EditorDoc* doc = GetDocument();
    return doc ? doc->RenderObjects(image, pageRect, divisor) : 0;
}

void C_EditorView::AppendTitleSuffix(std::string& title) {
    if (C_EditorDoc* doc = GetDocument())
        doc->AppendTitleSuffix(title);
}

int C_EditorView::GetToolSetId() {
    const C_EditorDoc* doc = GetDocument();
    return doc ? doc->GetToolSetId() : 0;
}

int* C_EditorView::GetCurrentToolVariable() {
    const C_EditorDoc* doc = GetDocument();
    return doc ? doc->GetCurrentToolVariable() : nullptr;
}

C_ObjectEditor* C_EditorView::GetObjectEditor() {
    C_EditorDoc* doc = GetDocument();
    return doc ? doc->GetObjectEditor() : nullptr;
}

BOOL C_EditorView::AreObjectsEnabled() {
    const C_EditorDoc* doc = GetDocument();
    return doc ? doc->AreObjectsEnabled() : FALSE;
}

// ---- Rulers ----

void C_EditorView::SetRulers(BOOL shown) {
    // This changes the one view; storing the choice in the host is left to the menu command.
    m_bRulersShown = shown ? TRUE : FALSE;
    if (C_EditorChild* child = GetEditorChild())
        child->RelayoutAndPaint();
}

// ---- Hover ----

BOOL C_EditorView::IsCursorOverPage() {
    if (!GetImageViewHost().IsActiveView(this))
        return FALSE;
    const QPoint screen = QCursor::pos();
    // Another window or a child widget may cover the view at the cursor, and then the page does
    // not count as under it.
    if (QApplication::widgetAt(screen) != this)
        return FALSE;
    const QPoint client = mapFromGlobal(screen);
    POINT point{client.x(), client.y()};
    // The point must come out in document coordinates, as it is compared with the page size next.
    SnapPoint(point, FALSE, FALSE);
    const SIZE page = GetPageSize();
    return point.x >= 0 && point.y >= 0 && point.x < page.cx && point.y < page.cy;
}

void C_EditorView::CheckHover() {
    // A moved cursor first drops the old hover. With the flag cleared, UpdateHover then takes its
    // last branch and shows the hover again at the new position.
    if (m_bHoverShown && IsCursorOverPage() && HasHoverTargetChanged())
        HideHover();
    UpdateHover();
}

void C_EditorView::UpdateHover() {
    const BOOL over = IsCursorOverPage();
    // Over the page, a hover already shown is renewed only once it is marked as repainted;
    // ShowHover clears that mark again. Off the page it is hidden, and on entering the page it is
    // shown.
    if (m_bHoverShown && over) {
        if (m_bHoverRepainted) {
            HideHover();
            ShowHover();
        }
    } else if (m_bHoverShown) {
        HideHover();
    } else if (over) {
        ShowHover();
    }
}

// ---- View and scroll commands ----

int C_EditorView::ZoomLevelOfCommand(UINT id) {
    // The command ids form two runs. The first counts up from level 1 at ID_ZOOM_LEVEL_FIRST; in
    // the second the level falls by one as the id rises by one.
    return id <= ID_ZOOM_LEVEL_SEVEN ? static_cast<int>(id - ID_ZOOM_LEVEL_FIRST) + 1
                                     : static_cast<int>(kZoomLevelCommandBase - id);
}

void C_EditorView::RegisterCommands() {
    // The handlers below keep a reference to this host, so it must outlive the view.
    C_ImageViewHost& host = GetImageViewHost();
    OnCommandId(ID_VIEW_RULERS, [this, &host] {
        SetRulers(!m_bRulersShown);
        host.SetViewRulers(m_bRulersShown);
    });
    OnUpdateCommandUI(ID_VIEW_RULERS, [this](CCmdUI* ui) { ui->SetCheck(m_bRulersShown ? 1 : 0); });
    OnCommandId(ID_VIEW_GRID, [this, &host] {
        // The view keeps its own copy of the grid settings, so the toggle is made there and then
        // handed to the host as a whole.
        m_grid.show = m_grid.show ? 0 : 1;
        host.SetGridSettings(m_grid);
        update();
    });
    OnUpdateCommandUI(ID_VIEW_GRID, [this](CCmdUI* ui) { ui->SetCheck(m_grid.show ? 1 : 0); });
    OnCommandId(ID_VIEW_CENTER, [this] {
        m_bCentre = !m_bCentre;
        repaint();
        // Centring moves the page's origin in the window, so the rulers must be laid out and
        // painted anew.
        if (C_EditorChild* child = GetEditorChild())
            child->RelayoutAndPaint();
    });
    OnUpdateCommandUI(ID_VIEW_CENTER, [this](CCmdUI* ui) { ui->SetCheck(m_bCentre ? 1 : 0); });
    OnCommandId(ID_VIEW_ZOOM_OFF, [this] { SetZoom(1); });
    OnCommandId(ID_ZOOM_IN, [this] { SetZoom(m_nZoomLevel + 1); });
    OnCommandId(ID_ZOOM_OUT, [this] { SetZoom(m_nZoomLevel - 1); });
    for (UINT id = ID_ZOOM_LEVEL_FIRST; id <= ID_ZOOM_LEVEL_LAST; ++id) {
        // This id already has its handler above, so the loop passes over it.
        if (id != ID_VIEW_ZOOM_OFF)
            OnCommandId(id, [this, id] { SetZoom(ZoomLevelOfCommand(id)); });
    }
    OnCommandId(ID_AUTO_FIT, [this] { AutoFit(TRUE); });
    OnUpdateCommandUI(ID_AUTO_FIT, [this](CCmdUI* ui) {
        const C_EditorChild* child = GetEditorChild();
        const QMdiSubWindow* sub = child ? child->GetSubWindow() : nullptr;
        // The same conditions under which AutoFit acts, so the command is not offered where it
        // would do nothing.
        ui->Enable(sub && !sub->isMaximized() && !sub->isMinimized());
    });

    // Home and End move sideways by a page, or to the edge with Ctrl; Page Up and Page Down do the
    // same vertically.
    OnCommandId(ID_KEY_HOME, [this] { PostScroll(SB_HORZ, IsEditorCtrlHeld() ? SB_LEFT : SB_PAGELEFT); });
    OnCommandId(ID_KEY_END, [this] { PostScroll(SB_HORZ, IsEditorCtrlHeld() ? SB_RIGHT : SB_PAGERIGHT); });
    OnCommandId(ID_KEY_PAGE_UP,
                [this] { PostScroll(SB_VERT, IsEditorCtrlHeld() ? kScrollTop : kScrollPageUp); });
    OnCommandId(ID_KEY_PAGE_DOWN,
                [this] { PostScroll(SB_VERT, IsEditorCtrlHeld() ? kScrollBottom : kScrollPageDown); });
    // The arrow keys move by the line step from UpdateScrollSizes: one screen pixel at 1:1 or
    // below, one document pixel when magnified, as long as the scroll scale is 1.
    OnCommandId(ID_KEY_LEFT, [this] { PostScroll(SB_HORZ, SB_LINELEFT); });
    OnCommandId(ID_KEY_RIGHT, [this] { PostScroll(SB_HORZ, SB_LINERIGHT); });
    OnCommandId(ID_KEY_UP, [this] { PostScroll(SB_VERT, kScrollLineUp); });
    OnCommandId(ID_KEY_DOWN, [this] { PostScroll(SB_VERT, kScrollLineDown); });
    SetMessageHandler(this, WM_HSCROLL, [this](WPARAM w, LPARAM) { return OnScrollMessage(SB_HORZ, w); });
    SetMessageHandler(this, WM_VSCROLL, [this](WPARAM w, LPARAM) { return OnScrollMessage(SB_VERT, w); });
}
