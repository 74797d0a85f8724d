/*
 * Draws rulers along the top and left edges of an editor frame and keeps a cursor mark on them.
 * The rulers are rendered into a kept bitmap: RedrawSurface calls DrawRulers, which asks
 * GetRulerLayout for the visible page and draws pixel or unit ticks, and paintEvent later copies
 * the edge strips to the window. Marks are inverted straight into that bitmap, so drawing it
 * afresh wipes them and PaintRulers clears m_bMarksShown to match. Without an attached editor view
 * that shows rulers, the ruler and mark paths stop early.
 */
#include "jobs/ui/EditorChild.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <string>

#include "jobs/ui/EditorView.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowMessages.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

int DigitCount(int value) {
    return static_cast<int>(std::to_string(value).size());
}

// Screen pixels closer than this between subdivisions leave a unit undivided.
constexpr double kMinSubdivision = 4;

// One unit ruler (top or left). first is the visible document start, length
// its extent; screenFirst/screenLength the same on screen; labelEvery the
// label step L in units.
void DrawUnitRuler(CDC& dc, const RulerLayout& layout, CBrush& brush, bool horizontal, int first, int length,
                   int screenFirst, int screenLength, double perUnit, int labelEvery) {
    // Guards the divisions below: length and perUnit are divisors in the mapping, labelEvery in
    // the tick spacing and the modulo.
    if (length <= 0 || perUnit <= 0 || labelEvery <= 0)
        return;
    const double onScreen = layout.scale * perUnit;
    // Subdivisions per label step: the finest whose parts stay wider than 4 pixels.
    const int span = static_cast<int>(labelEvery * onScreen);
    int parts = 0;
    int mediumEvery = 1;
    // A unit must be wider than 4 screen pixels before anything is drawn between labels; otherwise
    // parts stays 0 and only labelled ticks appear.
    if (static_cast<double>(span) / labelEvery > kMinSubdivision) {
        int k = 0;
        // The search stops at the first row that is too dense, so it relies on the table running
        // from coarse to fine. With 72 screen pixels per unit and a step of 1, 16 parts give 4.5
        // pixels and pass, while 20 parts give 3.6 and end it.
        for (int i = 1; i < kUnitRulerSubdivisionCount; ++i) {
            if (static_cast<double>(span) / (kUnitRulerSubdivisions[i].subdivisions * labelEvery) <=
                kMinSubdivision)
                break;
            k = i;
        }
        parts = kUnitRulerSubdivisions[k].subdivisions * labelEvery;
        mediumEvery = kUnitRulerSubdivisions[k].mediumEvery;
    }
    const int screenLast = screenFirst + screenLength;
    // Maps a unit to the screen by the ratio of the two visible extents. With first 100, length
    // 400, screenFirst 16, screenLength 800 and 100 pixels per unit, unit 2 lands at 16 + (200 -
    // 100) * 2 = 216.
    const auto screenOf = [&](long long unit) {
        return screenFirst + (unit * perUnit - first) * screenLength / length;
    };
    // Starts at the unit before the visible edge, so that its subdivisions can reach into view
    // although its own tick lies off screen.
    long long unit = static_cast<long long>(first / perUnit);
    if (unit * static_cast<long long>(perUnit) == first)
        --unit;
    const long long firstUnit = unit;
    // The count only bounds the loop; normally it ends when a tick reaches the last screen pixel.
    for (int count = 0; count < length; ++count, ++unit) {
        const double exact = screenOf(unit);
        const int x = static_cast<int>(exact);
        if (x >= screenLast - 1)
            break;
        if (x >= screenFirst) {
            if ((unit - firstUnit) % labelEvery == 0) {
                DrawRulerTick(dc, layout, brush, horizontal, x, RulerTick::Long);
                DrawRulerLabel(dc, layout, horizontal, x, static_cast<int>(unit));
            } else if (parts > 0) {
                DrawRulerTick(dc, layout, brush, horizontal, x, RulerTick::Medium);
            }
        }
        // Subdivisions are drawn only for label steps of 1 or 2; with wider steps the medium ticks
        // on whole units are all that stands between labels.
        if (labelEvery > 2 || parts <= 0)
            continue;
        // Measured over a whole label step because parts was multiplied by labelEvery as well.
        // Each position is computed from the exact distance, so rounding does not add up from tick
        // to tick.
        const double distance = screenOf(unit + labelEvery) - exact;
        for (int k = 1; k <= parts; ++k) {
            const int at = static_cast<int>(x + k * distance / parts);
            if (at < screenFirst || at >= screenLast)
                continue;
            DrawRulerTick(dc, layout, brush, horizontal, at,
                          k % mediumEvery == 0 ? RulerTick::Medium : RulerTick::Short);
        }
    }
}

}  // namespace

