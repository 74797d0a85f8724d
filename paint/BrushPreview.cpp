// Brushes drawn on device contexts: the list cell and dialog previews, and
// the angle and roundness diagram of the brush settings.
#include <cmath>
#include <numbers>

#include "common/Random.h"
#include "common/Sizes.h"
#include "paint/BrushDefinition.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"

namespace {

// The frame every preview sits in: a 1-pixel black pen around a white field.
void DrawPreviewFrame(CDC* dc, const RECT& rect) {
    // The caller's pen and brush are selected again at the end, so the frame leaves no trace in
    // the state of the dc.
    CPen* oldPen = dc->SelectObject(GetStockPen(BLACK_PEN));
    CBrush* oldBrush = dc->SelectObject(GetStockBrush(WHITE_BRUSH));
    dc->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// The N x N tip (or colour picture) stretched to d x d, centred in rect.
void StretchTipIntoRect(CDC* dc, const C_Image& shown, int n, int d, const RECT& rect, int stretchMode) {
    // Halving rounds down, so an odd leftover pixel goes to the right: a rect 40 wide with d = 25
    // gives an offset of 7, leaving 8 on the other side.
    const int x = rect.left + (rect.right - rect.left - d) / 2;
    const int y = rect.top + (rect.bottom - rect.top - d) / 2;
    // A tip scaled below 2 pixels becomes one black dot whatever its picture holds, so that a tiny
    // brush still shows.
    if (d < 2) {
        const RECT pixel = {x, y, x + 1, y + 1};
        dc->FillRect(pixel, GetStockBrush(BLACK_BRUSH));
        return;
    }
    const int oldMode = dc->SetStretchBltMode(stretchMode);
    shown.DrawDib(dc, x, y, d, d, 0, 0, n, n);
    dc->SetStretchBltMode(oldMode);
}

}  // namespace

// The returned percent comes from GetPreviewFit and is returned even when the tip renders to
// nothing, in which case only the empty frame is visible. The image is the caller's scratch space:
// it is wiped, drawn on and inverted here.
int C_BrushDefinition::DrawPreview(C_Image& image, CDC* dc, const RECT& rect) {
    DrawPreviewFrame(dc, rect);
    int d = 0, percent = 0;
    GetPreviewFit(rect, d, percent);
    image.FillBits(0);
    // Restarting from the same seed makes random choices during rendering repeat, so the preview
    // looks the same at each repaint.
    SetRandomSeed(1);
    const int n = RenderTipPercent(image, percent, false, false, nullptr);
    if (n < 1)
        return percent;
    // The tip is rendered on a zero background, which would show as black; inverting gives a dark
    // tip on the white field.
    image.InvertBits();
    StretchTipIntoRect(dc, image, n, d, rect, COLORONCOLOR);
    return percent;
}

void C_BrushDefinition::DrawPreviewWithThreshold(C_Image& image, C_Image* colourImage, CDC* dc,
                                                 const RECT& rect, bool threshold, bool manual, int level) {
    DrawPreviewFrame(dc, rect);
    int d = 0, percent = 0;
    GetPreviewFit(rect, d, percent);
    int n = 0;
    const C_Image* shown = RenderPreviewImage(image, colourImage, rect, threshold, manual, level, n);
    if (n < 1)
        return;
    // RenderPreviewImage returns the image it chose to show; a pointer other than &image means the
    // colour picture.
    const bool colour = shown != &image;
    // When shrinking, BLACKONWHITE combines the dropped pixels in favour of black, so thin parts
    // of a thresholded tip survive. That would distort colours, so a colour picture uses
    // COLORONCOLOR, which simply drops rows and columns.
    StretchTipIntoRect(dc, *shown, n, d, rect, threshold && !colour ? BLACKONWHITE : COLORONCOLOR);
}

// Besides drawing, this fills handles with the centres of the drawn circles: [0] at the end of the
// angle line, [1] and [2] on either side of the centre across it. They are filled even when n is
// below 1 and no shape is drawn.
void C_BrushDefinition::DrawShapeDiagram(C_Image& image, CDC* dc, const RECT& rect, POINT handles[3]) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const int g = GetDragTolerance();
    const int n = GetShapeDiagramSize(rect);
    image.FillBits(0);
    CBrush* oldBrush = dc->SelectObject(GetStockBrush(WHITE_BRUSH));
    dc->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    dc->SelectObject(oldBrush);
    if (n >= 1) {
        RenderShapeMask(image, n);
        image.InvertBits();  // a black shape on white
        const int oldMode = dc->SetStretchBltMode(BLACKONWHITE);
        // Adding 1 before halving puts the middle pixel of an odd shape on the centre: width 100
        // and n = 51 start it at 25, and 25 + 25 is the 50 used for cx.
        image.DrawDib(dc, rect.left + (width - n + 1) / 2, rect.top + (height - n + 1) / 2, n, n, 0, 0, n, n);
        dc->SetStretchBltMode(oldMode);
    }
    // Screen y grows downward: the line at -angle turns counter-clockwise for a positive angle.
    const double cx = rect.left + width / 2, cy = rect.top + height / 2;
    const double a = NormalizeAngle(-m_angle) * std::numbers::pi / 180.0;
    // Integer arithmetic throughout. With n = 100 and g = 4 the length is 50 + 28 / 3 = 59, so the
    // circle of radius 4 stays clear of the shape's edge at 50.
    const double length = n / 2 + (2 * g + 20) / 3;
    // The stored centre is the truncated one that is really drawn around. Ellipse leaves out the
    // right and bottom edges, hence the + 1 that makes the circle 2g + 1 pixels wide and
    // symmetrical.
    auto circleAt = [&](double x, double y, POINT& centre) {
        centre = {static_cast<LONG>(x), static_cast<LONG>(y)};
        dc->Ellipse(centre.x - g, centre.y - g, centre.x + g + 1, centre.y + g + 1);
    };
    dc->MoveTo(static_cast<int>(cx), static_cast<int>(cy));
    const double ex = cx + length * std::cos(a), ey = cy + length * std::sin(a);
    dc->LineTo(static_cast<int>(ex), static_cast<int>(ey));
    circleAt(ex, ey, handles[0]);
    // The short axis in pixels, rounded to nearest: n = 100 and roundness 25 give 25, and a
    // distance of 26 / 2 = 13. Below 2 the distance is 3 / 2 = 1, so the two handles never share
    // the exact centre.
    const int m = (n * m_roundness + 50) / 100;
    const double distance = (m < 2 ? 3 : m + 1) / 2;
    const double b = a + std::numbers::pi / 2;
    circleAt(cx + distance * std::cos(b), cy + distance * std::sin(b), handles[1]);
    circleAt(cx - distance * std::cos(b), cy - distance * std::sin(b), handles[2]);
}

