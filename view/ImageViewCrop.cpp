// The Simple Crop tool's rectangle: which part of it lies under the mouse,
// how a drag reshapes or moves it, its outline, and the crop itself. The
// rectangle and its flag are the layered image's (canvas coordinates).

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "document/LayeredImage.h"
#include "resources/PointerModes.h"
#include "resources/ids/DocumentIds.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

namespace {

// Reach of an edge in canvas pixels, both sides included: an edge at 100 is caught from 98 to 102.
constexpr int kNear = 2;
// Combined by XOR, this flips the top bit of each colour channel, a shift of 128 either way: 0x20
// becomes 0xA0 and 0x80 becomes 0x00. The outline therefore shows on mid-grey too, and drawing it
// twice restores the picture.
constexpr COLORREF kMarqueeGrey = 0x808080;

}  // namespace

BOOL CKZRView::HasCropRect() const {
    const C_LayeredImage* image = GetLayeredImage();
    return image && image->HasCropRect() ? TRUE : FALSE;
}

// Returns a copy, unlike the reference TrackCropRect works on. The values only mean something
// while HasCropRect is true.
RECT CKZRView::GetCropRect() const {
    C_LayeredImage* image = GetLayeredImage();
    return image ? image->GetCropRect() : RECT{0, 0, 0, 0};
}

void CKZRView::ClearCropRect() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    // Only the flag is dropped. The old coordinates stay until TrackCropRect zeroes them at the
    // start of the next rectangle. The null sender below makes this view redraw as well.
    image->SetHasCropRect(FALSE);
    if (CKZRDoc* doc = GetDocument())
        doc->UpdateAllViews(nullptr, 0);
}

void CKZRView::ApplySimpleCrop() {
    C_LayeredImage* image = GetLayeredImage();
    // A preview session keeps the layer's image: cropping waits for its end.
    if (!image || !FinishModalOperation())
        return;
    image->ApplySimpleCrop();
    UpdateAllViews();
}

// The order decides what is cropped: a drawn rectangle comes first, then a running Advanced Crop,
// and last the selection. The Advanced Crop test has to precede FinishModalOperation, since that
// session is to be applied here, not merely settled.
void CKZRView::OnImageCrop() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    if (image->HasCropRect()) {
        ApplySimpleCrop();
        return;
    }
    // A running Advanced Crop is what the user crops with.
    if (image->GetActiveToolCommand() == ID_ADVANCED_CROP) {
        ApplyModalOperation();
        return;
    }
    if (!FinishModalOperation())
        return;
    image->CropToSelection();
    UpdateAllViews();
}

int CKZRView::CropHitMode(POINT client) {
    if (!HasCropRect())
        return kPointerCropNew;
    // The rectangle is in canvas coordinates, so the mouse point goes from client to layer and
    // then by the layer's position to canvas. With the layer at (10, 20), layer point (5, 5)
    // becomes (15, 25).
    POINT p = client;
    ClientToLayerPoint(p);
    const POINT origin = GetLayerPosition();
    p = {p.x + origin.x, p.y + origin.y};
    const RECT r = GetCropRect();
    auto near = [](LONG a, LONG b) { return std::labs(a - b) <= kNear; };
    const bool left = near(p.x, r.left), right = near(p.x, r.right);
    const bool top = near(p.y, r.top), bottom = near(p.y, r.bottom);
    // Corners are tested before edges, because a point near a corner is also near two edges and
    // would otherwise never be taken as a corner.
    if (left && top)
        return kPointerCropTopLeft;
    if (right && top)
        return kPointerCropTopRight;
    if (right && bottom)
        return kPointerCropBottomRight;
    if (left && bottom)
        return kPointerCropBottomLeft;
    if (left)
        return kPointerCropLeft;
    if (top)
        return kPointerCropTop;
    if (right)
        return kPointerCropRight;
    if (bottom)
        return kPointerCropBottom;
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
        return kPointerCropMove;
    return kPointerCropNew;
}

