/*
 * Draws a small model of a page, with heading, text and thumbnail or picture areas, and lets the
 * user click its parts. ComputeAreas derives the rectangles from the control's size, and both
 * painting and hit testing call it, so what is drawn and what is clicked agree. The cursor shows
 * the zone under the mouse, and a click is posted to the parent with the zone's id.
 */
#include "jobs/ui/PageLayoutCtrl.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "common/CompatibleBitmap.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"
#include "resources/ids/JobIds.h"

namespace {

// A system colour: the application palette's role.
COLORREF SystemColour(QPalette::ColorRole role) {
    const QColor colour = QGuiApplication::palette().color(role);
    return RGB(colour.red(), colour.green(), colour.blue());
}

// Left and top edges inside, right and bottom outside.
bool Inside(const RECT& r, int x, int y) {
    // With half-open edges, rectangles that touch share no pixel: a right edge of 304 takes x =
    // 303 but not 304.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

C_PageLayoutCtrl::C_PageLayoutCtrl(QWidget* parent)
    : QWidget(parent),
      m_pBackgroundCursor(LoadCursorResource(IDC_PAGE_BACKGROUND)),
      m_pThumbnailCursor(LoadCursorResource(IDC_PAGE_THUMBNAIL)),
      m_pPictureCursor(LoadCursorResource(IDC_PAGE_PICTURE)),
      m_pHeadingCursor(LoadCursorResource(IDC_PAGE_HEADING)),
      m_pTextCursor(LoadCursorResource(IDC_PAGE_TEXT)),
      m_pTableCursor(LoadCursorResource(IDC_PAGE_TABLE)) {
    setCursor(Qt::ArrowCursor);
    // Moves without a button pick the cursor; the whole control is painted, nothing erased first.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

C_PageLayoutCtrl::~C_PageLayoutCtrl() {
    unsetCursor();
}

bool C_PageLayoutCtrl::SubclassDlgItem(int id, QWidget* form) {
    return ReplaceDlgItem(form, id, this);
}

// Kind 1 shows six thumbnail cells, any other value a single picture. Setting the same kind again
// causes no repaint.
void C_PageLayoutCtrl::SetPageKind(int kind) {
    if (kind == m_nPageKind)
        return;
    m_nPageKind = kind;
    update();  // the cells or the picture
}

// For 320 by 400: mx 16, my 20, cx 20, cy 25, t 160 and band 80. The heading's table spans y 20 to
// 100, the text 120 to 200 and the table 220 to 380, which leaves 20 between them and at both
// ends.
C_PageLayoutCtrl::Areas C_PageLayoutCtrl::ComputeAreas(int width, int height) {
    const int mx = width / 20, my = height / 20, cx = width / 16, cy = height / 16;
    const int t = (height - 4 * my) / 2;
    const int band = t / 2;
    Areas a{};
    a.headingTable = {mx, my, width - mx, my + band};
    a.heading = {mx + cx, my + cy, width - mx - cx, my + band - cy};
    a.text = {mx, 2 * my + band, width - mx, 2 * my + 2 * band};
    a.table = {3 * mx, 3 * my + 2 * band, width - 3 * mx, 3 * my + 2 * band + t};
    // Three columns need four gaps and two rows need three. In the same example the table is 224
    // by 160, so a cell is (224 - 80) / 3 = 48 wide and (160 - 75) / 2 = 42 high; integer division
    // may leave a pixel over.
    const int cw = (a.table.right - a.table.left - 4 * cx) / 3;
    const int ch = (a.table.bottom - a.table.top - 3 * cy) / 2;
    for (int k = 0; k < 3; ++k) {
        for (int r = 0; r < 2; ++r) {
            const int left = a.table.left + (k + 1) * cx + k * cw;
            const int top = a.table.top + (r + 1) * cy + r * ch;
            // Stored column by column: index 3 is the second column's lower cell.
            a.cells[static_cast<size_t>(k * 2 + r)] = {left, top, left + cw, top + ch};
        }
    }
    a.picture = {a.table.left + cx, a.table.top + cy, a.table.right - cx, a.table.bottom - cy};
    return a;
}

// Returns the id of the zone at a point. headingTable may be null; otherwise it tells whether the
// point is on the heading's table, which shares its id with the lower table.
UINT C_PageLayoutCtrl::HitTest(int x, int y, bool* headingTable) const {
    const Areas a = ComputeAreas(width(), height());
    bool mark = false;
    UINT id;
    if (Inside(a.headingTable, x, y)) {
        mark = !Inside(a.heading, x, y);
        id = mark ? IDC_PAGE_TABLE : IDC_PAGE_HEADING;
    } else if (Inside(a.text, x, y)) {
        id = IDC_PAGE_TEXT;
    } else if (!Inside(a.table, x, y)) {
        id = IDC_PAGE_BACKGROUND;
    } else if (m_nPageKind == 1) {
        // The gaps between the cells count as the table, so that is the answer unless a cell
        // contains the point.
        id = IDC_PAGE_TABLE;
        for (const RECT& cell : a.cells)
            if (Inside(cell, x, y))
                id = IDC_PAGE_THUMBNAIL;
    } else {
        id = Inside(a.picture, x, y) ? IDC_PAGE_PICTURE : IDC_PAGE_TABLE;
    }
    if (headingTable)
        *headingTable = mark;
    return id;
}

// Splits the shared table id that HitTest returns, so the parent can tell the heading's table from
// the lower one.
int C_PageLayoutCtrl::ZoneAt(int x, int y) const {
    bool headingTable = false;
    const UINT id = HitTest(x, y, &headingTable);
    if (id == IDC_PAGE_TABLE && headingTable)
        return IDC_PAGE_HEADING_TABLE;
    return static_cast<int>(id);
}

const QCursor* C_PageLayoutCtrl::CursorOf(UINT id) const {
    switch (id) {
        case IDC_PAGE_BACKGROUND:
            return m_pBackgroundCursor.get();
        case IDC_PAGE_THUMBNAIL:
            return m_pThumbnailCursor.get();
        case IDC_PAGE_PICTURE:
            return m_pPictureCursor.get();
        case IDC_PAGE_HEADING:
            return m_pHeadingCursor.get();
        case IDC_PAGE_TEXT:
            return m_pTextCursor.get();
        // Both tables end up here and share one cursor.
        default:
            return m_pTableCursor.get();
    }
}

void C_PageLayoutCtrl::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint p = event->position().toPoint();
    // A cursor that could not be loaded is null, and the previous one then stays.
    if (const QCursor* cursor = CursorOf(HitTest(p.x(), p.y(), nullptr)))
        setCursor(*cursor);
}

void C_PageLayoutCtrl::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const WPARAM id = static_cast<WPARAM>(GetDlgCtrlID(this));
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        // Posted rather than sent, so the parent's handler runs after this mouse event is
        // finished.
        PostMessage(parentWidget(), UM_PAGE_ZONE_CLICK, id, static_cast<LPARAM>(ZoneAt(p.x(), p.y())));
    } else if (event->button() == Qt::RightButton) {
        // A right click carries the control's own id in place of a zone, as it concerns the whole
        // control.
        PostMessage(parentWidget(), UM_PAGE_ZONE_CLICK, id, static_cast<LPARAM>(id));
    }
}

