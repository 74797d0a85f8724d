/*
 * Surrounds an image view with two ruler strips and gives the window its title. The rulers are
 * painted into m_rulerSurface, a kept picture as large as the frame, and paintEvent copies the
 * strips from it. The mouse mark is inverted into that same picture, so m_bMarkShown has to match
 * what the picture holds. The view calls DrawRulers with null after a zoom or scroll, which
 * refreshes the picture and queues a paint. The view pointer is borrowed and is dropped through
 * ForgetView when the view is destroyed.
 */
#include "view/ChildFrame.h"

#include <QMdiSubWindow>
#include <QPainter>

#include "document/LayeredImage.h"
#include "platform/ui/Document.h"
#include "resources/StringTable.h"
#include "resources/ids/SharedIds.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

constexpr size_t kMaxTitleLayerName = 40;

// The first count characters of UTF-8 text; the whole text when it is shorter.
std::string FirstCharacters(const std::string& text, size_t count, bool& cut) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so only lead bytes are counted and the
        // cut never splits one. With a count of 2, "aéb" (61 C3 A9 62) has lead bytes at 0, 1 and
        // 3; the third one finds the counter at 2, and the first three bytes are returned.
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && characters++ == count) {
            cut = true;
            return text.substr(0, i);
        }
    }
    cut = false;
    return text;
}

}  // namespace

CChildFrame::CChildFrame() = default;

// Qt drops the filter of a destroyed filter object itself; the sub-window
// may already be half destroyed here (it deletes its children).
CChildFrame::~CChildFrame() = default;

void CChildFrame::SetView(CView* view) {
    CMDIChildWnd::SetView(view);
    // A view of another class leaves this null; the rulers then count as hidden and the title gets
    // no layer name.
    m_pImageView = dynamic_cast<CKZRView*>(view);
    RepositionView();
}

void CChildFrame::ForgetView(const CView* view) {
    // The view's destructor calls this. Only the matching view is dropped, so a frame that was
    // given another view meanwhile keeps it.
    if (m_pImageView && static_cast<const CView*>(m_pImageView) == view)
        m_pImageView = nullptr;
}

CKZRView* CChildFrame::GetImageView() const {
    return m_pImageView;
}

bool CChildFrame::RulersShown() const {
    return m_pImageView && m_pImageView->GetRulersShown();
}

void CChildFrame::UpdateRulers() {
    RepositionView();
    DrawRulers(nullptr);
}

void CChildFrame::RepositionView() {
    if (IsIconic() || !m_pImageView)
        return;
    // The central widget fills the contents rectangle: the margins keep the
    // strips free.
    const int inset = RulersShown() ? kRulerSize : 0;
    setContentsMargins(inset, inset, 0, 0);
}

RulerColors CChildFrame::GetRulerColors() const {
    return ChooseRulerColors(palette(), GetImageViewHost().GetBlackAndWhiteRuler() != 0);
}

BOOL CChildFrame::GetRulerLayout(RulerLayout& layout) const {
    if (!m_pImageView)
        return FALSE;
    const C_LayeredImage* image = m_pImageView->GetLayeredImage();
    RECT scrolled{};
    RECT canvas{};
    if (!image || !m_pImageView->GetVisibleImageRect(scrolled, canvas))
        return FALSE;
    // Scrolled client coordinates to the view's client, then to the frame's.
    const POINT scroll = m_pImageView->GetScrollOffset();
    const QPoint origin = m_pImageView->mapTo(this, QPoint(0, 0));
    // With the view at 16 in the frame and scrolled by 100, dx is -84, so an image edge at 120 in
    // scrolled coordinates lies at 36 in the frame.
    const int dx = origin.x() - scroll.x;
    const int dy = origin.y() - scroll.y;
    layout.client = RECT{0, 0, width(), height()};
    layout.visibleScreen =
        RECT{scrolled.left + dx, scrolled.top + dy, scrolled.right + dx, scrolled.bottom + dy};
    layout.visibleCanvas = canvas;
    const POINT size = image->GetCanvasSize();
    layout.canvas = SIZE{size.x, size.y};
    layout.scale = m_pImageView->GetZoomScale();
    layout.unit = GetImageViewHost().GetRulerUnit();
    // Pixels take the per-inch figure as well; only centimetres use the other one.
    layout.resolution =
        layout.unit == kRulerUnitCentimetres ? image->GetResolutionPerCm() : image->GetResolutionPerInch();
    return TRUE;
}

// Inverting twice at the same point restores the pixels, so one method both draws and erases the
// mark. The remembered point must not change between the two calls.
void CChildFrame::InvertMark() {
    if (!m_rulerSurface.IsValid())
        return;
    CDC dc;
    dc.SelectObject(&m_rulerSurface);
    InvertRulerMark(dc, RECT{0, 0, width(), height()}, POINT{m_nMarkX, m_nMarkY});
    dc.SelectObject(nullptr);
}