// Handles one mouse move of a drag. It edits the image's rectangle in place, then saves the mode
// and start point that the next move continues from.
void CKZRView::TrackCropRect() {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    RECT& r = image->GetCropRect();
    if (!image->HasCropRect())
        r = {0, 0, 0, 0};
    int mode = m_nDragKind;
    const POINT a = m_dragStart, c = m_dragCurrent;
    int width = 0, height = 0;
    GetCanvasSize(width, height);
    // A corner or edge dragged past the opposite one swaps with it; the
    // mode follows to the edge or corner now under the mouse.
    auto swapX = [&] {
        // Dragging the left edge of 10..50 to 70 gives left 70 and right 50. The swap makes that
        // 50..70 and the mode becomes the right edge, so the next move changes the side under the
        // mouse.
        if (r.left <= r.right)
            return;
        std::swap(r.left, r.right);
        switch (mode) {
            case kPointerCropLeft:
                mode = kPointerCropRight;
                break;
            case kPointerCropRight:
                mode = kPointerCropLeft;
                break;
            case kPointerCropTopLeft:
                mode = kPointerCropTopRight;
                break;
            case kPointerCropTopRight:
                mode = kPointerCropTopLeft;
                break;
            case kPointerCropBottomRight:
                mode = kPointerCropBottomLeft;
                break;
            case kPointerCropBottomLeft:
                mode = kPointerCropBottomRight;
                break;
            default:
                break;
        }
    };
    auto swapY = [&] {
        if (r.top <= r.bottom)
            return;
        std::swap(r.top, r.bottom);
        switch (mode) {
            case kPointerCropTop:
                mode = kPointerCropBottom;
                break;
            case kPointerCropBottom:
                mode = kPointerCropTop;
                break;
            case kPointerCropTopLeft:
                mode = kPointerCropBottomLeft;
                break;
            case kPointerCropTopRight:
                mode = kPointerCropBottomRight;
                break;
            case kPointerCropBottomRight:
                mode = kPointerCropTopRight;
                break;
            case kPointerCropBottomLeft:
                mode = kPointerCropTopLeft;
                break;
            default:
                break;
        }
    };
    switch (mode) {
        case kPointerCropNew:
            // The start point stays fixed for a new rectangle, so sorting the two points lets the
            // drag go in any direction.
            r = {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
            break;
        case kPointerCropLeft:
            r.left = c.x;
            swapX();
            break;
        case kPointerCropRight:
            r.right = c.x;
            swapX();
            break;
        case kPointerCropTop:
            r.top = c.y;
            swapY();
            break;
        case kPointerCropBottom:
            r.bottom = c.y;
            swapY();
            break;
        case kPointerCropTopLeft:
        case kPointerCropTopRight:
        case kPointerCropBottomRight:
        case kPointerCropBottomLeft:
            if (mode == kPointerCropTopLeft || mode == kPointerCropBottomLeft)
                r.left = c.x;
            else
                r.right = c.x;
            if (mode == kPointerCropTopLeft || mode == kPointerCropTopRight)
                r.top = c.y;
            else
                r.bottom = c.y;
            // Both swaps may apply in one move, each building on the mode the other left: top left
            // becomes top right, then bottom right.
            swapX();
            swapY();
            break;
        case kPointerCropMove: {
            const LONG dx = c.x - a.x, dy = c.y - a.y;
            r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
            // At a canvas border the rectangle is pushed back whole, so its size is kept: -5..20
            // becomes 0..25.
            if (r.left < 0) {
                r.right -= r.left;
                r.left = 0;
            }
            if (r.top < 0) {
                r.bottom -= r.top;
                r.top = 0;
            }
            if (r.right > width) {
                r.left -= r.right - width;
                r.right = width;
            }
            if (r.bottom > height) {
                r.top -= r.bottom - height;
                r.bottom = height;
            }
            break;
        }
        default:
            break;
    }
    // Moving adds the distance since the last event, so the start has to follow the mouse;
    // otherwise earlier distances would be added again.
    if (mode != kPointerCropNew)
        m_dragStart = c;
    // A move keeps its size and was limited above. Other modes get at least one pixel each way and
    // are then cut to the canvas.
    if (mode != kPointerCropMove) {
        if (r.right == r.left)
            r.right = r.left + 1;
        if (r.bottom == r.top)
            r.bottom = r.top + 1;
        r = {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, width),
             std::min<LONG>(r.bottom, height)};
    }
    m_nDragKind = mode;
    m_trackingValues[0] = mode;
    // Clipping can still leave nothing: at x equal to the canvas width, the one-pixel rectangle is
    // cut to zero width and the flag goes off.
    image->SetHasCropRect(r.right > r.left && r.bottom > r.top ? TRUE : FALSE);
    update();
}

void CKZRView::DrawCropRect(CDC* dc) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter || !HasCropRect())
        return;
    RECT r = GetCropRect();
    CanvasToClientRect(r);
    // Keeps the XOR mode and the pen from affecting whatever is painted next.
    painter->save();
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(QColor::fromRgb(GetRValue(kMarqueeGrey), GetGValue(kMarqueeGrey), GetBValue(kMarqueeGrey)));
    pen.setWidth(1);
    pen.setStyle(m_bDragActive ? Qt::SolidLine : Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the given width and height. Subtracting 1 keeps
    // the outline inside: for 10..20 the width is 9 and pixels 10 to 19 are drawn.
    painter->drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
    painter->restore();
}
