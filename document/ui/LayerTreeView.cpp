// C_LayerTreeView: the Layer Palette's layer list.
#include "document/ui/LayerTreeView.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cstdio>

#include "common/Numbers.h"
#include "common/ui/DrawingHelpers.h"
#include "common/ui/LayerDragData.h"
#include "document/LayeredImage.h"
#include "document/ui/LayerPalette.h"
#include "document/ui/LayerPaletteHost.h"
#include "platform/ClipboardFormats.h"
#include "platform/gdi/FrameControl.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/PaintDC.h"
#include "resources/Bitmaps.h"
#include "resources/Menus.h"
#include "resources/StringTable.h"
#include "resources/ids/DocumentIds.h"

namespace {

constexpr UINT kBitmapIds[5] = {IDB_LAYER_MASK, IDB_LAYER_VISIBLE, IDB_LAYER_CURVES, IDB_LAYER_NORMAL,
                                IDB_LAYER_ADJUSTMENT};
// Indices into kBitmapIds and m_bitmaps; the two lists must keep the same order.
enum { kBmpMask, kBmpEye, kBmpCurves, kBmpNormal, kBmpAdjustment };
constexpr int kThumbSize = 112;
constexpr int kSmallCell = 22;
constexpr int kNameMin = 40;

// One runner shared by all lists of the program. While it is empty, BeginDrag runs the drag
// through QDrag::exec.
C_LayerTreeView::DragRunner& Runner() {
    static C_LayerTreeView::DragRunner runner;
    return runner;
}

// Measured once for the program.
int g_blendNameWidth = -1;
int g_digitsWidth = -1;

// The last two arguments are margins, not coordinates. Margins wider than the rectangle turn it
// inside out, which ToQRect reduces to size 0 and Contains answers with false.
RECT Inset(const RECT& r, int left, int top, int right, int bottom) {
    return RECT{r.left + left, r.top + top, r.right - right, r.bottom - bottom};
}

QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top));
}

// Right and bottom are exclusive, so two cells that share an edge never both claim a point.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

QString Text(UINT id) {
    return QString::fromStdString(LoadStr(id));
}

// A small push button with a triangle pointing up or down.
void DrawArrowButton(QPainter& painter, CDC& dc, const RECT& rect, bool up, const QColor& ink) {
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    DrawFrameControl(&dc, rect, DFC_BUTTON, DFCS_BUTTONPUSH);
    const QRect r = ToQRect(rect);
    // Half the base is a quarter of the shorter side, at least 1. A 16 by 18 button gives 4: the
    // base runs from 4 left to 4 right of the centre, and the tip lies 5 rows from the base.
    const int half = std::max(1, std::min(r.width(), r.height()) / 4);
    const QPoint c = r.center();
    QPolygon triangle;
    if (up)
        triangle << QPoint(c.x() - half, c.y() + half / 2) << QPoint(c.x() + half, c.y() + half / 2)
                 << QPoint(c.x(), c.y() - half / 2 - 1);
    else
        triangle << QPoint(c.x() - half, c.y() - half / 2) << QPoint(c.x() + half, c.y() - half / 2)
                 << QPoint(c.x(), c.y() + half / 2 + 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(triangle);
}

// A 24-bit bottom-up C_Image as a Qt image.
QImage ToQImage(const C_Image& image) {
    // An image in another format gives a null QImage, which draws nothing.
    if (!image.IsValid() || !image.Is24Bit())
        return {};
    int w = 0, h = 0;
    image.GetSize(w, h);
    QImage out(w, h, QImage::Format_RGB32);
    const int stride = image.GetRowBytes();
    const BYTE* bits = image.GetBits();
    for (int y = 0; y < h; ++y) {
        // The last stored row is the top of the picture, so y = 0 reads row h - 1. Pixels are
        // stored blue, green, red, which is why byte 2 goes to qRgb first.
        const BYTE* row = bits + static_cast<size_t>(h - 1 - y) * stride;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    }
    return out;
}

}  // namespace

C_LayerTreeView::C_LayerTreeView(QWidget* parent) : CView(parent) {
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // client area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < 5; ++i)
        m_bitmaps[i] = LoadSysColorBitmap(kBitmapIds[i]);
    // A tree item is as high as its text line; the list adds 4.
    m_nRowHeight = QFontMetrics(font()).height() + 2 + 4;
    m_pScroll = new QScrollBar(Qt::Vertical, this);
    m_pScroll->hide();
    // The scroll bar drives m_nTop: the wheel, the bar itself and UpdateScrollBar's setValue all
    // end here when the value changes.
    connect(m_pScroll, &QScrollBar::valueChanged, this, [this](int value) {
        m_nTop = value;
        update();
    });
    m_pTip = std::make_unique<C_ImageTip>(this);
    m_pTip->AddTool(this);
    // The tip asks for its text through this message. The Leave event sets m_lastMouse to (-1,
    // -1), which lies outside the list, and then the cursor's present position is used. The
    // withThumb result is not needed here because OnNeedText passes it to the tip itself.
    SetMessageHandler(this, WM_NOTIFY, [this](WPARAM, LPARAM lParam) -> LRESULT {
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        if (!info || info->hdr.code != TTN_GETDISPINFO)
            return 0;
        bool withThumb = false;
        const QPoint at = mapFromGlobal(QCursor::pos());
        const QPoint point = rect().contains(m_lastMouse) ? m_lastMouse : at;
        info->text = OnNeedText(POINT{point.x(), point.y()}, withThumb);
        return 0;
    });
    // The first application message repaints the whole list at once.
    SetMessageHandler(this, WM_USER, [this](WPARAM, LPARAM) -> LRESULT {
        repaint();
        return 0;
    });
    // One buffer, made once and reused by OnNeedText for each thumbnail.
    m_thumb.image.Create(kThumbSize, kThumbSize, true, nullptr, 0);
    // The position in kBlendModeCommands is the mode number written to the layer, so the order of
    // that table matters.
    for (int mode = 0; mode < 12; ++mode)
        OnCommandId(kBlendModeCommands[mode], [this, mode] { OnBlendMode(mode); });
}