void CChildFrame::RedrawSurface() {
    // The rulers are painted afresh below. Were the flag left set, the next TrackRulerCursor would
    // invert at the old point to erase a mark that is gone, and so draw one.
    m_bMarkShown = 0;
    if (width() < 1 || height() < 1)
        return;
    if (m_rulerSurface.GetImage().size() != size())
        m_rulerSurface.GetImage() = QImage(size(), QImage::Format_RGB32);
    if (!m_rulerSurface.IsValid())
        return;
    CDC dc;
    dc.SelectObject(&m_rulerSurface);
    RulerLayout layout;
    const bool image = GetRulerLayout(layout);
    PaintRulers(dc, RECT{0, 0, width(), height()}, GetRulerColors(), image ? &layout : nullptr);
    dc.SelectObject(nullptr);
}

// With null the kept picture is redrawn and the two strips are queued for paintEvent; with a
// context the rulers go straight into it and the kept picture only loses its mark.
void CChildFrame::DrawRulers(CDC* dc) {
    if (!RulersShown())
        return;
    if (!dc) {
        RedrawSurface();
        update(QRect(0, 0, width(), kRulerSize));
        update(QRect(0, 0, kRulerSize, height()));
        return;
    }
    // The mark lives on the kept surface only; it goes before anything else is drawn.
    if (m_bMarkShown) {
        InvertMark();
        m_bMarkShown = 0;
    }
    RulerLayout layout;
    const bool image = GetRulerLayout(layout);
    PaintRulers(*dc, RECT{0, 0, width(), height()}, GetRulerColors(), image ? &layout : nullptr);
}

void CChildFrame::TrackRulerCursor(POINT point) {
    if (!RulersShown())
        return;
    // After a resize the picture is rebuilt first. That also clears the mark flag, so nothing is
    // erased at a point that belonged to the old size.
    if (m_rulerSurface.GetImage().size() != size())
        RedrawSurface();
    // The old mark has to go before m_nMarkX and m_nMarkY are overwritten, since its point is
    // known only from them.
    if (m_bMarkShown)
        InvertMark();
    // Zoomed in, the mark jumps from one image pixel to the next: at level 8 with no centring
    // offset, x = 21 becomes 16.
    m_pImageView->SnapClientPoint(point);
    const QPoint origin = m_pImageView->mapTo(this, QPoint(0, 0));
    m_nMarkX = point.x + origin.x();
    m_nMarkY = point.y + origin.y();
    InvertMark();
    m_bMarkShown = 1;
    update(QRect(0, 0, width(), kRulerSize));
    update(QRect(0, 0, kRulerSize, height()));
}

std::string CChildFrame::ComposeTitle(const std::string& windowText, const std::string& layerName,
                                      bool paintOnMask, bool modified) {
    bool cut = false;
    std::string title = windowText + " [ " + FirstCharacters(layerName, kMaxTitleLayerName, cut);
    if (cut)
        title += "...";
    title += " ]";
    if (paintOnMask)
        title += LoadStr(IDS_MASK_CAPTION);
    if (modified)
        title += " *";
    return title;
}

void CChildFrame::OnUpdateFrameTitle(BOOL addToTitle) {
    CDocument* document = GetActiveDocument();
    if (!addToTitle || !document)
        return;
    std::string title = document->GetTitle();
    C_LayeredImage* image = m_pImageView ? m_pImageView->GetLayeredImage() : nullptr;
    // Without a usable image the title stays the bare document name, with no modified star either.
    if (image) {
        C_ImageLayer* layer = image->GetActiveLayer();
        title = ComposeTitle(title, layer ? layer->GetProps()->m_name : std::string(),
                             layer && layer->IsPaintOnMask(), document->IsModified());
    }
    setWindowTitle(QString::fromStdString(title));
    if (QMdiSubWindow* sub = GetSubWindow())
        sub->setWindowTitle(QString::fromStdString(title));
}

void CChildFrame::OnNcLButtonDown() {
    if (CKZRView* view = GetImageViewHost().GetActiveImageView())
        view->setFocus(Qt::MouseFocusReason);
}

void CChildFrame::paintEvent(QPaintEvent* event) {
    CMDIChildWnd::paintEvent(event);
    if (IsIconic() || !RulersShown())
        return;
    // A paint can come before any picture of this size was made, so it is built on demand here.
    if (m_rulerSurface.GetImage().size() != size())
        RedrawSurface();
    if (!m_rulerSurface.IsValid())
        return;
    QPainter painter(this);
    ShowRulerStrips(painter, m_rulerSurface.GetImage(), width(), height(), kRulerSize);
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
    CMDIChildWnd::resizeEvent(event);
    DrawRulers(nullptr);
    RepositionView();
}
