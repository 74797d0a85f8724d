// The Exif palette: its frame, view, row table and the tag tree drawn by us.
#include "browser/ui/ExifPaletteWnd.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>

#include "browser/exif/ExifInfo.h"
#include "browser/exif/ExifTag.h"
#include "common/Fonts.h"
#include "common/Settings.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Window.h"
#include "resources/Cursors.h"
#include "resources/Resource.h"
#include "resources/ids/DocumentIds.h"
#include "resources/ids/ExifPaletteIds.h"
#include "resources/ids/SharedIds.h"

namespace exif_palette {

// Flattens a file's Exif tags into rows, builds a tree of two-column items from them and paints it
// in a floating palette. The frame's SetExifInfo sets the title and passes the record to the view,
// which fills its row table and then the tree. Items point at the table's rows, so after a table
// reset the tree must be refilled or cleared. Painting, hit tests, scrolling and keys work with
// line numbers in m_visible, which is rebuilt when items open or close. InitialUpdate must run
// before a record is set, because the view ignores records until its tree exists.
C_ExifPaletteHost* g_host = nullptr;

// Paths longer than this give no file name for the title.
constexpr std::size_t kMaxTitlePath = 2080;
// The shade of the expander square falls by this per level.
constexpr int kDepthShadeStep = 22;
// The plus/minus box in the square.
constexpr int kExpanderBox = 9;
constexpr int kExpanderInset = 2;

// Text beyond 63 characters is cut off by the buffer size given to snprintf.
std::string FormatInt(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// The file name and extension of a path, for the title.
std::string FileNamePart(const std::string& path) {
    // The empty name makes the frame's SetExifInfo fall back to the plain palette title.
    if (path.size() > kMaxTitlePath)
        return std::string();
    return std::filesystem::path(path).filename().string();
}

}  // namespace exif_palette

// Stores the bare pointer without taking ownership, so the host must pass null here before it goes
// away.
void SetExifPaletteHost(C_ExifPaletteHost* host) {
    exif_palette::g_host = host;
}

C_ExifPaletteHost* GetExifPaletteHost() {
    return exif_palette::g_host;
}

// ---- Rows ----

void C_ExifRowTable::Reset(int columnCount) {
    // Frees rows that a filled C_ExifTree may still point to; the tree must be refilled or cleared
    // before it paints again.
    m_rows.clear();
    m_columnCount = columnCount;
}

// Returns false when memory runs out, leaving the rows added earlier in place.
bool C_ExifRowTable::Add(int depth, const std::string& name, const std::string& value) {
    try {
        auto row = std::make_unique<C_ExifRow>();
        row->columnCount = m_columnCount;
        // At least two columns exist whatever the column count, because the name and value are
        // stored below and DrawItem reads both without a check.
        row->columns.resize(static_cast<std::size_t>(std::max(m_columnCount, 2)));
        row->columns[0] = name;
        row->columns[1] = value;
        row->depth = depth;
        m_rows.push_back(std::move(row));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Counts the rows below the root, leaving out the root's own row. It has to follow the same rules
// as AddTagToTree, since the view compares this count plus one with the number of tree items to
// see whether the tree is up to date.
int ExifCountRows(const C_ExifTag& tag) {
    int count = 0;
    if (!tag.IsRoot()) {
        std::string name;
        std::string value;
        if (tag.GetDisplayText(name, value))
            ++count;
    }
    if (tag.IsIptcTag())
        count += tag.CountIptcRows();
    for (std::size_t i = 0; i < tag.GetChildCount(); ++i)
        count += ExifCountRows(*tag.GetChild(i));
    return count;
}

// A root without children leaves the table empty rather than showing a lone root row. The result
// of AddTagToTree is not passed on, so when memory runs out the table keeps the rows made so far.
void ExifBuildRows(const C_ExifTag& root, C_ExifRowTable& table) {
    table.Reset(2);
    if (root.GetChildCount() > 0)
        C_ExifPaletteView::AddTagToTree(table, root, 0);
}

// Adds the tag's row, then its IPTC records, then its children, so a parent's row comes before the
// rows below it. FillFromRows depends on this order to find parents from depth alone. False means
// a row could not be added and ends the whole walk.
bool C_ExifPaletteView::AddTagToTree(C_ExifRowTable& table, const C_ExifTag& tag, int depth) {
    std::string name;
    std::string value;
    if (tag.IsRoot()) {
        if (!table.Add(depth, kExifRootRowName,
                       exif_palette::FormatInt(kExifRootRowValue, ExifCountRows(tag))))
            return false;
    } else if (tag.GetDisplayText(name, value)) {
        if (!table.Add(depth, name, value))
            return false;
    }
    // The IPTC records come below the tag even when the tag itself shows no row.
    if (tag.IsIptcTag()) {
        for (std::size_t i = 0; i < tag.GetIptcRecordCount(); ++i) {
            if (tag.GetIptcRecord(i)->GetDisplayText(name, value) && !table.Add(depth + 1, name, value))
                return false;
        }
    }
    for (std::size_t i = 0; i < tag.GetChildCount(); ++i) {
        if (!AddTagToTree(table, *tag.GetChild(i), depth + 1))
            return false;
    }
    return true;
}

// ---- The tree ----

C_ExifTree::C_ExifTree(QWidget* parent) : QAbstractScrollArea(parent) {
    // Rows are laid out to the viewport's width, so there is nothing to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves with no button down would not arrive, and the divider cursor and an
    // open tip could not follow the pointer.
    viewport()->setMouseTracking(true);
    // Every pixel of the rows is ours.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_dividerCursor = LoadCursorResource(IDC_BRUSH_ROTATE);
}

C_ExifTree::~C_ExifTree() = default;

// Items, visible lines and the selection go together, because the last two are indexes into
// m_items.
void C_ExifTree::DeleteAllItems() {
    m_items.clear();
    m_visible.clear();
    m_selected = -1;
    UpdateScrollBar();
    viewport()->update();
}

// Finds each item's parent from the row depths. Depths 0, 1, 2, 1 give parents -1, 0, 1, 0: the
// second and third rows each open a level below the item before them, and the fourth drops back
// one level. The table must outlive the items, which keep pointers to its rows.
void C_ExifTree::FillFromRows(const C_ExifRowTable& table) {
    DeleteAllItems();
    // The parent of the next item at each level; the item inserted last.
    std::vector<int> parents{-1};
    int last = -1;
    int level = 0;
    for (std::size_t i = 0; i < table.GetCount(); ++i) {
        const C_ExifRow& row = table.GetRow(i);
        if (row.depth > level && last >= 0) {
            // A deeper row starts the next level below the item inserted last.
            parents.push_back(last);
            ++level;
        }
        // The test on level keeps the -1 at the bottom of parents, so back() below has a value
        // even for a row at depth 0.
        while (row.depth < level && level > 0) {
            parents.pop_back();
            --level;
        }
        Item item;
        item.row = &row;
        item.parent = parents.back();
        const int index = static_cast<int>(m_items.size());
        m_items.push_back(std::move(item));
        if (m_items[index].parent >= 0)
            m_items[static_cast<std::size_t>(m_items[index].parent)].children.push_back(index);
        last = index;
    }
    if (!m_items.empty()) {
        // The first item starts open, as do those of its children that have children; deeper items
        // start closed.
        m_items[0].expanded = true;
        for (int child : m_items[0].children) {
            if (!m_items[static_cast<std::size_t>(child)].children.empty())
                m_items[static_cast<std::size_t>(child)].expanded = true;
        }
    }
    RebuildVisible();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

const C_ExifRow* C_ExifTree::GetItemRow(int item) const {
    return item >= 0 && item < GetCount() ? m_items[static_cast<std::size_t>(item)].row : nullptr;
}

int C_ExifTree::GetParentItem(int item) const {
    return item >= 0 && item < GetCount() ? m_items[static_cast<std::size_t>(item)].parent : -1;
}

bool C_ExifTree::HasChildren(int item) const {
    return item >= 0 && item < GetCount() && !m_items[static_cast<std::size_t>(item)].children.empty();
}

bool C_ExifTree::IsExpanded(int item) const {
    return item >= 0 && item < GetCount() && m_items[static_cast<std::size_t>(item)].expanded;
}

// HasChildren also checks the range, so a leaf or an index of -1 is turned away before m_items is
// read.
void C_ExifTree::Expand(int item, bool open) {
    if (!HasChildren(item) || m_items[static_cast<std::size_t>(item)].expanded == open)
        return;
    m_items[static_cast<std::size_t>(item)].expanded = open;
    // A hidden selection moves up to the item that closed over it.
    if (!open) {
        // Climbs from the selection's parent to the top. If the closing item is met on the way,
        // the selection was inside it and would no longer be on a visible line. With no selection
        // the parent is -1 and the loop does not run.
        for (int at = GetParentItem(m_selected); at >= 0; at = GetParentItem(at)) {
            if (at == item) {
                m_selected = item;
                break;
            }
        }
    }
    RebuildVisible();
    viewport()->update();
}

void C_ExifTree::Toggle(int item) {
    Expand(item, !IsExpanded(item));
}

void C_ExifTree::SelectItem(int item) {
    if (item < -1 || item >= GetCount() || item == m_selected)
        return;
    m_selected = item;
    const auto at = std::find(m_visible.begin(), m_visible.end(), item);
    if (at != m_visible.end()) {
        const int line = static_cast<int>(at - m_visible.begin());
        QScrollBar* bar = verticalScrollBar();
        if (line < bar->value())
            bar->setValue(line);
        else if (line >= bar->value() + bar->pageStep())
            bar->setValue(line - bar->pageStep() + 1);
    }
    viewport()->update();
}

// Lists the items on show from top to bottom. If item 0 is open with children 1 and 3, and item 1
// is closed over item 2, the result is 0, 1, 3. It must run after each change of an expanded flag,
// or lines and items no longer match.
void C_ExifTree::RebuildVisible() {
    m_visible.clear();
    // Walk the items in order, skipping the subtrees of closed items.
    std::vector<int> stack;
    // Pushed last to first, as the children are below, so that the stack gives them back in
    // display order.
    for (int i = GetCount() - 1; i >= 0; --i) {
        if (m_items[static_cast<std::size_t>(i)].parent < 0)
            stack.push_back(i);
    }
    while (!stack.empty()) {
        const int item = stack.back();
        stack.pop_back();
        m_visible.push_back(item);
        const Item& it = m_items[static_cast<std::size_t>(item)];
        if (it.expanded) {
            for (auto child = it.children.rbegin(); child != it.children.rend(); ++child)
                stack.push_back(*child);
        }
    }
    UpdateScrollBar();
}

int C_ExifTree::GetRowHeight() const {
    return std::max(fontMetrics().height() + 2, 16);
}

// The bar counts lines, not pixels, and its value is the first line shown. With 30 visible lines
// and a page of 12 it runs from 0 to 18, which puts the last line at the bottom. The page is at
// least 1 even when the viewport is lower than one row.
void C_ExifTree::UpdateScrollBar() {
    const int page = std::max(1, viewport()->height() / GetRowHeight());
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(page);
    bar->setSingleStep(1);
    bar->setRange(0, std::max(0, static_cast<int>(m_visible.size()) - page));
}

int C_ExifTree::HitTest(QPoint point) const {
    // Integer division rounds towards zero, so a point just above the viewport would otherwise hit
    // the top line.
    if (point.y() < 0)
        return -1;
    const std::size_t line =
        static_cast<std::size_t>(point.y() / GetRowHeight() + verticalScrollBar()->value());
    return line < m_visible.size() ? m_visible[line] : -1;
}

// An item inside a closed one gives an empty rectangle; one scrolled off gives a rectangle outside
// the viewport, with a negative top if it is above.
QRect C_ExifTree::GetItemRect(int item) const {
    const auto at = std::find(m_visible.begin(), m_visible.end(), item);
    if (at == m_visible.end())
        return QRect();
    const int line = static_cast<int>(at - m_visible.begin()) - verticalScrollBar()->value();
    const int height = GetRowHeight();
    return QRect(0, line * height, viewport()->width(), height);
}

// The three rectangles are shared scratch members that hold the last row computed, so each user
// calls this for its own row first. QRect's right() is the last pixel inside: a row 16 high at x =
// 0 has its square end at 15, and the name starts at 16 plus the gap.
void C_ExifTree::ComputeItemRects(const QRect& row) {
    m_square = QRect(row.left(), row.top(), row.height(), row.height());
    m_nameRect = QRect(QPoint(m_square.right() + 1 + kTextGap, row.top()),
                       QPoint(m_divider - kTextGap - 1, row.bottom()));
    m_valueRect = QRect(QPoint(m_divider + kTextGap, row.top()), row.bottomRight());
}

void C_ExifTree::CenterDivider() {
    m_divider = viewport()->width() / 2;
    viewport()->update();
}

// Keeps room for the square on the left and a margin on the right. The right limit is applied
// last, so it wins when the viewport is too narrow for both.
void C_ExifTree::SetDividerLimited(int x) {
    ComputeItemRects(QRect(0, 0, viewport()->width(), GetRowHeight()));
    x = std::max(x, m_square.right() + 1 + kDividerMargin);
    x = std::min(x, viewport()->width() - kDividerMargin);
    m_divider = x;
    viewport()->update();
}

bool C_ExifTree::NearDivider(int x) const {
    return std::abs(x - m_divider) <= kDividerHitWidth;
}

// During a drag the divider cursor stays even when the pointer runs past the limits and is no
// longer near the divider.
void C_ExifTree::UpdateCursor(int x) {
    if ((m_bDragging || NearDivider(x)) && m_dividerCursor)
        viewport()->setCursor(*m_dividerCursor);
    else
        viewport()->unsetCursor();
}

void C_ExifTree::EndDrag(int x) {
    SetDividerLimited(x);
    m_bDragging = false;
}

// Makes the one-row picture that paintEvent draws through, and keeps it between paints. It is
// replaced when the viewport gets wider or the row height changes; a narrower viewport just uses
// its left part. On false the caller draws straight to the screen.
bool C_ExifTree::PrepareItemBitmap() {
    const int width = viewport()->width();
    const int height = GetRowHeight();
    if (m_itemBitmap.isNull() || width > m_bitmapWidth || height != m_bitmapRowHeight) {
        m_itemBitmap = QImage(std::max(width, 1), height, QImage::Format_RGB32);
        if (m_itemBitmap.isNull())
            return false;
        m_bitmapWidth = std::max(width, 1);
        m_bitmapRowHeight = height;
    }
    return true;
}

// Draws in the coordinates of the row it is given, so the same code serves the one-row picture,
// where the top is 0, and the screen. The order matters: the background comes first, and the
// divider and bottom line come last, over the texts.
void C_ExifTree::DrawItem(QPainter& painter, int item, const QRect& row) {
    const Item& it = m_items[static_cast<std::size_t>(item)];
    const QPalette& colors = palette();
    ComputeItemRects(row);
    painter.setFont(font());
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.fillRect(row, colors.color(QPalette::Base));
    if (item == m_selected)
        painter.fillRect(m_nameRect.adjusted(-kTextGap, 0, kTextGap, 0), colors.color(QPalette::Highlight));
    const int depth = it.row ? it.row->depth : 0;
    // Depth 3 gives 255 - 66 = 189. From depth 12 the difference is negative, and the mask wraps
    // it back into the 0 to 255 that QColor accepts: -9 becomes 247.
    const int shade = (255 - exif_palette::kDepthShadeStep * depth) & 0xFF;
    painter.fillRect(m_square, QColor(shade, shade, shade));
    const QColor text = colors.color(QPalette::Text);
    if (!it.children.empty()) {
        const int left = m_square.left() + (m_square.width() - exif_palette::kExpanderBox) / 2;
        const int top = m_square.top() + (m_square.height() - exif_palette::kExpanderBox) / 2;
        const QRect box(left, top, exif_palette::kExpanderBox, exif_palette::kExpanderBox);
        painter.setPen(QPen(text, 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is
        // shrunk by one to keep the outline within the box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        const int midX = box.left() + exif_palette::kExpanderBox / 2;
        const int midY = box.top() + exif_palette::kExpanderBox / 2;
        painter.drawLine(box.left() + exif_palette::kExpanderInset, midY,
                         box.right() - exif_palette::kExpanderInset, midY);
        // The upright stroke turns the minus into a plus, so a closed item shows plus and an open
        // one minus.
        if (!it.expanded)
            painter.drawLine(midX, box.top() + exif_palette::kExpanderInset, midX,
                             box.bottom() - exif_palette::kExpanderInset);
    }
    if (it.row) {
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        // The highlight covers the name column alone, so the value keeps the normal text colour.
        painter.setPen(item == m_selected ? colors.color(QPalette::HighlightedText) : text);
        painter.drawText(m_nameRect, flags, QString::fromStdString(it.row->columns[0]));
        painter.setPen(text);
        painter.drawText(m_valueRect, flags, QString::fromStdString(it.row->columns[1]));
    }
    painter.setPen(QPen(colors.color(QPalette::Button), 1));
    painter.drawLine(m_divider, row.top(), m_divider, row.bottom());
    painter.drawLine(m_square.right() + 1, row.bottom() - 1, row.right(), row.bottom() - 1);
}

void C_ExifTree::paintEvent(QPaintEvent*) {
    QPainter screen(viewport());
    const int height = GetRowHeight();
    const int width = viewport()->width();
    const int first = verticalScrollBar()->value();
    int y = 0;
    for (std::size_t line = static_cast<std::size_t>(first);
         line < m_visible.size() && y < viewport()->height(); ++line, y += height) {
        const QRect row(0, y, width, height);
        // One row at a time through the picture, so a row never shows half drawn.
        if (PrepareItemBitmap()) {
            {
                // The inner block ends this painter before the picture is copied to the screen.
                QPainter picture(&m_itemBitmap);
                DrawItem(picture, m_visible[line], QRect(0, 0, width, height));
            }
            screen.drawImage(QPoint(0, y), m_itemBitmap, QRect(0, 0, width, height));
        } else {
            DrawItem(screen, m_visible[line], row);
        }
    }
    // Qt does not erase the viewport for an opaque widget, so the space below the last row has to
    // be filled here.
    if (y < viewport()->height())
        screen.fillRect(QRect(0, y, width, viewport()->height() - y), palette().color(QPalette::Base));
}

void C_ExifTree::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The page size depends on the height. The divider keeps its place, since a resize does not
    // move it.
    UpdateScrollBar();
}

void C_ExifTree::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The divider is tested before the rows, so a press near it starts a drag and neither selects
    // nor toggles the item there.
    if (event->button() == Qt::LeftButton && NearDivider(at.x())) {
        // The press holds the pointer for the viewport until the release.
        m_bDragging = true;
        UpdateCursor(at.x());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const int item = HitTest(at);
        if (item >= 0) {
            // HitTest looks at the height alone; the square's rectangle is needed to tell a toggle
            // from a selection.
            ComputeItemRects(GetItemRect(item));
            if (m_square.contains(at))
                Toggle(item);
            else
                SelectItem(item);
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void C_ExifTree::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (m_bDragging) {
        // The button came up where we did not see it: the drag ends here.
        if (!(event->buttons() & Qt::LeftButton))
            EndDrag(at.x());
        else
            SetDividerLimited(at.x());
    }
    // Comes after the drag handling, so a drag that has just ended no longer holds the divider
    // cursor.
    UpdateCursor(at.x());
    RefreshToolTip(at);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void C_ExifTree::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bDragging && event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        EndDrag(at.x());
        UpdateCursor(at.x());
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// Qt sends this in place of the second press, so quick clicks on a square still toggle once each.
// On a leaf it closes the parent, and Expand then moves the selection, set by the first press, up
// to that parent.
void C_ExifTree::mouseDoubleClickEvent(QMouseEvent* event) {
    const int item = HitTest(event->position().toPoint());
    if (item >= 0) {
        if (HasChildren(item))
            Toggle(item);
        else if (HasChildren(GetParentItem(item)))
            Toggle(GetParentItem(item));
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void C_ExifTree::wheelEvent(QWheelEvent* event) {
    // Scrolls first, so that the tip is looked up for the row now under the pointer.
    QAbstractScrollArea::wheelEvent(event);
    RefreshToolTip(event->position().toPoint());
}

void C_ExifTree::keyPressEvent(QKeyEvent* event) {
    const auto at = std::find(m_visible.begin(), m_visible.end(), m_selected);
    const int line = at == m_visible.end() ? -1 : static_cast<int>(at - m_visible.begin());
    const int last = static_cast<int>(m_visible.size()) - 1;
    switch (event->key()) {
        case Qt::Key_Up:
            if (line > 0)
                SelectItem(m_visible[static_cast<std::size_t>(line - 1)]);
            break;
        case Qt::Key_Down:
            if (line < last)
                SelectItem(m_visible[static_cast<std::size_t>(line + 1)]);
            break;
        // The first press closes an open item; on a closed item or a leaf it moves to the parent
        // instead.
        case Qt::Key_Left:
            if (IsExpanded(m_selected))
                Expand(m_selected, false);
            else if (GetParentItem(m_selected) >= 0)
                SelectItem(GetParentItem(m_selected));
            break;
        case Qt::Key_Right:
            Expand(m_selected, true);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    event->accept();
}

// Gives the item's value, cut to kMaxTipLength, or an empty text when no row is under the point,
// which callers take as no tip.
std::string C_ExifTree::GetToolTipText(QPoint point) const {
    const C_ExifRow* row = GetItemRow(HitTest(point));
    if (!row || row->columns.size() < 2)
        return std::string();
    return row->columns[1].substr(0, kMaxTipLength);
}

void C_ExifTree::RefreshToolTip(QPoint point) {
    // A tip already up follows the item under the pointer.
    if (!QToolTip::isVisible())
        return;
    const std::string text = GetToolTipText(point);
    if (text.empty()) {
        QToolTip::hideText();
        return;
    }
    const int item = HitTest(point);
    ComputeItemRects(GetItemRect(item));
    QToolTip::showText(viewport()->mapToGlobal(m_valueRect.topLeft()), QString::fromStdString(text),
                       viewport(), m_valueRect);
}

bool C_ExifTree::viewportEvent(QEvent* event) {
    // Qt asks for a tip once the pointer has rested; this is where a tip first appears, while
    // RefreshToolTip just updates one already up.
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        const std::string text = GetToolTipText(at);
        if (text.empty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            ComputeItemRects(GetItemRect(HitTest(at)));
            // Over the value, where the text it completes stands.
            QToolTip::showText(viewport()->mapToGlobal(m_valueRect.topLeft()), QString::fromStdString(text),
                               viewport(), m_valueRect);
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- The view ----

C_ExifPaletteView::C_ExifPaletteView(QWidget* parent) : CView(parent) {
    // The tree covers the view: nothing to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

C_ExifPaletteView::~C_ExifPaletteView() = default;

// May run again: the tree is made once and belongs to this widget as its Qt parent. m_bTreeCreated
// then lets SetExifInfo through. If the small font cannot be made, the tree keeps the font it has.
void C_ExifPaletteView::OnInitialUpdate() {
    if (!m_pTree) {
        m_pTree = new C_ExifTree(this);
        SetDlgCtrlID(m_pTree, IDC_EXIF_TREE);
        m_pTree->setGeometry(0, 0, 10, 10);
        m_pTree->show();
    }
    m_bTreeCreated = true;
    if (!m_font.IsValid())
        CreateSmallFont(m_font);
    if (m_font.IsValid())
        m_pTree->setFont(m_font.GetFont());
    LayoutTree();
}

void C_ExifPaletteView::LayoutTree() {
    if (!m_pTree)
        return;
    // Has to come before CenterDivider, which halves the viewport's current width.
    m_pTree->setGeometry(rect());
    // A hidden palette has no laid-out size yet: the first layout that counts
    // is the first one on screen.
    if (m_bFirstLayout && isVisible()) {
        m_pTree->CenterDivider();
        m_bFirstLayout = false;
    }
}

void C_ExifPaletteView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    LayoutTree();
}

void C_ExifPaletteView::showEvent(QShowEvent* event) {
    CView::showEvent(event);
    // A resize while hidden does not centre the divider, so the layout is tried again now that the
    // view is visible.
    LayoutTree();
}

// Rebuilds the tree unless the same record comes with the same path and row count. The count
// leaves out the root's row, hence the added one: 12 rows below the root match 13 items.
void C_ExifPaletteView::SetExifInfo(C_ExifInfo* info) {
    if (!m_bTreeCreated)
        return;
    if (info == m_pInfo) {
        if (!info)
            return;
        // The preview pane hands the same record for every file: its path
        // tells another file with as many rows from the one shown.
        if (info->GetPath() == m_shownPath && m_pTree->GetCount() == ExifCountRows(info->GetRoot()) + 1)
            return;
    }
    if (info) {
        // This frees the rows the current items point to, so the refill must follow at once.
        ExifBuildRows(info->GetRoot(), m_rows);
        m_pTree->FillFromRows(m_rows);
        m_shownPath = info->GetPath();
    } else {
        // The items go before the rows they point to.
        m_pTree->DeleteAllItems();
        m_rows.Reset(2);
        m_shownPath.clear();
    }
    m_pInfo = info;
}

// ---- The frame ----

C_ExifPaletteWnd::C_ExifPaletteWnd(QWidget* mainWindow) : C_MiniFloatWnd(mainWindow) {
    setWindowTitle(QString::fromUtf8(kExifPaletteTitle));
    setGeometry(0, 0, 260, 300);
    m_pToolBar = new CToolBar(this);
    m_pStatus = new CStatusBar(this);
    AddPaletteBars(m_pToolBar, IDR_EXIF_PALETTE, m_pStatus);

    m_pView = new C_ExifPaletteView(this);
    setCentralWidget(m_pView);
    m_pView->SetStatusBar(m_pStatus);
    SetActiveView(m_pView);
    RegisterCommands();
    // The setting holds the opposite of auto-collapse: a missing value reads as 0, which turns
    // auto-collapse on. The destructor writes it back inverted in the same way.
    SetAutoCollapse(ReadSettingIntNamed(IDS_SEC_WINDOWS, kKeyExifPaletteKeepVisible, 0) == 0);
}

C_ExifPaletteWnd::~C_ExifPaletteWnd() {
    WriteSettingIntNamed(IDS_SEC_WINDOWS, kKeyExifPaletteKeepVisible, GetAutoCollapse() ? 0 : 1);
    // The host may already have been removed, so it is asked for afresh and tested.
    if (C_ExifPaletteHost* host = GetExifPaletteHost())
        host->ForgetExifPalette();
}

void C_ExifPaletteWnd::RegisterCommands() {
    // Keep Visible (757) is the floating frame's own command.
    OnCommandId(ID_PALETTE_MENU, [this] { OnMenuButton(); });
    OnUpdateCommandUI(ID_PALETTE_MENU, [](CCmdUI* ui) { ui->Enable(TRUE); });
}

// Must come before the first SetExifInfo: until the view has its tree it drops the record, though
// the title would still change.
void C_ExifPaletteWnd::InitialUpdate() {
    RememberWindowRect();
    m_pView->OnInitialUpdate();
}

void C_ExifPaletteWnd::SetExifInfo(C_ExifInfo* info) {
    const std::string name = info ? exif_palette::FileNamePart(info->GetPath()) : std::string();
    if (name.empty()) {
        setWindowTitle(QString::fromUtf8(kExifPaletteTitle));
    } else {
        // The format's size includes its closing null, so with the name's length added the whole
        // title fits.
        std::vector<char> title(sizeof(kExifPaletteTitleFile) + name.size());
        std::snprintf(title.data(), title.size(), kExifPaletteTitleFile, name.c_str());
        setWindowTitle(QString::fromUtf8(title.data()));
    }
    m_pView->SetExifInfo(info);
}

void C_ExifPaletteWnd::OnMenuButton() {
    TrackPaletteMenu(m_pToolBar, ID_PALETTE_MENU, IDR_UNDO_HISTORY, m_pMenu);
}

// Hides the palette without destroying it, so the rows, the open items and the divider are still
// there when it is shown again.
void C_ExifPaletteWnd::OnClose() {
    if (C_ExifPaletteHost* host = GetExifPaletteHost())
        host->HideExifPalettePref();
    hide();
}

void C_ExifPaletteWnd::closeEvent(QCloseEvent* event) {
    auto* owner = dynamic_cast<CFrameWnd*>(parentWidget());
    // While the main frame is being destroyed the close is accepted directly, without the base
    // class's handling.
    if (owner && owner->IsDestroying()) {
        event->accept();
        return;
    }
    C_MiniFloatWnd::closeEvent(event);
}

void C_ExifPaletteWnd::OnTimer(std::uintptr_t id) {
    // The toolbar state is refreshed on the frame's own timer and just while the palette is on
    // screen; the base class still gets each timer event.
    if (id == kMiniFloatTimerId && isVisible())
        OnUpdateFrameUI();
    C_MiniFloatWnd::OnTimer(id);
}
