/*
 * Shows a set of gradient stops and turns clicks, drags and keys into changes of that set. Drawing
 * and the mouse handlers share the rectangles that UpdateStripRect computes from the stops and the
 * control's size, so these have to be fresh before a hit test. A press selects either a stop or a
 * midpoint and drops the other selection; moves and arrow keys then act on what is selected. After
 * a change the handlers sort if a position changed, redraw at once and notify the parent, which
 * reads the stops back from here.
 */
#include "paint/ui/GradientBarCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

#include "common/Numbers.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"

namespace {

constexpr UINT kAddCursorId = IDC_COLOR_DROPPER;
constexpr UINT kMoveCursorId = IDC_MOVE_ARROWS;
constexpr UINT kMidpointCursorId = IDC_MIDPOINT_ARROWS;

constexpr int kMaxStops = C_GradientStopArray::kCapacity;
// How far above and below the strip a dragged stop stays on the bar.
constexpr int kDragBandAbove = 16;
constexpr int kDragBandBelow = 34;
// The band under the strip where a click adds a stop.
constexpr int kAddBandBelow = 18;

bool Holds(const RECT& r, QPoint p) {
    // The right and bottom edges are outside, so a marker rectangle from x - 4 to x + 4 takes the
    // columns x - 4 to x + 3.
    return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

C_GradientBarCtrl::C_GradientBarCtrl(QWidget* parent) : QWidget(parent) {
    // Qt no longer erases the background, so Draw has to fill the whole control itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // Delete and the arrow keys reach keyPressEvent only after a click has given the bar the
    // focus.
    setFocusPolicy(Qt::ClickFocus);
    // One row with a pixel for each of the 256 table entries that UpdatePreview writes.
    previewImage.Create(256, 1, true, nullptr, 0);
    addCursor = LoadCursorResource(kAddCursorId);
    moveCursor = LoadCursorResource(kMoveCursorId);
    midpointCursor = LoadCursorResource(kMidpointCursorId);
}

C_GradientBarCtrl::~C_GradientBarCtrl() {
    unsetCursor();
    stops.Clear();
}

bool C_GradientBarCtrl::SubclassDlgItem(int id, QWidget* parent) {
    return ReplaceDlgItem(parent, id, this);
}

void C_GradientBarCtrl::SetGradient(const C_GradientStops& gradient) {
    // Neither repaints nor notifies; the caller calls Redraw once everything is set.
    stops.FromStops(gradient);
    selectedStop = 0;
    selectedMidpoint = -1;
}

void C_GradientBarCtrl::GetGradient(C_GradientStops& gradient) const {
    stops.ToStops(gradient);
}

void C_GradientBarCtrl::ClearSelection() {
    selectedStop = -1;
    selectedMidpoint = -1;
}

void C_GradientBarCtrl::SetForeBackColors(COLORREF fore, COLORREF back) {
    // Kept here for the table of UpdatePreview and handed to the stop array as well.
    foreColor = fore;
    backColor = back;
    stops.SetForeBackColors(fore, back);
}

void C_GradientBarCtrl::SetNewStopColor(int kind, COLORREF color) {
    newStopKind = kind;
    newStopColor = color;
}

void C_GradientBarCtrl::Redraw() {
    // repaint() paints a visible control before it returns, unlike update(), so the rectangles
    // match the changed stops straight away.
    repaint();
}

void C_GradientBarCtrl::NotifyParent() {
    if (notifyParent)
        PostMessage(parentWidget(), UM_GRADIENT_BAR_CHANGED, static_cast<WPARAM>(GetDlgCtrlID(this)), 0);
}

int C_GradientBarCtrl::MarkerX(int position) const {
    // Rounds to the nearest pixel on a track that starts 6 pixels in from either side. At width
    // 212 the track is 200 long: position 25 gives 5050 / 100 + 6 = 56, and position 100 gives
    // 206, which equals the right edge of stripRect.
    return (position * (width() - 12) + 50) / 100 + 6;
}

void C_GradientBarCtrl::UpdateStripRect() {
    const int w = width();
    const int h = height();
    stripRect = RECT{6, h - 31, w - 6, h - 20};
    for (int i = 0; i < stops.GetCount(); ++i) {
        C_GradientStop& stop = stops.stops[i];
        const int x = MarkerX(stop.position);
        stop.markerRect = RECT{x - 4, h - 19, x + 4, h - 1};
        if (i + 1 < stops.GetCount()) {
            const int x2 = MarkerX(stops.stops[i + 1].position);
            // The midpoint is a percentage of the way to the next marker: between markers at 56
            // and 156 a midpoint of 30 puts the diamond at 86.
            const int t = (stop.midpoint * (x2 - x) + 50) / 100 + x;
            stop.midpointRect = RECT{t - 3, h - 43, t + 3, h - 37};
        } else {
            // The last stop has no next one; an empty rectangle holds no point.
            stop.midpointRect = RECT{};
        }
    }
}

C_GradientBarCtrl::Hit C_GradientBarCtrl::HitTest(QPoint point, int* index) const {
    // In a full set the strip is no target, so neither the cursor nor a click offers to add a
    // stop. Strip, markers and diamonds lie at separate heights, so the order of the tests matters
    // only between overlapping neighbours, where the lower index wins. The index is written for
    // stops and midpoints only.
    if (Holds(stripRect, point) && stops.GetCount() < kMaxStops)
        return Hit::Strip;
    for (int i = 0; i < stops.GetCount(); ++i) {
        if (Holds(stops.stops[i].markerRect, point)) {
            *index = i;
            return Hit::Stop;
        }
        if (i + 1 < stops.GetCount() && Holds(stops.stops[i].midpointRect, point)) {
            *index = i;
            return Hit::Midpoint;
        }
    }
    return Hit::None;
}

void C_GradientBarCtrl::UpdateCursor(QPoint point) {
    int index = -1;
    const QCursor* shape = nullptr;
    switch (HitTest(point, &index)) {
        case Hit::Strip:
            shape = addCursor.get();
            break;
        case Hit::Stop:
            shape = moveCursor.get();
            break;
        case Hit::Midpoint:
            shape = midpointCursor.get();
            break;
        case Hit::None:
            break;
    }
    if (shape)
        setCursor(*shape);
    else
        unsetCursor();
}

void C_GradientBarCtrl::Draw(QPainter& painter) {
    const int w = width();
    const int h = height();
    const QColor face = palette().color(QPalette::Button);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(0, 0, w, h, face);

    // The strip: a sunken frame, a black rectangle and the colours.
    painter.setPen(shadow);
    painter.drawLine(4, h - 33, w - 5, h - 33);
    painter.drawLine(4, h - 33, 4, h - 19);
    painter.setPen(light);
    painter.drawLine(4, h - 19, w - 5, h - 19);
    painter.drawLine(w - 5, h - 33, w - 5, h - 19);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(5, h - 32, w - 11, h - 20 - (h - 32));

    // Both are computed again for each drawing, so changes made through GetStops and a new size
    // show without any further call.
    UpdatePreview();
    UpdateStripRect();
    const int stripWidth = stripRect.right - stripRect.left;
    for (int x = 0; x < stripWidth; ++x) {
        // Scales the column to the 256 entries and stays below 256: in a strip 200 wide column 100
        // reads entry 128 and the last column, 199, reads entry 254. The bytes are in the order
        // blue, green, red.
        const BYTE* pixel = previewImage.GetPixelAddress(x * 256 / stripWidth, 0);
        painter.setPen(QColor(pixel[2], pixel[1], pixel[0]));
        painter.drawLine(stripRect.left + x, stripRect.top, stripRect.left + x, stripRect.bottom - 1);
    }

    // The markers, the diamonds and the colour patches.
    for (int i = 0; i < stops.GetCount(); ++i) {
        const C_GradientStop& stop = stops.stops[i];
        const int x = MarkerX(stop.position);
        painter.setPen(Qt::black);
        painter.setBrush(i == selectedStop ? QBrush(Qt::black) : QBrush(face));
        painter.drawPolygon(QPolygon({QPoint(x, h - 19), QPoint(x + 4, h - 12), QPoint(x - 4, h - 12)}));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(x - 4, h - 12, 8, 11);
        if (i + 1 < stops.GetCount()) {
            const RECT& d = stop.midpointRect;
            // The rectangle starts 3 pixels left of the diamond's centre, so this gives the centre
            // back.
            const int t = d.left + 3;
            painter.setBrush(i == selectedMidpoint ? QBrush(Qt::black) : QBrush(face));
            painter.drawPolygon(QPolygon(
                {QPoint(t, h - 43), QPoint(t + 3, h - 40), QPoint(t, h - 37), QPoint(t - 3, h - 40)}));
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(light);
        painter.drawLine(x - 3, h - 11, x + 3, h - 11);
        painter.drawLine(x - 3, h - 11, x - 3, h - 2);
        painter.setPen(shadow);
        painter.drawLine(x + 3, h - 10, x + 3, h - 2);
        painter.drawLine(x - 2, h - 2, x + 3, h - 2);
        // Patch (x-2, h-10) .. (x+3, h-2): 5 x 8 pixels.
        const QColor color = ToQColor(stop.color);
        painter.setPen(color);
        for (int row = 0; row < 8; ++row) {
            // The triangles split the patch along its falling diagonal.
            const int split = (row * 5 + 4) / 8;
            // Kind 0 fills the upper left part, kind 1 the lower right part, other kinds the whole
            // patch. In row 0 split is 0, so kind 0 draws 5 pixels and kind 1 none; in row 7 split
            // is 4, which gives 1 and 4 pixels.
            int from = 0;
            int to = 5;
            if (stop.kind == 0)
                to = 5 - split;
            else if (stop.kind == 1)
                from = 5 - split;
            // Skips the empty row of kind 1, where from and to are both 5; the line would
            // otherwise run backwards and still paint pixels.
            if (from < to)
                painter.drawLine(x - 2 + from, h - 10 + row, x - 2 + to - 1, h - 10 + row);
        }
    }
}

void C_GradientBarCtrl::paintEvent(QPaintEvent*) {
    QImage buffer(size(), QImage::Format_RGB32);
    // The image is null for an empty size or when memory runs out; the bar is then painted
    // directly.
    if (buffer.isNull()) {
        QPainter direct(this);
        Draw(direct);
        return;
    }
    {
        // The inner block ends this painter before the buffer is copied to the screen.
        QPainter memory(&buffer);
        Draw(memory);
    }
    QPainter screen(this);
    screen.drawImage(0, 0, buffer);
}

void C_GradientBarCtrl::UpdatePreview() {
    C_GradientStops table;
    // The table is built from a plain copy of the stops, so the array being edited stays as it is.
    stops.ToStops(table);
    BYTE colors[256 * 3];
    table.BuildTable(colors, foreColor, backColor);
    for (int i = 0; i < 256; ++i) {
        BYTE* pixel = previewImage.GetPixelAddress(i, 0);
        pixel[0] = colors[i * 3];
        pixel[1] = colors[i * 3 + 1];
        pixel[2] = colors[i * 3 + 2];
    }
}

int C_GradientBarCtrl::SampleAt(int x) const {
    const int stripWidth = stripRect.right - stripRect.left;
    // The result is not limited: a point left of the strip gives a negative value and one beyond
    // its right end 256 or more, so callers clamp. With the strip at 6 and 200 wide, x = 56 gives
    // 50 * 256 / 200 = 64.
    return stripWidth > 0 ? ((x - stripRect.left) * 256) / stripWidth : 0;
}

void C_GradientBarCtrl::EndDrag() {
    dragging = false;
    // Releases only a grab of its own, never that of another widget.
    if (mouseGrabber() == this)
        releaseMouse();
    Redraw();
    NotifyParent();
}

void C_GradientBarCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (dragging)
        EndDrag();  // the last button-up was lost
    const QPoint point = event->position().toPoint();
    // The stops or the size may have changed since the last painting, and HitTest relies on the
    // stored rectangles.
    UpdateStripRect();
    int index = -1;
    switch (HitTest(point, &index)) {
        case Hit::Strip: {
            UpdatePreview();  // the stops may have changed since the strip was painted
            const int s = std::clamp(SampleAt(point.x()), 0, 255);
            const BYTE* pixel = previewImage.GetPixelAddress(s, 0);
            // The new stop takes the colour the strip shows at that point as its own colour (kind
            // 2), so the gradient keeps nearly the same look.
            stops.Add(RGB(pixel[2], pixel[1], pixel[0]), 2, ByteToPercent(s), 50);
            // The added stop is taken to be the last entry; the sort then moves it to its place
            // and adjusts the selected index.
            selectedStop = stops.GetCount() - 1;
            selectedMidpoint = -1;
            SortKeepingSelection();
            break;
        }
        case Hit::Stop:
            // The press only selects and starts the drag; the position changes with the first
            // move.
            selectedStop = index;
            selectedMidpoint = -1;
            dragging = true;
            break;
        case Hit::Midpoint:
            selectedMidpoint = index;
            selectedStop = -1;
            dragging = true;
            break;
        case Hit::None:
            // Both limits are excluded, so the band covers 17 rows, h - 19 to h - 3. A click there
            // adds a stop without starting a drag; any other miss, or a full set, clears the
            // selection.
            if (point.y() > stripRect.bottom && point.y() < stripRect.bottom + kAddBandBelow &&
                stops.GetCount() < kMaxStops) {
                const int position = std::clamp(ByteToPercent(SampleAt(point.x())), 0, 100);
                stops.Add(newStopColor, newStopKind, position, 50);
                selectedStop = stops.GetCount() - 1;
                selectedMidpoint = -1;
                SortKeepingSelection();
            } else {
                ClearSelection();
            }
            break;
    }
    Redraw();
    NotifyParent();
}

void C_GradientBarCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (!dragging) {
        UpdateStripRect();
        UpdateCursor(point);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) || (mouseGrabber() && mouseGrabber() != this)) {
        EndDrag();  // another window took the mouse
        return;
    }
    const int stripWidth = stripRect.right - stripRect.left;
    if (selectedMidpoint >= 0 && selectedMidpoint + 1 < stops.GetCount()) {
        C_GradientStop& stop = stops.stops[selectedMidpoint];
        const int x1 = MarkerX(stop.position) - stripRect.left;
        const int x2 = MarkerX(stops.stops[selectedMidpoint + 1].position) - stripRect.left;
        // The diamond cannot leave the stretch between its two markers.
        const int x = std::clamp(point.x() - stripRect.left, std::min(x1, x2), std::max(x1, x2));
        // Markers on the same pixel would mean a division by zero, so the midpoint becomes 50.
        // With x1 = 50, x2 = 150 and the mouse at 80 the result is 3050 / 100 = 30.
        const int midpoint = x1 == x2 ? 50 : ((x - x1) * 100 + 50) / (x2 - x1);
        stop.midpoint = static_cast<BYTE>(std::clamp(midpoint, 0, 100));
        Redraw();
        NotifyParent();
    } else if (selectedStop >= 0 && selectedStop < stops.GetCount()) {
        // With the strip from h - 31 to h - 20 the band runs from h - 47 to h + 14, so the mouse
        // may go a little below the control before the stop is removed.
        const bool inBand =
            point.y() >= stripRect.top - kDragBandAbove && point.y() <= stripRect.bottom + kDragBandBelow;
        // With only two stops left, dragging off the bar just moves the stop, which keeps the
        // minimum of two.
        if (stops.GetCount() < 3 || inBand) {
            const int position = stripWidth > 0 ? ((point.x() - stripRect.left) * 100 + 50) / stripWidth : 0;
            stops.stops[selectedStop].position = static_cast<BYTE>(std::clamp(position, 0, 100));
            // The dragged stop may pass a neighbour; the selection moves with it, so the next
            // mouse move still changes the same stop.
            SortKeepingSelection();
            Redraw();
            NotifyParent();
        } else {
            stops.RemoveAt(selectedStop);
            ClearSelection();
            // Also redraws and notifies, so the removal needs no calls of its own.
            EndDrag();
        }
    }
}