// Paints from back to front: the page, the tables on it, then the darker areas inside them.
// Another order would cover the inner areas.
void C_PageLayoutCtrl::Paint(CDC* dc, const RECT& client) {
    const Areas a = ComputeAreas(client.right, client.bottom);
    CBrush highlight, face, shadow;
    highlight.CreateSolidBrush(SystemColour(QPalette::Light));  // button highlight
    face.CreateSolidBrush(SystemColour(QPalette::Button));
    shadow.CreateSolidBrush(SystemColour(QPalette::Dark));
    CPen* oldPen = dc->SelectObject(GetStockPen(BLACK_PEN));
    CBrush* oldBrush = dc->SelectObject(&highlight);
    dc->Rectangle(client.left, client.top, client.right, client.bottom);
    dc->FillRect(a.headingTable, &face);
    dc->FillRect(a.text, &face);
    dc->FillRect(a.table, &face);
    dc->FillRect(a.heading, &shadow);
    if (m_nPageKind == 1) {
        for (const RECT& cell : a.cells)
            dc->FillRect(cell, &shadow);
    } else {
        dc->FillRect(a.picture, &shadow);
    }
    // The old pen and brush go back before the local brushes are destroyed, so the device context
    // does not keep a brush that is gone.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

void C_PageLayoutCtrl::paintEvent(QPaintEvent*) {
    if (width() < 1 || height() < 1)
        return;
    std::unique_ptr<CDC> screen = CDC::GetScreenDC();
    std::unique_ptr<CDC> memory = screen ? CDC::CreateCompatibleDC(screen.get()) : nullptr;
    const RECT client{0, 0, width(), height()};
    // The bitmap and its size are members, so they can serve later paints as well.
    bool buffered = memory && EnsureCompatibleBitmap(m_pBitmap, m_nBitmapWidth, m_nBitmapHeight, screen.get(),
                                                     0, 0, client.right, client.bottom);
    if (buffered) {
        memory->SelectObject(m_pBitmap.get());
        // A bitmap without a painter cannot be drawn on, so this case takes the direct path below
        // too.
        buffered = memory->GetPainter() != nullptr;
    }
    if (buffered) {
        Paint(memory.get(), client);
        // Taken out of the device context before its image is read, so drawing into the bitmap is
        // over by then.
        memory->SelectObject(nullptr);
        QPainter(this).drawImage(0, 0, m_pBitmap->GetImage());
        return;
    }
    // No bitmap: paint on a surface of the window's own, still whole, so nothing stale shows.
    PaintThroughDC(this, false, [this, client](CDC& dc) { Paint(&dc, client); });
}