C_LayerTreeView::~C_LayerTreeView() {
    // The drop target goes before the list.
    setAcceptDrops(false);
    if (m_pTip)
        m_pTip->DelTool(this);
}

// An empty runner brings back the normal drag loop.
void C_LayerTreeView::SetDragRunner(DragRunner runner) {
    Runner() = std::move(runner);
}

// Asked afresh on each call, because the active view can change between two events. The result is
// null without a host or an image, and the callers check for it.
C_LayeredImage* C_LayerTreeView::ActiveImage() const {
    C_LayerPaletteHost* host = GetLayerPaletteHost();
    return host ? host->GetActiveLayeredImage() : nullptr;
}

// ---- Geometry ----

int C_LayerTreeView::ScrollExtent() const {
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// Measures the widest menu text once and keeps it, so a later font change does not alter the
// column. Rows of depth 0 or with id 0 do not count; with nothing to measure the width is 100.
int C_LayerTreeView::BlendNameWidth() const {
    if (g_blendNameWidth < 0) {
        const QFontMetrics metrics(font());
        int widest = 0;
        if (const MenuResource* menu = FindMenuResource(IDR_LAYER_BLEND_MODES)) {
            for (const MenuRow& row : menu->rows) {
                if (row.depth > 0 && row.id != 0)
                    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(row.text)));
            }
        }
        g_blendNameWidth = widest > 0 ? widest : 100;
    }
    return g_blendNameWidth;
}

int C_LayerTreeView::DigitsWidth() const {
    if (g_digitsWidth < 0)
        g_digitsWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0000"));
    return g_digitsWidth;
}

// Splits a row into its cells, left to right. Painting and hit testing both use this result, so a
// change here moves the drawing and the click areas together.
LayerRowLayout C_LayerTreeView::ComputeRowLayout(const RECT& row) const {
    const int t = ScrollExtent();
    // Rounded down to an even number so that half of it is exact on both sides of the opacity
    // track: a scroll bar extent of 17 gives 16.
    const int e = t & ~1;
    const int widths[kCellCount] = {kNameMin,
                                    kSmallCell,
                                    kSmallCell,
                                    108 + e,
                                    BlendNameWidth() + t + 10,
                                    kSmallCell,
                                    kSmallCell,
                                    DigitsWidth() + 2 * t + 10};
    int total = 0;
    for (int w : widths)
        total += w;
    const int w = row.right - row.left;
    const int surplus = w - total;
    LayerRowLayout layout{};
    int x = row.left;
    for (int i = 0; i < kCellCount; ++i) {
        int cellWidth = widths[i];
        // Only the name cell flexes. With fixed widths adding up to 300, a row of 400 gives it 140
        // pixels. A row of 200 leaves it at 40 and the cells on the right run past the edge, where
        // PaintRow clips them. A row of 30 cuts it to 30.
        if (i == kCellName) {
            if (surplus > 0)
                cellWidth += surplus;
            else if (w < kNameMin)
                cellWidth = std::max(w, 0);
        }
        layout.cell[i] = RECT{x, row.top, x + cellWidth, row.bottom};
        layout.content[i] = Inset(layout.cell[i], 2, 2, 4, 2);
        x += cellWidth;
    }
    // The track comes out exactly 100 pixels wide, one per percent. With e = 16 the cell has 124
    // pixels and its content 118, and 9 off each side leaves 100. PaintRow's marker position
    // depends on this, so the 108 in the widths and these margins must change together.
    layout.opacityTrack = Inset(layout.content[kCellOpacity], e / 2 + 1, 0, e / 2 + 1, 0);
    layout.opacityText = Inset(layout.opacityTrack, 2, 0, 2, 0);
    const RECT& blend = layout.content[kCellBlendMode];
    layout.blendArrow = RECT{blend.right - t, blend.top, blend.right, blend.bottom};
    const RECT& link = layout.content[kCellLinkGroup];
    // Each arrow takes t + 2 pixels of the content, which leaves exactly DigitsWidth() between
    // them for the group number.
    layout.linkDown = RECT{link.left, link.top, link.left + t + 2, link.bottom};
    layout.linkUp = RECT{link.right - (t + 2), link.top, link.right, link.bottom};
    layout.linkText = RECT{layout.linkDown.right, link.top, layout.linkUp.left, link.bottom};
    return layout;
}

int C_LayerTreeView::VisibleRows() const {
    // Counts whole rows only: a height of 100 with rows of 22 gives 4, although a cut fifth row is
    // painted too. The minimum of 1 keeps the scrolling arithmetic working in a very low window.
    return std::max(1, height() / std::max(1, m_nRowHeight));
}

int C_LayerTreeView::RowsWidth() const {
    return width() - (m_pScroll->isVisible() ? m_pScroll->width() : 0);
}

// Translates a list row to a layer index, -1 for a row out of range; RowAt's -1 can therefore be
// passed straight in.
int C_LayerTreeView::GetRowLayer(int row) const {
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<size_t>(row)] : -1;
}

