// The catalog view's geometry, scrolling, drawing, original image and
// document updates.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <algorithm>

#include "browser/ui/BrowserHost.h"
#include "browser/ui/CatalogDoc.h"
#include "browser/ui/CatalogHost.h"
#include "browser/ui/CatalogView.h"
#include "browser/ui/FullScreenWnd.h"
#include "common/Fonts.h"
#include "common/imaging/OffscreenBuffers.h"
#include "document/LayeredImage.h"
#include "formats/FormatResults.h"
#include "image/Image.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DibDraw.h"
#include "platform/gdi/DrawTextFormats.h"
#include "platform/gdi/FrameControl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Timers.h"
#include "resources/Resource.h"

namespace catalog_view_draw {

// Another view changed the current record; the hint object is a CatalogRecordHint.
constexpr LPARAM kHintCurrentRecord = 2;
// Private messages: repaint at once; an ignored one answered with 0.
constexpr UINT kRepaintMessage = WM_USER;
constexpr UINT kIgnoredMessage = WM_USER + 5;

// Rounds a value of 0 or more up to a multiple of step: with step 124, 130 becomes 248 and 124
// stays 124. A step of 0 or less returns the value unchanged, which avoids a division by zero.
int RoundUpTo(int value, int step) {
    if (step <= 0)
        return value;
    return (value + step - 1) / step * step;
}

// Supplies the colours when there is no catalog host to ask, and the text colours in either case.
COLORREF PaletteColor(QPalette::ColorRole role) {
    const QColor c = QApplication::palette().color(role);
    return RGB(c.red(), c.green(), c.blue());
}

}  // namespace catalog_view_draw

C_BrowseView::C_BrowseView(QWidget* parent) : CScrollView(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
    // Every pixel comes from the off-screen bitmap: nothing is erased.
    setAttribute(Qt::WA_OpaquePaintEvent);
    CreateSmallFont(m_screenFont);
    RegisterDrawHandlers();
    RegisterCommands();
}

C_BrowseView::~C_BrowseView() {
    // The timer is stopped first, so that no slide change comes while the full-screen window is
    // being taken down.
    KillSlideTimer();
    if (m_bSlideShow) {
        // The window must not outlive its view: it would cover the screen
        // with nothing to end it.
        if (C_CatalogHost* host = GetCatalogHost()) {
            // The window's view pointer is cleared before full screen is left, so that nothing the
            // window does while closing reaches a view under destruction.
            if (C_FullScreenWnd* wnd = host->GetFullScreenWnd())
                wnd->SetView(nullptr);
            host->LeaveFullScreen();
        }
    }
}