// Creates the cached cell bitmap on first use. A bitmap already kept is accepted without comparing
// sizes, so the cell size must stay the same for as long as it is kept.
bool C_BrushDefinition::EnsureTipBitmap(int width, int height) {
    if (m_tipBitmap)
        return true;
    std::unique_ptr<CDC> screen = CDC::GetScreenDC();
    CDC screenLike;
    auto bitmap = std::make_unique<CBitmap>();
    // The format is taken from the screen, because a bitmap compatible with a fresh memory DC
    // would be monochrome.
    if (!bitmap->CreateCompatibleBitmap(screen ? screen.get() : &screenLike, width, height))
        return false;
    m_tipBitmap = std::move(bitmap);
    return true;
}

// Draws the cell on dc and then copies the result into m_tipBitmap; later calls just copy it back
// until m_cellDirty is set. The kept path looks at none of the flags, so a change of selection,
// threshold or outline shows only after the cell is marked dirty.
void C_BrushDefinition::DrawPaletteCell(CDC* dc, const RECT& rect, bool threshold, bool outline,
                                        bool selected, C_Image& tipImage, C_Image* colourImage,
                                        CFont* smallFont) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (!m_cellDirty && m_tipBitmap) {
        std::unique_ptr<CDC> kept = CDC::CreateCompatibleDC(dc);
        kept->SelectObject(m_tipBitmap.get());
        BitBlt(dc, rect.left, rect.top, width, height, kept.get(), 0, 0, SRCCOPY);
        kept->SelectObject(nullptr);
        return;
    }
    const bool haveBitmap = EnsureTipBitmap(width, height);

    CPen pen;
    pen.CreatePen(PS_SOLID, selected ? 3 : 1, selected ? RGB(0, 0, 0) : RGB(0xC0, 0xC0, 0xC0));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(GetStockBrush(WHITE_BRUSH));
    dc->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    dc->SelectObject(oldBrush);
    // The pen is a local object and must be out of the dc before it is destroyed on return.
    dc->SelectObject(oldPen);

    tipImage.FillBits(0);
    SetRandomSeed(1);
    const int n = RenderTip(tipImage, 255, threshold, outline, false, true, colourImage);
    if (n >= 1) {
        const C_Image* shown = &tipImage;
        if (m_pictureMode == kTwoPictures && colourImage && colourImage->IsValid()) {
            colourImage->SetForegroundColor(RGB(255, 255, 255));
            // The colour picture is painted white wherever the tip is 0, so only the part inside
            // the tip remains visible. This alters the caller's colourImage.
            colourImage->FillWhereMaskEquals(0, &tipImage, 0, 0, 0, n, n, 0, 0, n, n);
            shown = colourImage;
        } else {
            tipImage.InvertBits();
        }
        int d = m_diameter;
        int textHeight = 0;
        CFont* oldFont = smallFont ? dc->SelectObject(smallFont) : nullptr;
        // A brush that fits is drawn at its real size without a label. A larger one is shrunk to
        // leave room for its diameter as text: in a 40 x 40 cell with text 13 high, diameter 50
        // exceeds 36, so d = 23 and the tip starts 2 pixels from the top.
        if (d > width - 4) {
            textHeight = dc->GetTextExtent("A").cy;
            d = width - 4 - textHeight;
            RECT text = rect;
            const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
            const int oldMode = dc->SetBkMode(TRANSPARENT);
            dc->DrawText(std::to_string(m_diameter), text, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
            dc->SetBkMode(oldMode);
            dc->SetTextColor(oldColour);
        }
        if (oldFont)
            dc->SelectObject(oldFont);
        const int x = rect.left + (width - d) / 2;
        const int y = rect.top + (height - d - textHeight) / 2;
        if (d < 2) {
            const RECT pixel = {x, y, x + 1, y + 1};
            dc->FillRect(pixel, GetStockBrush(BLACK_BRUSH));
        } else {
            const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
            shown->DrawDib(dc, x, y, d, d, 0, 0, n, n);
            dc->SetStretchBltMode(oldMode);
        }
    }
    // Without a bitmap the cell stays dirty and is drawn in full at each call.
    if (haveBitmap) {
        std::unique_ptr<CDC> kept = CDC::CreateCompatibleDC(dc);
        kept->SelectObject(m_tipBitmap.get());
        BitBlt(kept.get(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
        kept->SelectObject(nullptr);
        m_cellDirty = 0;
    }
}