RECT C_LayerTreeView::GetRowRect(int row) const {
    // Rows scrolled out above or starting below the client area give an empty rectangle, which
    // paintEvent takes as its end and the repaint helpers as nothing to do. A row cut by the lower
    // edge keeps its full height.
    if (row < m_nTop || row >= GetRowCount())
        return RECT{0, 0, 0, 0};
    const int top = (row - m_nTop) * m_nRowHeight;
    if (top >= height())
        return RECT{0, 0, 0, 0};
    return RECT{0, top, RowsWidth(), top + m_nRowHeight};
}

int C_LayerTreeView::RowAt(POINT point) const {
    // Negative y has to be refused before the division: -5 / 22 is 0 in C++ and would hit the top
    // row. The lower edge is not tested here, so a point below the client area can still find a
    // row.
    if (point.x < 0 || point.x >= RowsWidth() || point.y < 0)
        return -1;
    const int row = m_nTop + point.y / std::max(1, m_nRowHeight);
    return row < GetRowCount() ? row : -1;
}

LayerRowCell C_LayerTreeView::CellAt(POINT point, int* linkArrow) const {
    if (linkArrow)
        *linkArrow = 0;
    const int row = RowAt(point);
    if (row < 0)
        return kCellNone;
    const LayerRowLayout layout = ComputeRowLayout(GetRowRect(row));
    for (int i = 0; i < kCellCount; ++i) {
        if (Contains(layout.cell[i], point)) {
            // Reports -1 for the down arrow, 1 for the up arrow and 0 for the number between them;
            // OnCellClick adds this to the group.
            if (i == kCellLinkGroup && linkArrow)
                *linkArrow = Contains(layout.linkDown, point) ? -1 : Contains(layout.linkUp, point) ? 1 : 0;
            return static_cast<LayerRowCell>(i);
        }
    }
    return kCellNone;
}

void C_LayerTreeView::UpdateScrollBar() {
    const int extent = ScrollExtent();
    // The highest top row that still fills the list: 10 rows with 4 visible give 6. At 0
    // everything fits and the bar is hidden.
    const int maxTop = std::max(0, GetRowCount() - VisibleRows());
    m_pScroll->setGeometry(width() - extent, 0, extent, height());
    m_pScroll->setRange(0, maxTop);
    m_pScroll->setPageStep(VisibleRows());
    m_pScroll->setVisible(maxTop > 0);
    // Fewer rows or a taller window can leave the top row beyond the new limit, so it is clamped
    // before the bar takes it over.
    m_nTop = std::clamp(m_nTop, 0, maxTop);
    m_pScroll->setValue(m_nTop);
}

void C_LayerTreeView::EnsureVisible(int row) {
    if (row < 0)
        return;
    // Scrolls by the least amount. With 4 visible rows and top row 0, asking for row 6 makes the
    // top row 3, so rows 3 to 6 show.
    if (row < m_nTop)
        m_nTop = row;
    else if (row >= m_nTop + VisibleRows())
        m_nTop = row - VisibleRows() + 1;
    UpdateScrollBar();
}

void C_LayerTreeView::RepaintRect(const RECT& rect) {
    // Paints at once instead of queueing, so a changed cell shows its new state before the caller
    // goes on to InvalidateLayerAt.
    repaint(ToQRect(rect));
}

// Takes a layer index, not a row. A layer scrolled out of view has an empty rectangle and nothing
// is painted.
void C_LayerTreeView::RepaintRow(int layer) {
    for (int row = 0; row < GetRowCount(); ++row) {
        if (m_rows[static_cast<size_t>(row)] == layer)
            RepaintRect(GetRowRect(row));
    }
}

// ---- Rows ----

void C_LayerTreeView::Rebuild() {
    C_LayeredImage* image = ActiveImage();
    if (!image) {
        m_pImage = nullptr;
        m_rows.clear();
        m_nSelected = -1;
        m_nTop = 0;
        UpdateScrollBar();
        update();
        return;
    }
    const int active = image->GetActiveLayerIndex();
    // Rows are bare layer indices, so for the same image with the same number of layers they stay
    // valid even after a reorder. Only the selection has to follow the active layer, and the
    // scroll position is kept as far as that row stays visible.
    if (image == m_pImage && image->GetLayerCount() == m_nLayerCount) {
        m_bSelecting = true;
        for (int row = 0; row < GetRowCount(); ++row) {
            if (m_rows[static_cast<size_t>(row)] == active) {
                SelectRow(row, false);
                break;
            }
        }
        m_bSelecting = false;
        EnsureVisible(m_nSelected);
        repaint();
        return;
    }
    // Raised while the list changes its own selection, so that SelectRow does not answer by
    // setting the active layer again.
    m_bSelecting = true;
    m_pImage = image;
    m_rows.clear();
    m_nSelected = -1;
    m_nLayerCount = image->GetLayerCount();
    // The highest layer index comes first: three layers give the rows 2, 1, 0. The drag code
    // relies on this reversed order when it picks the side for the insertion bar.
    for (int index = m_nLayerCount - 1; index >= 0; --index) {
        m_rows.push_back(index);
        if (index == active)
            m_nSelected = GetRowCount() - 1;
    }
    // Settles the range for the new row count first. It is also needed when no row is selected,
    // because EnsureVisible returns early on -1.
    UpdateScrollBar();
    EnsureVisible(m_nSelected);
    update();
    m_bSelecting = false;
}