BOOL C_BrowseView::CreateOffscreenBuffers() {
    C_OffscreenBuffers& buffers = C_OffscreenBuffers::Instance();
    // Both the creation and the bitmap are tested, because OnDraw draws no records when the bitmap
    // is absent.
    if (!buffers.Create() || !buffers.GetScreenBitmap()) {
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

C_BrowseDoc* C_BrowseView::GetDocument() const {
    // Null for a view without a document and for a document of another class, which is why the
    // callers test the result.
    return dynamic_cast<C_BrowseDoc*>(CView::GetDocument());
}

void C_BrowseView::RegisterDrawHandlers() {
    using namespace catalog_view_draw;
    SetMessageHandler(this, kRepaintMessage, [this](WPARAM, LPARAM) {
        Redraw();
        return LRESULT{0};
    });
    SetMessageHandler(this, kIgnoredMessage, [](WPARAM, LPARAM) { return LRESULT{0}; });
    // The timer's message is turned into a call of OnTimer, with the message's first parameter as
    // the timer id.
    SetMessageHandler(this, WM_TIMER, [this](WPARAM id, LPARAM) {
        OnTimer(static_cast<std::uintptr_t>(id));
        return LRESULT{0};
    });
}

// ---- Geometry ----

QWidget* C_BrowseView::GetDrawWindow() const {
    // The result is never null: outside a slide show, or when the host has no full-screen window,
    // the view itself is the target. Callers compare it with this to learn which case they have.
    if (m_bSlideShow) {
        if (C_CatalogHost* host = GetCatalogHost()) {
            if (C_FullScreenWnd* wnd = host->GetFullScreenWnd())
                return wnd;
        }
    }
    return const_cast<C_BrowseView*>(this);
}

RECT C_BrowseView::GetDrawClientRect() const {
    QWidget* window = GetDrawWindow();
    // Both cases give a rectangle starting at 0, 0, so the layout and drawing code need not know
    // which window it is.
    if (window != this)
        return {0, 0, window->width(), window->height()};
    return GetClientRect();
}

// Derives the cell size, the grid and the scroll ranges from mode, thumbnail size and window. For
// 100 x 100 thumbnails with titles, cells are 112 x 124; a 500 x 400 area holds 4 columns and 3
// rows, 12 records a page, and 30 records need 8 rows, a scroll height of 992. The hit tests and
// row tests use the stored results, so they are right only after this has run.
void C_BrowseView::UpdateLayout() {
    C_BrowseDoc* doc = GetDocument();
    if (m_nMode == kModeOriginal || !doc) {
        // One huge cell stands for the whole window, and a page is one record. Zero scroll sizes
        // leave nothing to scroll, as the image is fitted to the window.
        m_nCellWidth = m_nCellHeight = kOriginalCellSize;
        m_nColumns = m_nRows = m_nPageRecords = 1;
        if (GetTotalSize().cx != 0 || GetTotalSize().cy != 0)
            SetScrollSizes(MM_TEXT, {0, 0}, {0, 0}, {0, 0});
        return;
    }
    int tw = 0;
    int th = 0;
    doc->GetThumbnailSize(tw, th);
    switch (m_nMode) {
        case kModeBoth:
            m_nCellWidth = tw + kCellMarginX;
            m_nCellHeight = th + kCellMarginBoth;
            break;
        case kModeThumbnail:
            m_nCellWidth = tw + kCellMarginX;
            m_nCellHeight = th + kCellMarginThumb;
            break;
        default:
            m_nCellWidth = kTitleCellWidth;
            m_nCellHeight = kTitleCellHeight;
            break;
    }
    // Cell sizes are divisors here and in the hit tests, so they must not be 0.
    m_nCellWidth = std::max(1, m_nCellWidth);
    m_nCellHeight = std::max(1, m_nCellHeight);
    const RECT client = GetDrawClientRect();
    // A window smaller than one cell still counts as one column and one row, so a page holds at
    // least one record.
    m_nColumns = std::max(1, static_cast<int>(client.right - client.left) / m_nCellWidth);
    m_nRows = std::max(1, static_cast<int>(client.bottom - client.top) / m_nCellHeight);
    m_nPageRecords = m_nColumns * m_nRows;
    const int count = doc->GetRecordCount();
    const SIZE total{0, (count + m_nColumns - 1) / m_nColumns * m_nCellHeight};
    const SIZE page{0, m_nRows * m_nCellHeight};
    const SIZE line{0, m_nCellHeight};
    // This runs in each OnDraw, so the scroll sizes are set again only when one of them changed,
    // instead of resetting the bars during painting.
    if (GetTotalSize().cx != total.cx || GetTotalSize().cy != total.cy || GetPageSize().cy != page.cy ||
        GetLineSize().cy != line.cy)
        SetScrollSizes(MM_TEXT, total, page, line);
}

int C_BrowseView::GetFirstVisibleIndex() const {
    // With no current record yet (-1), index 0 is returned, so the result is not negative.
    if (m_nMode == kModeOriginal)
        return std::max(0, m_nCurrent);
    const int y = GetScrollPosition().y;
    // A position inside a row counts as the next row, to match the snapping in OnScrollBy. With 4
    // columns and cells 124 high, position 130 gives row 2 and index 8.
    return (y + m_nCellHeight - 1) / m_nCellHeight * m_nColumns;
}

int C_BrowseView::IndexAtPoint(int x, int y) const {
    C_BrowseDoc* doc = GetDocument();
    const int count = doc ? doc->GetRecordCount() : 0;
    if (count == 0)
        return -1;
    if (m_nMode == kModeOriginal)
        return m_nCurrent;
    // A point on the right edge of the last column is beyond it, not on the
    // next row's first cell.
    if (x < 0 || x >= m_nColumns * m_nCellWidth || y < 0 || y > m_nCellHeight * (m_nRows + 1))
        return -1;
    // With first index 8, 4 columns and cells of 112 x 124, the point 230, 130 is column 2 of row
    // 1: 8 + 4 + 2 = 14. The test above allows one row more than m_nRows, for the row cut off at
    // the bottom. Empty cells after the last record give -1.
    const int index = GetFirstVisibleIndex() + m_nColumns * (y / m_nCellHeight) + x / m_nCellWidth;
    return index < count ? index : -1;
}

BOOL C_BrowseView::IsRecordVisible(int index) {
    if (m_nMode == kModeOriginal)
        return index == m_nCurrent ? TRUE : FALSE;
    // The layout is brought up to date first, because this is also asked from OnUpdate, when the
    // record count may just have changed.
    UpdateLayout();
    const int first = GetFirstVisibleIndex();
    // The extra m_nColumns covers the partly visible row under the full ones.
    return index >= first && index < first + m_nPageRecords + m_nColumns ? TRUE : FALSE;
}

BOOL C_BrowseView::IsInFirstVisibleRow(int index) const {
    if (m_nMode == kModeOriginal)
        return TRUE;
    const int first = GetFirstVisibleIndex();
    return index >= first && index < first + m_nColumns ? TRUE : FALSE;
}

BOOL C_BrowseView::IsInLastVisibleRows(int index) const {
    if (m_nMode == kModeOriginal)
        return TRUE;
    const int first = GetFirstVisibleIndex();
    // Takes in the last full row and the cut-off row below it. With first index 8, 12 records a
    // page and 4 columns, that is 16 to 23.
    return index >= first + m_nPageRecords - m_nColumns && index <= first + m_nPageRecords + m_nColumns - 1
               ? TRUE
               : FALSE;
}

BOOL C_BrowseView::IsInFirstListRow(int index) const {
    if (m_nMode == kModeOriginal)
        return index == 0 ? TRUE : FALSE;
    return index < m_nColumns ? TRUE : FALSE;
}

BOOL C_BrowseView::IsInLastListRow(int index) const {
    C_BrowseDoc* doc = GetDocument();
    const int count = doc ? doc->GetRecordCount() : 0;
    if (m_nMode == kModeOriginal)
        return index == count - 1 ? TRUE : FALSE;
    // TRUE when no record lies straight below, which can include the end of the last row but one.
    // With 30 records in 4 columns, 26 qualifies, though the last row starts at 28, while 25 has
    // 29 below it.
    return count - index - 1 < m_nColumns ? TRUE : FALSE;
}

int C_BrowseView::GetRecordIndexAt(int x, int y, int* count) const {
    C_BrowseDoc* doc = GetDocument();
    const int records = doc ? doc->GetRecordCount() : 0;
    // The count is written before the early return, so the caller gets it even when the result is
    // -1.
    if (count)
        *count = records;
    if (records == 0)
        return -1;
    const int index = IndexAtPoint(x, y);
    // The current record can itself be -1, before the first drawing has chosen one, so callers
    // still test for a negative index.
    return index >= 0 ? index : m_nCurrent;
}

BOOL C_BrowseView::GetRecordSizeAt(int x, int y, int& width, int& height) const {
    C_BrowseDoc* doc = GetDocument();
    const int index = GetRecordIndexAt(x, y);
    if (!doc || index < 0)
        return FALSE;
    // The record is reached through a pointer from the document, so the lock is held until both
    // sizes are copied. On FALSE the caller's width and height are untouched.
    std::lock_guard lock(doc->GetLock());
    const CatalogRecord* record = doc->GetRecord(index);
    if (!record)
        return FALSE;
    width = record->m_nWidth;
    height = record->m_nHeight;
    return TRUE;
}

void C_BrowseView::GetRecordTitleAt(int x, int y, std::string& title) const {
    C_BrowseDoc* doc = GetDocument();
    const int index = GetRecordIndexAt(x, y);
    if (doc && index >= 0)
        doc->GetRecordTitle(index, title);
}

// ---- Scrolling ----

BOOL C_BrowseView::OnScrollBy(SIZE delta, BOOL doScroll) {
    const POINT now = GetScrollPosition();
    int x = now.x;
    int y = now.y;
    if (HasScrollBar(SB_HORZ) && GetScrollBarCtrl(SB_HORZ)->isEnabled())
        x = std::clamp(static_cast<int>(now.x + delta.cx), 0, GetScrollLimit(SB_HORZ));
    if (HasScrollBar(SB_VERT) && GetScrollBarCtrl(SB_VERT)->isEnabled()) {
        // With cells 124 high and a limit of 592, a move to 500 is rounded to 620 and cut back to
        // 592. GetFirstVisibleIndex rounds 592 up again, so row 5 is on top in both cases.
        const int limit = GetScrollLimit(SB_VERT);
        y = std::clamp(static_cast<int>(now.y + delta.cy), 0, limit);
        // A position inside a row snaps to the next row; past the limit the
        // limit shows the same rows.
        y = std::min(catalog_view_draw::RoundUpTo(y, m_nCellHeight), limit);
    }
    // FALSE tells the caller that nothing would move. With doScroll FALSE the call only answers
    // that question.
    if (x == now.x && y == now.y)
        return FALSE;
    // The base class gets the corrected distance, not the requested one, so the view ends at the
    // position worked out above.
    if (doScroll)
        CScrollView::OnScrollBy({x - now.x, y - now.y}, TRUE);
    return TRUE;
}

void C_BrowseView::ScrollToRowPosition(int x, int y) {
    ScrollToPosition({x, catalog_view_draw::RoundUpTo(y, m_nCellHeight)});
}

void C_BrowseView::ScrollLines(int kind) {
    if (!HasScrollBar(SB_VERT))
        return;
    const int limit = GetScrollLimit(SB_VERT);
    int y = GetScrollPosition().y;
    switch (kind) {
        case kLineUp:
            y -= m_nCellHeight;
            break;
        case kLineDown:
            y += m_nCellHeight;
            break;
        case kPageUp:
            // A page is the number of full rows, so after a page down the row that was cut off at
            // the bottom becomes the top row.
            y -= m_nRows * m_nCellHeight;
            break;
        case kPageDown:
            y += m_nRows * m_nCellHeight;
            break;
        case kTop:
            y = 0;
            break;
        case kBottom:
            y = limit;
            break;
        default:
            // An unknown kind leaves before the scrolling and the update of the views.
            return;
    }
    y = std::clamp(y, 0, limit);
    ScrollToPosition({GetScrollPosition().x, y});
    // A null sender excludes no view, so this one is repainted along with the others.
    if (C_BrowseDoc* doc = GetDocument())
        doc->UpdateAllViews(nullptr);
}

// ---- Drawing ----

void C_BrowseView::paintEvent(QPaintEvent*) {
    // The window's own pixels, kept between paints so that a repaint makes
    // no new frame-sized buffer; OnDraw copies the whole client area into them.
    QImage& surface = m_surface.GetImage();
    // The buffer is made anew only after a size change. If that fails, this paint is skipped, and
    // the sizes still differ at the next one, which tries again.
    if (surface.size() != size()) {
        surface = QImage(size(), QImage::Format_RGB32);
        if (surface.isNull())
            return;
        // Gives the new pixels a defined colour in case OnDraw cannot draw, for want of the bitmap
        // or a memory context.
        surface.fill(palette().color(QPalette::Button));
    }
    {
        CDC dc;
        dc.SelectObject(&m_surface);
        OnDraw(&dc);
        // The buffer is released from the context, and the context ends with the block, before the
        // image is painted to the window.
        dc.SelectObject(nullptr);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, surface);
}

void C_BrowseView::resizeEvent(QResizeEvent* event) {
    CScrollView::resizeEvent(event);
    // During a slide show the layout follows the full-screen window, which a resize of this view
    // does not change.
    if (!m_bSlideShow)
        UpdateLayout();
}

void C_BrowseView::OnDraw(CDC* dc) {
    C_CatalogHost* host = GetCatalogHost();
    const RECT client = GetDrawClientRect();
    // The host's two hooks enclose the drawing; the closing one is called even if the bitmap or
    // the memory context was not available.
    if (host)
        host->BeginPaintHook(dc, client);
    if (CBitmap* bitmap = C_OffscreenBuffers::Instance().GetScreenBitmap()) {
        std::unique_ptr<CDC> memDC = CDC::CreateCompatibleDC(dc);
        if (memDC) {
            memDC->SelectObject(bitmap);
            // DrawRecords relies on the cell and column numbers, so they are refreshed just before
            // it. This also picks up a changed record count or thumbnail size without a separate
            // notice.
            UpdateLayout();
            DrawRecords(dc, memDC.get());
            // The bitmap is shared and outlives this context, so it is taken out before the
            // context is destroyed.
            memDC->SelectObject(nullptr);
        }
    }
    if (host)
        host->EndPaintHook(dc, client);
}

void C_BrowseView::DrawRecords(CDC* screenDC, CDC* memDC) {
    C_CatalogHost* host = GetCatalogHost();
    const RECT client = GetDrawClientRect();
    const int clientW = client.right - client.left;
    const int clientH = client.bottom - client.top;
    CBrush face;
    face.CreateSolidBrush(host ? host->GetFaceColor() : catalog_view_draw::PaletteColor(QPalette::Button));
    // The whole client area is filled first, since the cells leave gaps and need not reach the
    // window's edges.
    memDC->FillRect(client, &face);
    C_BrowseDoc* doc = GetDocument();
    const int count = doc ? doc->GetRecordCount() : 0;
    if (count > 0 && m_nMode != kModeOriginal) {
        CFont* oldFont = memDC->SelectObject(&m_screenFont);
        memDC->SetBkMode(TRANSPARENT);
        memDC->SetStretchBltMode(COLORONCOLOR);
        const int first = GetFirstVisibleIndex();
        // Painting is where a view without a current record gets one: the first visible record, or
        // the last record if there are fewer. The selection is cleared first, so that this record
        // alone is selected.
        if (m_nCurrent < 0) {
            m_nCurrent = std::min(first, count - 1);
            doc->ClearSelection();
            doc->SetSelection(m_nCurrent, m_nCurrent, TRUE);
        }
        CBrush shadow;
        shadow.CreateSolidBrush(host ? host->GetShadowColor()
                                     : catalog_view_draw::PaletteColor(QPalette::Dark));
        const COLORREF selectedText = catalog_view_draw::PaletteColor(QPalette::HighlightedText);
        const COLORREF buttonText = catalog_view_draw::PaletteColor(QPalette::ButtonText);
        // If this cannot be opened, no cells are drawn, but the background is still copied to the
        // window.
        if (std::unique_ptr<CDrawDib> drawDib = DrawDibOpen()) {
            // One row more than a page, for the row cut off at the bottom. The loop ends early at
            // the last record or at a row that starts below the window.
            const int cells = m_nColumns + m_nPageRecords;
            for (int n = 0; n < cells; ++n) {
                const int index = first + n;
                if (index >= count)
                    break;
                const int x = (n % m_nColumns) * m_nCellWidth;
                const int y = (n / m_nColumns) * m_nCellHeight;
                if (y >= clientH)
                    break;
                const BOOL selected = doc->IsSelected(index);
                RECT frame{x + 2, y + 2, x + m_nCellWidth - 1, y + m_nCellHeight - 1};
                DrawFrameControl(memDC, frame, DFC_BUTTON, DFCS_BUTTONPUSH | (selected ? DFCS_PUSHED : 0));
                if (selected) {
                    // The fill stays 2 pixels inside the frame, so the pushed button's edge
                    // remains visible.
                    const RECT inside{frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2};
                    memDC->FillRect(inside, &shadow);
                    memDC->SetTextColor(selectedText);
                } else {
                    memDC->SetTextColor(buttonText);
                }
                if (m_nMode == kModeBoth || m_nMode == kModeThumbnail) {
                    void* bits = nullptr;
                    // This fills m_thumbInfo through its pointer, so the header read below is this
                    // record's, and it must be drawn before the next call overwrites it. Without a
                    // thumbnail the cell keeps its frame and, in the combined mode, its title.
                    if (doc->GetThumbnail(index, m_pThumbInfo, &bits)) {
                        const int tw = m_thumbInfo.header.biWidth;
                        const int th = m_thumbInfo.header.biHeight;
                        const int tx = x + (m_nCellWidth - tw) / 2;
                        // With titles, 12 pixels are set aside before centring. A thumbnail 100
                        // high starts 6 pixels down in a 124-pixel cell, just as it does in the
                        // 112-pixel cell of the thumbnail mode.
                        const int ty = m_nMode == kModeBoth ? y + (m_nCellHeight - th - 12) / 2
                                                            : y + (m_nCellHeight - th) / 2;
                        DrawDibDraw(drawDib.get(), memDC, tx, ty, tw, th, &m_thumbInfo.header, bits, 0, 0, tw,
                                    th, 0);
                    }
                }
                if (m_nMode == kModeBoth || m_nMode == kModeTitle) {
                    std::string title;
                    doc->GetRecordTitle(index, title);
                    // The title takes the bottom 20 pixels of the cell in both modes that show
                    // one; in a title-only cell, 24 high, it starts 4 pixels down.
                    RECT text{x + 3, y + m_nCellHeight - 20, x + m_nCellWidth - 3, y + m_nCellHeight};
                    memDC->DrawText(
                        title, text,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_NOCLIP);
                }
            }
        }
        memDC->SelectObject(oldFont);
    } else if (count > 0 && doc) {
        // The index of the loaded record is not needed for drawing, hence the null argument.
        // Without a valid image the window shows the plain background.
        C_Image* image = doc->GetOriginalImage(nullptr);
        if (image && image->IsValid())
            image->DrawInWindow(GetDrawWindow(), memDC);
    }
    BitBlt(screenDC, 0, 0, clientW, clientH, memDC, 0, 0, SRCCOPY);
}

void C_BrowseView::Redraw() {
    QWidget* window = GetDrawWindow();
    // In a slide show the full-screen window is painted as well as the view. repaint() paints
    // before it returns, unlike the update() used in OnUpdate, which leaves the painting to the
    // event loop.
    if (window != this)
        window->repaint();
    repaint();
}

// ---- Original image ----

void C_BrowseView::SetCurrentRecord(int index) {
    m_nCurrent = index;
    // Only the original mode loads and paints here. In the grid modes the index alone changes, and
    // the caller sees to the repaint, as OnUpdate does.
    if (m_nMode == kModeOriginal) {
        LoadOriginalImage();
        Redraw();
    }
}

void C_BrowseView::LoadOriginalImage() {
    C_BrowseDoc* doc = GetDocument();
    if (!doc)
        return;
    // Stays null outside a slide show. The pointer is kept so that the busy cursor is ended on the
    // same window where it was set.
    C_FullScreenWnd* busyWnd = nullptr;
    if (m_bSlideShow) {
        if (C_CatalogHost* host = GetCatalogHost())
            busyWnd = host->GetFullScreenWnd();
    }
    if (busyWnd)
        busyWnd->SetBusyCursor(1);
    int shown = -1;
    C_Image* image = doc->GetOriginalImage(&shown);
    // The image and its record index belong to the document, so a record already loaded, perhaps
    // through another view, is not read again.
    if (image && (shown != m_nCurrent || !image->IsValid())) {
        image->Free();
        // The index is reset before the file is opened, so a missing path or a failed load leaves
        // no record marked as loaded, and the next call tries again.
        doc->SetOriginalImageIndex(-1);
        std::string path;
        if (doc->GetRecordFullPath(m_nCurrent, path)) {
            C_LayeredImage layered;
            if (layered.OpenAsPalette(path) == FMT_OK) {
                if (C_Image* active = layered.GetActiveLayerImage()) {
                    // The image is taken over while the layered image still exists; that local
                    // object ends with this block.
                    image->Attach(*active);
                    doc->SetOriginalImageIndex(m_nCurrent);
                }
            }
        }
    }
    if (busyWnd)
        busyWnd->SetBusyCursor(0);
}

// Changes the image in memory, not the file, so the adjustment is lost once LoadOriginalImage
// frees the image for another record.
void C_BrowseView::AdjustOriginalImage(int kind, int value) {
    C_BrowseDoc* doc = GetDocument();
    C_Image* image = doc ? doc->GetOriginalImage(nullptr) : nullptr;
    if (!image || !image->IsValid())
        return;
    const int parameters[3] = {value, 0, 0};
    image->ApplyColorAdjustment(kind, parameters, nullptr);
    // The document holds the image for its views, so they are all repainted, this one included.
    doc->UpdateAllViews(nullptr);
}

// ---- Document ----

void C_BrowseView::OnInitialUpdate() {
    // The mode is taken from the document before the base class call, so that updates made during
    // that call already use it.
    if (C_BrowseDoc* doc = GetDocument())
        m_nMode = doc->GetDisplayMode();
    CScrollView::OnInitialUpdate();
    // UpdateLayout compares with the sizes set before, so it gets a defined starting point of
    // zero.
    SetScrollSizes(MM_TEXT, {0, 0}, {0, 0}, {0, 0});
    UpdateLayout();
    update();
}

void C_BrowseView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) {
    auto* record = dynamic_cast<CatalogRecordHint*>(hintObject);
    // A record added outside the visible rows needs no repaint. IsRecordVisible has by then run
    // UpdateLayout, so in the grid modes the scroll range has grown with the list all the same.
    if (hint == kCatalogHintRecordAdded && record) {
        if (!IsRecordVisible(record->m_nIndex))
            return;
    } else if (hint == catalog_view_draw::kHintCurrentRecord && record) {
        // In the original mode this also loads the image, so views of one document follow each
        // other's current record.
        SetCurrentRecord(record->m_nIndex);
    }
    QWidget* window = GetDrawWindow();
    // update() only marks the window for painting, so a run of notices, as from many added
    // records, can be merged into one repaint.
    if (window != this)
        window->update();
    update();
}

void C_BrowseView::NotifyCurrentRecord() {
    C_BrowseDoc* doc = GetDocument();
    if (!doc)
        return;
    // With neither thumbnails nor records there is no current record to pass on, so the views,
    // this one included, are just repainted.
    if (!doc->StoresThumbnails() && doc->GetRecordCount() == 0) {
        doc->UpdateAllViews(nullptr);
        return;
    }
    // The hint lives on the stack, which is enough because the views are called before
    // UpdateAllViews returns. Passing this as the sender leaves this view out, so its own index is
    // not set again.
    CatalogRecordHint hint(m_nCurrent);
    doc->UpdateAllViews(this, catalog_view_draw::kHintCurrentRecord, &hint);
}

void C_BrowseView::OnActivateView(bool activate, CView* activateView, CView* deactivateView) {
    CScrollView::OnActivateView(activate, activateView, deactivateView);
    // Repaints on losing activation as well as on gaining it, while the host is told only about
    // the latter.
    Redraw();
    if (activate) {
        if (C_BrowserHost* host = GetBrowserHost())
            host->UpdateForActiveView();
    }
}