C_EditorChild::C_EditorChild() {
    SetMessageHandler(this, WM_GETMINMAXINFO, [this](WPARAM, LPARAM lParam) {
        OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return LRESULT(0);
    });
}

// The view is the frame's central widget and goes with it.
C_EditorChild::~C_EditorChild() {
    m_pView = nullptr;
}

void C_EditorChild::SetView(CView* view) {
    CMDIChildWnd::SetView(view);
    // A view of another type leaves m_pView null, which switches the rulers, marks and title
    // suffix off for this frame.
    m_pView = dynamic_cast<C_EditorView*>(view);
}

bool C_EditorChild::RulersShown() const {
    return m_pView && m_pView->GetRulersShown();
}

void C_EditorChild::LayoutView() {
    if (IsIconic() || !m_pView)
        return;
    // The view is the central widget: the margins keep the ruler bands free.
    const int inset = m_pView->GetRulersShown() ? m_nRulerSize : 0;
    setContentsMargins(inset, inset, 0, 0);
}

void C_EditorChild::RelayoutAndPaint() {
    LayoutView();
    PaintRulers(nullptr);
}

RulerColors C_EditorChild::GetRulerColors() const {
    return ChooseRulerColors(palette(), GetImageViewHost().GetBlackAndWhiteRuler() != 0);
}

BOOL C_EditorChild::GetRulerLayout(RulerLayout& layout) const {
    // Both early returns come before any write, so on FALSE the caller's layout is untouched.
    if (!RulersShown())
        return FALSE;
    RECT device{};
    RECT doc{};
    if (!m_pView->GetVisibleDocRect(&device, &doc))
        return FALSE;
    // Device coordinates less the scroll position are the view's client
    // coordinates; then the frame's.
    const POINT scroll = m_pView->GetScrollOffset();
    // Together these shift scroll-inclusive device coordinates into the frame. With the view at x
    // 16 and a scroll of 100, device x 150 becomes 150 + 16 - 100 = 66.
    const QPoint origin = m_pView->mapTo(this, QPoint(0, 0));
    const int dx = origin.x() - scroll.x;
    const int dy = origin.y() - scroll.y;
    layout.client = RECT{0, 0, width(), height()};
    layout.visibleScreen = RECT{device.left + dx, device.top + dy, device.right + dx, device.bottom + dy};
    layout.visibleCanvas = doc;
    layout.canvas = m_pView->GetPageSize();
    layout.scale = m_pView->GetZoomFactor();
    layout.unit = GetImageViewHost().GetRulerUnit();
    if (layout.unit == kRulerUnitInches)
        layout.resolution = m_pView->GetPixelsPerInch();
    else if (layout.unit == kRulerUnitCentimetres)
        layout.resolution = m_pView->GetPixelsPerCentimetre();
    return TRUE;
}

const PixelRulerTicks& C_EditorChild::PickRulerStep(int requestedWidth) {
    return ChoosePixelRulerTicks(requestedWidth);
}

void C_EditorChild::DrawPixelRulers(CDC& dc, CFont& font, COLORREF text, const RulerLayout& layout) {
    if (layout.scale <= 0)
        return;
    // The top labels stand side by side: room for two. The left ones stand
    // one digit per line: room for one.
    const int width = font.GetTextWidth(std::to_string(layout.canvas.cx));
    const int height = DigitCount(layout.canvas.cy) * RulerTextHeight(font);
    // Dividing by the scale turns label sizes from screen pixels into the document pixels that the
    // step table uses. A 24-pixel label at half size asks for 2 * 24 / 0.5 = 96.
    DrawPixelRulerTicks(dc, text, layout, PickRulerStep(static_cast<int>(2.0 * width / layout.scale)),
                        PickRulerStep(static_cast<int>(height / layout.scale)));
}