void C_LayerTreeView::RefreshItems() {
    // Names, opacity and the other properties are read from the layer at paint time, so there is
    // no stored row state to bring up to date.
    Rebuild();
}

void C_LayerTreeView::SelectRow(int row, bool notify) {
    if (row < 0 || row >= GetRowCount() || row == m_nSelected)
        return;
    // Stored before the image is told: a refresh that comes back through Rebuild during
    // SetActiveLayer then finds the row already selected and stops at the check above.
    m_nSelected = row;
    update();
    // The user's change (not the list's own) makes the row's layer active.
    if (notify && !m_bSelecting) {
        if (C_LayeredImage* image = ActiveImage())
            image->SetActiveLayer(GetRowLayer(row), TRUE);
    }
}

// ---- Painting ----

std::string C_LayerTreeView::OpacityText(int opacity) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d%%", ByteToPercent(opacity));
    return buffer;
}

std::string C_LayerTreeView::LinkGroupText(int group) {
    return group == 0 ? std::string("--") : std::to_string(group);
}

void C_LayerTreeView::paintEvent(QPaintEvent*) {
    PaintThroughDC(this, false, [this](CDC& dc) {
        QPainter* painter = dc.GetPainter();
        if (!painter)
            return;
        const QColor window = palette().color(QPalette::Base);
        // Covers the space below the last row, which no PaintRow call reaches.
        painter->fillRect(rect(), window);
        for (int row = m_nTop; row < GetRowCount(); ++row) {
            const RECT r = GetRowRect(row);
            if (r.bottom <= r.top)
                break;
            PaintRow(*painter, dc, row, r);
        }
    });
}

void C_LayerTreeView::PaintRow(QPainter& painter, CDC& dc, int row, const RECT& rect) {
    const bool selected = row == m_nSelected;
    const QPalette& colours = palette();
    painter.save();
    // Cells of a narrow row run past its right edge; the clip holds them inside, and restore() at
    // the end lifts it for the next row.
    painter.setClipRect(ToQRect(rect));
    painter.fillRect(ToQRect(rect), colours.color(selected ? QPalette::Highlight : QPalette::Base));
    painter.setFont(font());
    const QColor ink = colours.color(QPalette::ButtonText);
    C_LayeredImage* image = ActiveImage();
    const int layer = GetRowLayer(row);
    C_ImageLayer* imageLayer = image ? image->GetLayer(layer) : nullptr;
    C_LayerProps* props = imageLayer ? imageLayer->GetProps() : nullptr;
    // A row whose layer the image no longer has gets only its background, until the next Rebuild
    // removes it.
    if (props) {
        const LayerRowLayout layout = ComputeRowLayout(rect);
        const auto frame = [&](int cell, bool pressed) {
            DrawFrameControl(&dc, layout.cell[cell], DFC_BUTTON,
                             DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
        };
        // A small cell of 22 pixels has 16 pixels of content, so the bitmap keeps its width and
        // only its height follows the row.
        const auto bitmap = [&](int cell, int which) {
            if (m_bitmaps[which] && m_bitmaps[which]->IsValid())
                painter.drawImage(ToQRect(layout.content[cell]), m_bitmaps[which]->GetImage(),
                                  QRect(0, 0, 16, 15));
        };
        // Name.
        frame(kCellName, selected);
        painter.setPen(ink);
        const QRect nameRect = ToQRect(layout.content[kCellName]);
        const QString name = QString::fromStdString(props->m_name);
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(name, Qt::ElideRight, nameRect.width()));
        // Visibility and mask.
        frame(kCellVisibility, props->m_visible == 1);
        bitmap(kCellVisibility, kBmpEye);
        // Shown pressed only when a mask really exists; the enabled flag alone is not enough.
        frame(kCellMask, props->m_maskEnabled && props->m_mask.IsValid());
        bitmap(kCellMask, kBmpMask);
        // Opacity slider.
        frame(kCellOpacity, false);
        // Made at the first paint and kept; drawing stretches it to the track.
        if (!m_greyStrip.IsValid())
            m_greyStrip.CreateGreyStrip(true, 255);
        const QRect track = ToQRect(layout.opacityTrack);
        painter.drawImage(track, ToQImage(m_greyStrip));
        const int percent = ByteToPercent(props->m_opacity);
        const int e = ScrollExtent() & ~1;
        // One pixel per percent along the 100-pixel track. The marker is e + 1 wide, an odd
        // number, so it has a true centre: with e = 16 it reaches 8 pixels to each side. The
        // 9-pixel margins of the track hold it inside the cell's content at both 0 and 100
        // percent.
        const int markerCentre = layout.opacityTrack.left + percent;
        const RECT marker{markerCentre - (e + 1) / 2, layout.opacityTrack.top + 2,
                          markerCentre - (e + 1) / 2 + e + 1, layout.opacityTrack.bottom};
        DrawArrowButton(painter, dc, marker, true, ink);
        // The number stands at the end away from the marker: right below 50 percent, left from 50
        // on.
        painter.setPen(percent < 50 ? QColor(Qt::black) : QColor(Qt::white));
        painter.drawText(
            ToQRect(layout.opacityText),
            (percent < 50 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
            QString::fromStdString(OpacityText(props->m_opacity)));
        // Blending mode.
        frame(kCellBlendMode, false);
        painter.setPen(ink);
        RECT blendText = layout.content[kCellBlendMode];
        blendText.right = layout.blendArrow.left;
        painter.drawText(ToQRect(blendText), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(C_LayeredImage::GetBlendModeName(props->m_blendMode)));
        DrawArrowButton(painter, dc, layout.blendArrow, false, ink);
        // Blend curves and adjustment layer.
        frame(kCellBlendCurves, props->m_blendCurvesOn == 1);
        bitmap(kCellBlendCurves, kBmpCurves);
        frame(kCellAdjustment, props->m_isAdjustmentLayer == 1);
        bitmap(kCellAdjustment, props->m_isAdjustmentLayer == 1 ? kBmpAdjustment : kBmpNormal);
        // Link group.
        frame(kCellLinkGroup, false);
        DrawArrowButton(painter, dc, layout.linkDown, false, ink);
        DrawArrowButton(painter, dc, layout.linkUp, true, ink);
        const int group = image->GetLayerLinkGroup(layer);
        painter.setPen(ink);
        painter.drawText(ToQRect(layout.linkText), Qt::AlignCenter | Qt::TextSingleLine,
                         QString::fromStdString(LinkGroupText(group)));
    }
    // Insertion bar of a layer drag over this row.
    if (m_bInsertBar && layer >= 0 && layer == m_nDropTarget) {
        const QRect r = ToQRect(rect);
        // Rows run from high to low index, so a smaller index lies below the dragged row and gets
        // the bar at its bottom edge; a larger one lies above and gets it at the top. With layer 3
        // dragged over layer 1, the bar is under layer 1.
        if (layer < m_nDragLayer)
            painter.fillRect(QRect(r.left(), r.bottom() - 3, r.width(), 4), Qt::black);
        else
            painter.fillRect(QRect(r.left(), r.top(), r.width(), 3), Qt::black);
    }
    painter.restore();
}

void C_LayerTreeView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    // A new height changes the number of visible rows, and with it the scroll range and possibly
    // the top row.
    UpdateScrollBar();
    update();
}