void C_GradientBarCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging)
        EndDrag();
}

void C_GradientBarCtrl::keyPressEvent(QKeyEvent* event) {
    const int count = stops.GetCount();
    switch (event->key()) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            // Refused below three stops, so two remain, and during a drag, which relies on the
            // selected index. A refused key goes on to QWidget.
            if (dragging || selectedStop < 0 || selectedStop >= count || count < 3)
                break;
            stops.RemoveAt(selectedStop);
            ClearSelection();
            Redraw();
            NotifyParent();
            return;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            if (dragging)
                break;
            const int step = event->key() == Qt::Key_Left ? -1 : 1;
            if (selectedStop >= 0 && selectedStop < count) {
                BYTE& position = stops.stops[selectedStop].position;
                // The sum is an int, so a step left from 0 gives -1 and is clamped to 0 instead of
                // wrapping to 255 as a BYTE.
                position = static_cast<BYTE>(std::clamp(position + step, 0, 100));
                SortKeepingSelection();
            } else if (selectedMidpoint >= 0 && selectedMidpoint + 1 < count) {
                BYTE& midpoint = stops.stops[selectedMidpoint].midpoint;
                midpoint = static_cast<BYTE>(std::clamp(midpoint + step, 0, 100));
            } else {
                break;
            }
            Redraw();
            NotifyParent();
            return;
        }
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}