void C_EditorChild::DrawUnitRulers(CDC& dc, CFont& font, COLORREF text, const RulerLayout& layout) {
    const double perUnit = layout.resolution;
    const double onScreen = layout.scale * perUnit;
    if (perUnit <= 0 || onScreen <= 0)
        return;
    CBrush brush;
    brush.CreateSolidBrush(text);
    const RECT& screen = layout.visibleScreen;
    const RECT& doc = layout.visibleCanvas;

    const int width = font.GetTextWidth(std::to_string(static_cast<int>(layout.canvas.cx / perUnit)));
    DrawUnitRuler(dc, layout, brush, true, doc.left, doc.right - doc.left, screen.left,
                  screen.right - screen.left, perUnit, UnitRulerLabelEvery(width, onScreen));

    // UnitRulerLabelEvery doubles its extent; the left labels need room for one.
    const int digits = DigitCount(static_cast<int>(layout.canvas.cy / perUnit));
    const int height = digits * RulerTextHeight(font);
    // Rounds the label height to whole units and adds one, so the step is at least 1: a height of
    // 40 at 20 pixels per unit gives 2 + 1 = 3. The cap keeps the conversion to int in range when
    // units are tiny on screen.
    const int downEvery = static_cast<int>(std::min(std::floor(height / onScreen + 0.5), 1e9)) + 1;
    DrawUnitRuler(dc, layout, brush, false, doc.top, doc.bottom - doc.top, screen.top,
                  screen.bottom - screen.top, perUnit, downEvery);
}

void C_EditorChild::DrawRulers(CDC& dc) {
    const RECT client{0, 0, width(), height()};
    // The bands are painted before the layout is fetched, so they appear even when no page is
    // visible or the font cannot be created.
    const RulerColors colors = GetRulerColors();
    // The bands and their shadow edges.
    ::PaintRulers(dc, client, colors, nullptr);
    RulerLayout layout;
    if (!GetRulerLayout(layout))
        return;
    CFont font;
    if (!CreateRulerFont(font))
        return;
    // The labels are drawn unsmoothed on this context alone.
    QPainter* painter = dc.GetPainter();
    if (painter) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setRenderHint(QPainter::TextAntialiasing, false);
    }
    CFont* oldFont = dc.SelectObject(&font);
    const COLORREF oldText = dc.SetTextColor(colors.text);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    if (layout.unit == kRulerUnitInches || layout.unit == kRulerUnitCentimetres)
        DrawUnitRulers(dc, font, colors.text, layout);
    else
        DrawPixelRulers(dc, font, colors.text, layout);
    // The old font must be selected back before the local one is destroyed on return; the caller's
    // context also regains its colour, mode and smoothing.
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    dc.SelectObject(oldFont);
    if (painter)
        painter->restore();
}

void C_EditorChild::RedrawSurface() {
    if (width() < 1 || height() < 1)
        return;
    // The surface always takes the frame's full size, so frame coordinates can be used on it
    // directly. A failed allocation leaves it invalid, and nothing is drawn.
    if (m_rulerSurface.GetImage().size() != size())
        m_rulerSurface.GetImage() = QImage(size(), QImage::Format_RGB32);
    if (!m_rulerSurface.IsValid())
        return;
    CDC dc;
    dc.SelectObject(&m_rulerSurface);
    DrawRulers(dc);
    dc.SelectObject(nullptr);
}

void C_EditorChild::UpdateRulerBands() {
    // update() only queues a repaint; paintEvent then copies the bands from the surface.
    update(QRect(0, 0, width(), m_nRulerSize));
    update(QRect(0, 0, m_nRulerSize, height()));
}

void C_EditorChild::PaintRulers(CDC* dc) {
    // A given context receives its own copy of the rulers in addition to the surface; without one,
    // the frame's bands are queued for repainting.
    if (!RulersShown())
        return;
    // The marks live on the kept surface, which is drawn afresh.
    m_bMarksShown = FALSE;
    RedrawSurface();
    if (dc)
        DrawRulers(*dc);
    else
        UpdateRulerBands();
}