// ---- Mouse ----

void C_LayerTreeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        OnButtonDown(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        const QPoint at = event->position().toPoint();
        const int row = RowAt(POINT{at.x(), at.y()});
        C_LayeredImage* image = ActiveImage();
        if (row >= 0 && image) {
            // The control's own right-click handling is suppressed.
            m_nRightLayer = GetRowLayer(row);
            // The props are remembered along with the index. A right press neither selects the row
            // nor changes the active layer.
            m_pRightProps = image->GetLayerProps(m_nRightLayer);
            return;
        }
    }
    CView::mousePressEvent(event);
}

// Qt delivers the second press of a fast pair as a double click instead of a press, so without
// this, quick clicks on a toggle or a link arrow would lose every other step.
void C_LayerTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is handled exactly as a press.
    if (event->button() == Qt::LeftButton) {
        OnButtonDown(event);
        return;
    }
    CView::mouseDoubleClickEvent(event);
}

void C_LayerTreeView::OnButtonDown(QMouseEvent* event) {
    // A new press ends a slider drag whose release never arrived, before any of its state is used
    // again.
    EndOpacityDrag();
    m_bDragArmed = false;
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    const POINT point{at.x(), at.y()};
    C_LayeredImage* image = ActiveImage();
    const int row = RowAt(point);
    if (!image || row < 0)
        return;
    const int layer = GetRowLayer(row);
    // The rows may be older than the image, so the layer is looked up before anything acts on the
    // index.
    if (!image->GetLayer(layer))
        return;
    int linkArrow = 0;
    const LayerRowCell cell = CellAt(point, &linkArrow);
    // The other cells act on their own layer and leave the active layer alone.
    if (cell != kCellName) {
        OnCellClick(row, cell, linkArrow, event);
        return;
    }
    // The first press on a name only activates the layer; dragging it takes another press, on the
    // row that is then active.
    if (layer != image->GetActiveLayerIndex()) {
        image->SetActiveLayer(layer, TRUE);
        m_bSelecting = true;
        SelectRow(row, false);
        m_bSelecting = false;
        return;
    }
    // The active row: selected as the control does, and a drag may start.
    SelectRow(row, false);
    m_bDragArmed = true;
    m_dragStart = at;
}

// Carries out a press on any cell but the name. The toggles follow one pattern: change the
// property, repaint the row, then have the image redraw that layer.
void C_LayerTreeView::OnCellClick(int row, LayerRowCell cell, int linkArrow, const QMouseEvent* event) {
    C_LayeredImage* image = ActiveImage();
    const int layer = GetRowLayer(row);
    C_ImageLayer* imageLayer = image ? image->GetLayer(layer) : nullptr;
    if (!imageLayer)
        return;
    C_LayerProps* props = imageLayer->GetProps();
    const LayerRowLayout layout = ComputeRowLayout(GetRowRect(row));
    switch (cell) {
        case kCellVisibility:
            // Shift is tested first and wins when Ctrl is held as well. Both commands can change
            // the eye of several rows, hence the update of the whole list instead of one row.
            if (event->modifiers() & Qt::ShiftModifier) {
                image->ShowAllLayers();
                update();
            } else if (event->modifiers() & Qt::ControlModifier) {
                image->ShowOnlyLayer(layer);
                update();
            } else {
                props->m_visible = props->m_visible ? 0 : 1;
                RepaintRow(layer);
                image->InvalidateLayerAt(layer);
            }
            break;
        case kCellOpacity:
            // The track, cell, layer and props are copied because later moves bring only an x
            // position. The grab keeps those moves coming when the pointer leaves the list, and
            // the direct call below makes a plain click set the value too.
            m_bOpacityDrag = true;
            m_opacityTrack = layout.opacityTrack;
            m_nOpacityLayer = layer;
            m_pOpacityProps = props;
            m_opacityCell = layout.cell[kCellOpacity];
            grabMouse();
            OnOpacityMove(event->position().toPoint().x());
            break;
        case kCellBlendMode:
            TrackBlendPopup(layer, props, layout.cell[kCellBlendMode], layout.blendArrow);
            break;
        case kCellMask:
            // With a mask the cell switches it on or off; without one there is nothing to switch,
            // so the mask-creation popup opens instead.
            if (imageLayer->GetMaskImage()->IsValid()) {
                props->m_maskEnabled = props->m_maskEnabled ? 0 : 1;
                RepaintRow(layer);
                image->InvalidateLayerAt(layer);
            } else {
                TrackMaskPopup(event->globalPosition().toPoint());
            }
            break;
        case kCellBlendCurves:
            props->m_blendCurvesOn = props->m_blendCurvesOn ? 0 : 1;
            RepaintRow(layer);
            image->InvalidateLayerAt(layer);
            break;
        case kCellAdjustment:
            props->m_isAdjustmentLayer = props->m_isAdjustmentLayer ? 0 : 1;
            RepaintRow(layer);
            image->InvalidateLayerAt(layer);
            break;
        case kCellLinkGroup:
            // A press on the number itself arrives as 0 and changes nothing. The 256 is added
            // because % keeps the sign in C++: group 0 with the down arrow gives 255, and 255 with
            // the up arrow gives 512 % 256 = 0.
            if (linkArrow != 0) {
                // 0..255, wrapping at both ends.
                const int group = (image->GetLayerLinkGroup(layer) + linkArrow + 256) % 256;
                image->SetLayerLinkGroup(layer, group);
                RepaintRow(layer);
            }
            break;
        default:
            break;
    }
}

void C_LayerTreeView::TrackBlendPopup(int layer, C_LayerProps* props, const RECT& cell, const RECT& arrow) {
    // Stored before the menu opens, because the choice does not come back from exec: it arrives as
    // a command in OnBlendMode, which needs to know the layer, its props and the cell to repaint.
    m_nBlendLayer = layer;
    m_pBlendProps = props;
    m_blendCell = cell;
    auto* palette = dynamic_cast<C_LayerPalette*>(GetParentFrame());
    QMenu* menu = palette ? palette->GetBlendModeMenu() : nullptr;
    if (!menu)
        return;
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setCheckable(true);
        // The action's position is compared with the mode number, so the menu must list the modes
        // in numerical order with nothing in between.
        items[i]->setChecked(i == props->m_blendMode);
    }
    const QPoint centre((arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2);
    menu->exec(mapToGlobal(centre));
}

void C_LayerTreeView::TrackMaskPopup(const QPoint& global) {
    auto* palette = dynamic_cast<C_LayerPalette*>(GetParentFrame());
    if (QMenu* menu = palette ? palette->GetNewMaskMenu() : nullptr)
        menu->exec(global);
}

void C_LayerTreeView::OnBlendMode(int mode) {
    C_LayerPaletteHost* host = GetLayerPaletteHost();
    C_LayeredImage* image = host ? host->GetActiveLayeredImage() : nullptr;
    // The remembered row must still be the one of that image.
    if (!image || !m_pBlendProps || image->GetLayerProps(m_nBlendLayer) != m_pBlendProps)
        return;
    // The remembered pointer is followed only after the image has returned the same one for that
    // index; a choice for a layer that has moved away meanwhile is dropped.
    m_pBlendProps->m_blendMode = static_cast<BYTE>(mode);
    RepaintRect(m_blendCell);
    image->InvalidateLayerAt(m_nBlendLayer);
}

void C_LayerTreeView::OnOpacityMove(int x) {
    C_LayeredImage* image = ActiveImage();
    // The same comparison as for the blending mode: the drag has no effect once another image is
    // active or the index belongs to another layer.
    if (!image || image->GetLayerProps(m_nOpacityLayer) != m_pOpacityProps || !m_pOpacityProps)
        return;
    const int width = std::max(1, static_cast<int>(m_opacityTrack.right - m_opacityTrack.left));
    // Maps the track to 0..255: on 100 pixels, an offset of 50 gives 127 and 120 is held at 255.
    // The drag may leave the track on either side, so the clamp is needed before the value goes
    // into a byte.
    const int opacity = std::clamp((x - m_opacityTrack.left) * 255 / width, 0, 255);
    // Moves that leave the value as it is, such as vertical ones, cost no repaint of the image.
    if (opacity == m_pOpacityProps->m_opacity)
        return;
    m_pOpacityProps->m_opacity = static_cast<BYTE>(opacity);
    RepaintRect(m_opacityCell);
    image->InvalidateLayerAt(m_nOpacityLayer);
}

void C_LayerTreeView::EndOpacityDrag() {
    // Makes the call harmless without a drag, so presses, moves and releases can all use it.
    // Clearing the props also stops OnOpacityMove.
    if (!m_bOpacityDrag)
        return;
    m_bOpacityDrag = false;
    m_pOpacityProps = nullptr;
    releaseMouse();
}