// Inverting twice restores the pixels, so the same call both draws and erases a mark. This holds
// only while zoom, scroll and the view's place in the frame stay the same, since all of them enter
// the position; after a change the rulers need PaintRulers first.
void C_EditorChild::InvertRulerMarks(POINT viewPoint) {
    if (!RulersShown())
        return;
    POINT point = viewPoint;
    // From zoom level 2 the mark snaps to the point the view aligns to. Alignment works in
    // scroll-inclusive coordinates, so the scroll is added before it and taken off again.
    if (m_pView->GetZoomLevel() >= 2) {
        const POINT scroll = m_pView->GetScrollOffset();
        const POINT aligned = m_pView->AlignDevicePoint(POINT{point.x + scroll.x, point.y + scroll.y});
        point = POINT{aligned.x - scroll.x, aligned.y - scroll.y};
    }
    if (m_rulerSurface.GetImage().size() != size())
        RedrawSurface();
    if (!m_rulerSurface.IsValid())
        return;
    const QPoint origin = m_pView->mapTo(this, QPoint(0, 0));
    CDC dc;
    dc.SelectObject(&m_rulerSurface);
    InvertRulerMark(dc, RECT{0, 0, width(), height()}, POINT{point.x + origin.x(), point.y + origin.y()});
    dc.SelectObject(nullptr);
    UpdateRulerBands();
}

void C_EditorChild::MoveRulerMarks(POINT viewPoint) {
    // Hidden rulers keep no marks: showing them again must not invert a
    // mark that was never drawn.
    if (!RulersShown()) {
        m_bMarksShown = FALSE;
        return;
    }
    // The old mark has to be inverted away before m_markPoint is overwritten, or it would stay on
    // the ruler. The stored point is the unaligned one; InvertRulerMarks aligns it anew each time.
    if (m_bMarksShown)
        InvertRulerMarks(m_markPoint);
    m_bMarksShown = TRUE;
    m_markPoint = viewPoint;
    InvertRulerMarks(viewPoint);
}

void C_EditorChild::OnUpdateFrameTitle(BOOL addToTitle) {
    CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
    if (!m_pView)
        return;
    // The suffix goes onto the title the base class has just left, so the base call must come
    // first. The enclosing sub-window, if there is one, gets the same text.
    std::string title = windowTitle().toStdString();
    m_pView->AppendTitleSuffix(title);
    const QString text = QString::fromStdString(title);
    setWindowTitle(text);
    if (QMdiSubWindow* sub = GetSubWindow())
        sub->setWindowTitle(text);
}

// Adds to the limit already in the structure, so the defaults must be filled in before this runs.
void C_EditorChild::OnGetMinMaxInfo(MINMAXINFO* info) const {
    if (info)
        info->ptMaxTrackSize.y += GetSizingFrameHeight() + GetCaptionHeight();
}

void C_EditorChild::OnNcLButtonDown() {
    // The view comes from the host and need not be the one in this frame.
    if (CKZRView* view = GetImageViewHost().GetActiveImageView())
        view->setFocus(Qt::MouseFocusReason);
}

void C_EditorChild::paintEvent(QPaintEvent* event) {
    CMDIChildWnd::paintEvent(event);
    if (IsIconic() || !RulersShown())
        return;
    // A surface of the wrong size is redrawn without marks, so the flag is cleared too. In the
    // usual case the kept image is shown as it is, marks included.
    if (m_rulerSurface.GetImage().size() != size()) {
        m_bMarksShown = FALSE;
        RedrawSurface();
    }
    if (!m_rulerSurface.IsValid())
        return;
    QPainter painter(this);
    ShowRulerStrips(painter, m_rulerSurface.GetImage(), width(), height(), m_nRulerSize);
}

void C_EditorChild::resizeEvent(QResizeEvent* event) {
    CMDIChildWnd::resizeEvent(event);
    // Rebuilds the surface at the new size and drops the marks, so the following paint finds it
    // ready.
    PaintRulers(nullptr);
    LayoutView();
}

void C_EditorChild::OnSubWindowEvent(QEvent* event) {
    // The sub-window takes the tracking limits of WM_GETMINMAXINFO.
    if (event->type() == QEvent::Show)
        ApplyTrackingLimits();
}