void C_LayerTreeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    m_lastMouse = at;
    if (m_bOpacityDrag) {
        if (!(event->buttons() & Qt::LeftButton)) {
            EndOpacityDrag();  // the capture was lost
            return;
        }
        m_pTip->hide();
        OnOpacityMove(at.x());
        return;
    }
    // The press must have armed the drag on the active row's name, and the pointer must have
    // travelled the system's drag distance, so a shaky click does not start one.
    if (m_bDragArmed && (event->buttons() & Qt::LeftButton) &&
        (at - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed first, because BeginDrag does not return until the drag is over and events
        // still arrive meanwhile.
        m_bDragArmed = false;
        BeginDrag();
        return;
    }
    CView::mouseMoveEvent(event);
    if (!m_bDragging)
        UpdateTip(event->globalPosition().toPoint());
}

void C_LayerTreeView::mouseReleaseEvent(QMouseEvent* event) {
    m_bDragArmed = false;
    if (m_bOpacityDrag && event->button() == Qt::LeftButton) {
        EndOpacityDrag();
        return;
    }
    CView::mouseReleaseEvent(event);
}

void C_LayerTreeView::keyPressEvent(QKeyEvent* event) {
    // An empty list yields -1 for Down and End, and SelectRow refuses any row out of range, as it
    // does Home's 0. With nothing selected, Up and Down both go to row 0.
    int row = m_nSelected;
    switch (event->key()) {
        case Qt::Key_Up:
            row = std::max(0, row - 1);
            break;
        case Qt::Key_Down:
            row = std::min(GetRowCount() - 1, row + 1);
            break;
        case Qt::Key_Home:
            row = 0;
            break;
        case Qt::Key_End:
            row = GetRowCount() - 1;
            break;
        default:
            CView::keyPressEvent(event);
            return;
    }
    // Passing true makes the new row's layer active, so the arrow keys switch layers and do not
    // just move a highlight.
    SelectRow(row, true);
    EnsureVisible(m_nSelected);
}

void C_LayerTreeView::wheelEvent(QWheelEvent* event) {
    // The bar works out the step and reports it through valueChanged, which moves the rows.
    if (m_pScroll->isVisible())
        QApplication::sendEvent(m_pScroll, event);
    else
        CView::wheelEvent(event);
}

bool C_LayerTreeView::event(QEvent* event) {
    if (event->type() == QEvent::Leave)
        m_lastMouse = QPoint(-1, -1);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (m_pTip)
            m_pTip->hide();
    }
    return CView::event(event);
}

// ---- Tips ----

void C_LayerTreeView::UpdateTip(const QPoint& global) {
    // Only moves a tip that is already showing. OnNeedText recorded the row and cell the tip was
    // built for; while the pointer stays in that cell, nothing is done and the tip does not
    // flicker.
    if (!m_pTip || !m_pTip->isVisible())
        return;
    const QPoint at = mapFromGlobal(global);
    const POINT point{at.x(), at.y()};
    const int row = RowAt(point);
    const LayerRowCell cell = CellAt(point);
    if (row == m_tipRow && cell == m_tipCell)
        return;
    if (row < 0)
        m_pTip->hide();
    else
        m_pTip->Popup(this, global + QPoint(0, 20));
}

// Builds the tip for a point and records its row and cell for UpdateTip. The text is empty outside
// the rows, without an image or when the layer is gone.
std::string C_LayerTreeView::OnNeedText(POINT point, bool& withThumb) {
    withThumb = false;
    m_tipText.clear();
    m_tipRow = RowAt(point);
    m_tipCell = kCellNone;
    C_LayeredImage* image = ActiveImage();
    // The height is tested here because RowAt accepts points below the client area.
    if (!image || m_tipRow < 0 || point.y >= height())
        return m_tipText;
    const int layer = GetRowLayer(m_tipRow);
    C_ImageLayer* imageLayer = image->GetLayer(layer);
    if (!imageLayer)
        return m_tipText;
    m_tipCell = CellAt(point);
    // -1 means no thumbnail, 0 the layer's picture for the name cell, 1 its mask, which is offered
    // only when a mask exists.
    int thumbMode = -1;
    switch (m_tipCell) {
        case kCellName:
            m_tipText = imageLayer->GetProps()->m_name;
            thumbMode = 0;
            break;
        case kCellVisibility:
            m_tipText = LoadStr(IDS_TIP_VISIBILITY_TOGGLE);
            break;
        case kCellOpacity:
            m_tipText = LoadStr(IDS_TIP_GLOBAL_OPACITY);
            break;
        case kCellBlendMode:
            m_tipText = LoadStr(IDS_TIP_BLENDING_MODE);
            break;
        case kCellMask:
            m_tipText = LoadStr(IDS_TIP_MASK_TOGGLE);
            if (imageLayer->GetMaskImage()->IsValid())
                thumbMode = 1;
            break;
        case kCellBlendCurves:
            m_tipText = LoadStr(IDS_TIP_BLEND_CURVES);
            break;
        case kCellAdjustment:
            m_tipText = LoadStr(IDS_TIP_ADJUSTMENT_TOGGLE);
            break;
        case kCellLinkGroup:
            m_tipText = LoadStr(IDS_TIP_LAYER_GROUP);
            break;
        default:
            break;
    }
    if (thumbMode >= 0) {
        int w = 0, h = 0;
        image->RenderLayerThumbnail(layer, kThumbSize, w, h, m_thumb.image, thumbMode == 1 ? TRUE : FALSE,
                                    thumbMode == 0 ? TRUE : FALSE);
        m_thumb.width = w;
        m_thumb.height = h;
        withThumb = w > 0 && h > 0;
    }
    m_pTip->SetTextAndThumb(withThumb, m_tipText);
    // The message is posted, so the tip handles it after this method has returned. m_thumb is a
    // member for that reason: a local would be gone by then.
    if (withThumb)
        PostMessage(m_pTip.get(), UM_TIP_DRAW_THUMB, reinterpret_cast<WPARAM>(&m_thumb), 0);
    return m_tipText;
}

// ---- Layer drag and drop ----

void C_LayerTreeView::BeginDrag() {
    C_LayeredImage* image = ActiveImage();
    C_LayerPaletteHost* host = GetLayerPaletteHost();
    if (!image || !host || m_nSelected < 0)
        return;
    m_pTip->hide();
    const UINT format = host->GetImageLayerClipFormat();
    const std::string mime = ClipboardFormatMimeType(format);
    // Without a MIME type for the format the layer could not be recognised at the drop, so no drag
    // starts.
    if (mime.empty())
        return;
    const int layer = GetRowLayer(m_nSelected);
    QDrag drag(this);
    auto* data = new QMimeData;
    data->setData(QString::fromStdString(mime), MakeDragData(format, this, image, layer));
    drag.setMimeData(data);
    // Set before the drag runs, because its loop delivers the enter, move and drop events to this
    // list while BeginDrag is still waiting, and GetDropIndex reads these members.
    m_pDragImage = image;
    m_nDragLayer = layer;
    m_bDragging = true;
    m_nDropTarget = -1;
    m_bInsertBar = false;
    if (Runner())
        Runner()(drag);
    else
        drag.exec(Qt::MoveAction | Qt::CopyAction);
    // The update is only queued, so it paints after the flags below are cleared and the leftover
    // bar disappears.
    if (m_bInsertBar)
        update();
    m_pDragImage = nullptr;
    m_bDragging = false;
    m_nDropTarget = -1;
    m_bInsertBar = false;
}

bool C_LayerTreeView::IsOwnDrag(const QMimeData* data) const {
    C_LayerPaletteHost* host = GetLayerPaletteHost();
    // Cheap tests first; then the payload must name this very list as its source, so a layer
    // dragged from another list is refused.
    if (!host || !data || !m_bDragging)
        return false;
    const UINT format = host->GetImageLayerClipFormat();
    const QString mime = QString::fromStdString(ClipboardFormatMimeType(format));
    LayerDragData block;
    return !mime.isEmpty() && data->hasFormat(mime) && ReadDragData(format, block, data->data(mime)) &&
           block.sourceView == reinterpret_cast<std::uintptr_t>(this);
}

// Gives the layer index under the pointer, or -1 where a drop is not possible: outside the rows,
// on the dragged layer itself, or when the active image is no longer the one the drag began with.
int C_LayerTreeView::GetDropIndex(const QMimeData* data, POINT point) const {
    C_LayeredImage* image = ActiveImage();
    if (!image || image != m_pDragImage || !IsOwnDrag(data))
        return -1;
    const int row = RowAt(point);
    const int layer = GetRowLayer(row);
    return layer < 0 || layer == m_nDragLayer ? -1 : layer;
}

void C_LayerTreeView::RemoveInsertBar() {
    m_nDropTarget = -1;
    if (!m_bInsertBar)
        return;
    // Cleared before the repaint, or PaintRow would draw the bar again.
    m_bInsertBar = false;
    repaint(ToQRect(m_insertBar));
}

void C_LayerTreeView::dragEnterEvent(QDragEnterEvent* event) {
    const QPoint at = event->position().toPoint();
    const int index = GetDropIndex(event->mimeData(), POINT{at.x(), at.y()});
    // Qt sends further moves only to a widget that took the entry: a drag
    // of this list is taken, with no effect where it cannot drop.
    if (IsOwnDrag(event->mimeData())) {
        event->setDropAction(index >= 0 ? Qt::MoveAction : Qt::IgnoreAction);
        event->accept();
        return;
    }
    // Other drags are refused at the entry, so no move or drop of theirs follows.
    event->ignore();
}

void C_LayerTreeView::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint at = event->position().toPoint();
    const int index = GetDropIndex(event->mimeData(), POINT{at.x(), at.y()});
    if (index < 0) {
        RemoveInsertBar();
        // Refuses only this position; the moves that follow are still examined, so the drag can go
        // on to a valid row.
        event->ignore();
        return;
    }
    // The bar is redrawn only when the target row changes. RemoveInsertBar also resets
    // m_nDropTarget, so the new target is stored after it.
    if (index != m_nDropTarget) {
        RemoveInsertBar();
        m_nDropTarget = index;
        for (int row = 0; row < GetRowCount(); ++row) {
            if (GetRowLayer(row) == index) {
                m_insertBar = GetRowRect(row);
                m_bInsertBar = m_insertBar.bottom > m_insertBar.top;
            }
        }
        if (m_bInsertBar)
            repaint(ToQRect(m_insertBar));
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void C_LayerTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    RemoveInsertBar();
    event->accept();
}

void C_LayerTreeView::dropEvent(QDropEvent* event) {
    const QPoint at = event->position().toPoint();
    // Worked out again from the release point instead of trusting the target of the last move.
    const int index = GetDropIndex(event->mimeData(), POINT{at.x(), at.y()});
    C_LayeredImage* image = ActiveImage();
    if (index < 0 || !image) {
        RemoveInsertBar();
        event->ignore();
        return;
    }
    image->MoveLayer(m_nDragLayer, index);
    // The bar's state goes before the list is refreshed, so the repaint shows the new order
    // without it.
    m_nDropTarget = -1;
    m_bInsertBar = false;
    RefreshItems();
    repaint();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
