/*
 * Draws GDI-style figures, paths and pictures with a QPainter on a QImage, which is either a
 * selected bitmap's image or the caller's DIB memory. Selecting or attaching a surface starts the
 * painter; figure methods build a QPainterPath on pixel centres and hand it to Draw, which applies
 * pen, brush, fill mode and raster mode. While a path bracket is open, several of them record into
 * m_path instead, to be painted once the bracket has ended. A bitmap and its context point at each
 * other, so selecting, moving and destroying must clear both sides. GetDIBits copies a bitmap's
 * rows out again.
 */
#include "platform/gdi/DC.h"

#include "platform/gdi/Palette.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

QColor Rgb(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Brightness of a colour, 0..255, as a mono surface decides black or white.
int Brightness(COLORREF c) {
    // The weights add up to 100, so white gives exactly 255. Pure green gives 150 and counts as
    // white at the threshold of 128; pure red gives 76 and counts as black.
    return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
}

}  // namespace

// Bitmaps -------------------------------------------------------------------

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    if (!dc || width < 1 || height < 1)
        return false;
    // Mono bitmaps are kept as 8-bit grey, with black as 0 and white as 255. The image is built in
    // a local first, so a failed allocation leaves the bitmap as it was.
    const bool mono = dc->IsMonoContext();
    QImage image(width, height, mono ? QImage::Format_Grayscale8 : dc->GetFormat());
    if (image.isNull())
        return false;
    image.fill(mono ? QColor(0, 0, 0) : QColor(Qt::black));
    m_image = std::move(image);
    m_mono = mono;
    return true;
}

CBitmap::CBitmap(CBitmap&& other) noexcept {
    *this = std::move(other);
}

CBitmap& CBitmap::operator=(CBitmap&& other) noexcept {
    if (this != &other) {
        // Both contexts have to let go before the images change, because their painters work
        // directly on them. Deselecting also clears m_selectedInto on this side and the other, so
        // neither link needs to be moved.
        if (m_selectedInto)
            m_selectedInto->SelectObject(nullptr);
        if (other.m_selectedInto)
            other.m_selectedInto->SelectObject(nullptr);
        m_image = std::move(other.m_image);
        m_mono = other.m_mono;
        other.m_image = QImage();
        other.m_mono = false;
    }
    return *this;
}

CBitmap::~CBitmap() {
    // Ends the context's painter before the image under it is destroyed.
    if (m_selectedInto)
        m_selectedInto->SelectObject(nullptr);
}

bool CBitmap::DeleteObject() {
    if (m_selectedInto)
        m_selectedInto->SelectObject(nullptr);
    if (m_image.isNull())
        return false;
    m_image = QImage();
    m_mono = false;
    return true;
}

// Pens and brushes ------------------------------------------------------------

bool CPen::CreatePen(int style, int width, COLORREF color) {
    // A pen that already exists has to be deleted before it can be made anew. The range check
    // needs the style constants from PS_SOLID to PS_NULL to be consecutive.
    if (m_valid || style < PS_SOLID || style > PS_NULL)
        return false;
    m_valid = true;
    m_style = style;
    m_width = std::max(width, 0);
    m_color = color;
    return true;
}

// Only the flag is cleared. A context that still has the pen selected tests it at the next drawing
// call and strokes nothing.
bool CPen::DeleteObject() {
    const bool was = m_valid;
    m_valid = false;
    return was;
}

bool CBrush::CreateSolidBrush(COLORREF color) {
    if (m_valid)
        return false;
    m_valid = true;
    m_null = false;
    m_color = color;
    return true;
}

bool CBrush::DeleteObject() {
    const bool was = m_valid;
    m_valid = false;
    return was;
}

CBrush* GetStockBrush(int id) {
    static CBrush white, black, none;
    // The initializer of a local static runs once even with several threads, so the shared brushes
    // are set up a single time. The null brush counts as valid: FillRect succeeds with it without
    // painting, while an invalid brush makes it fail.
    static const bool made = [] {
        white.CreateSolidBrush(0x00FFFFFF);
        black.CreateSolidBrush(0);
        none.m_valid = true;
        none.m_null = true;
        return true;
    }();
    (void)made;
    switch (id) {
        case WHITE_BRUSH:
            return &white;
        case BLACK_BRUSH:
            return &black;
        case NULL_BRUSH:
            return &none;
        default:
            return nullptr;
    }
}

CPen* GetStockPen(int id) {
    static CPen white, black, none;
    static const bool made = [] {
        white.CreatePen(PS_SOLID, 1, 0x00FFFFFF);
        black.CreatePen(PS_SOLID, 1, 0);
        none.CreatePen(PS_NULL, 0, 0);
        return true;
    }();
    (void)made;
    switch (id) {
        case WHITE_PEN:
            return &white;
        case BLACK_PEN:
            return &black;
        case NULL_PEN:
            return &none;
        default:
            return nullptr;
    }
}

// Contexts ----------------------------------------------------------------

CDC::CDC() : m_pen(GetStockPen(BLACK_PEN)), m_brush(GetStockBrush(WHITE_BRUSH)), m_font(nullptr) {}

CDC::~CDC() {
    // A job left open is dropped, not sent half-painted.
    if (m_printDoc)
        AbortDoc();
    // The painter has to end while its image still exists. The bitmap may outlive this context, so
    // its back pointer is cleared too; otherwise its destructor would call into a destroyed
    // object.
    EndPainting();
    if (m_selected && m_selected->m_selectedInto == this)
        m_selected->m_selectedInto = nullptr;
}

std::unique_ptr<CDC> CDC::GetScreenDC() {
    if (!QGuiApplication::instance() || !QGuiApplication::primaryScreen())
        return nullptr;
    // The context gets no surface here, so drawing on it fails until one is selected; it can still
    // hand its format to compatible contexts and bitmaps.
    return std::make_unique<CDC>();
}

std::unique_ptr<CDC> CDC::CreateCompatibleDC(const CDC* dc) {
    auto memory = std::make_unique<CDC>();
    if (dc) {
        memory->m_format = dc->m_format;
        memory->m_mono = dc->m_mono;
    } else {
        // Without a model the new context is mono, and so are the bitmaps made for it until a
        // colour bitmap is selected into it.
        memory->m_mono = true;
    }
    return memory;
}

void CDC::EndPainting() {
    if (m_painter.isActive())
        m_painter.end();
}

// Has to run after each begin, which resets the painter's render hints.
void CDC::SetupPainter() {
    // Masks and palette indices are exact values: no blending at the edges.
    m_painter.setRenderHint(QPainter::Antialiasing, !(m_surfaceMono || m_indexed));
    m_painter.setRenderHint(QPainter::TextAntialiasing, !(m_surfaceMono || m_indexed));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    // A printer context paints on its pages only.
    if (m_printSurface && bitmap)
        return nullptr;
    CBitmap* previous = m_selected;
    // Ended before anything about the surface changes, since the painter holds a pointer to the
    // old image.
    EndPainting();
    if (previous && previous->m_selectedInto == this)
        previous->m_selectedInto = nullptr;
    m_dibImage = QImage();
    m_indexed = false;
    m_selected = bitmap;
    if (bitmap) {
        // A bitmap is selected into one context at a time.
        if (bitmap->m_selectedInto && bitmap->m_selectedInto != this)
            bitmap->m_selectedInto->SelectObject(nullptr);
        // Set only now, because the other context's SelectObject(nullptr) clears this same field.
        bitmap->m_selectedInto = this;
    }
    m_surfaceMono = bitmap && bitmap->IsMono();
    if (bitmap && bitmap->IsValid()) {
        // A colour bitmap makes later compatible bitmaps colour, as on the platform.
        if (!bitmap->IsMono()) {
            m_mono = false;
            m_format = bitmap->GetImage().format();
        }
        m_painter.begin(&bitmap->GetImage());
        SetupPainter();
    }
    return previous;
}

bool CDC::AttachDib(const BITMAPINFOHEADER* header, BYTE* bits) {
    if (!header || !bits || header->biWidth < 1 || header->biHeight == 0)
        return false;
    if (header->biBitCount != 8 && header->biBitCount != 24)
        return false;
    if (m_printSurface)
        return false;
    // Comes before the fields below are set, as it resets m_indexed and drops the previous DIB
    // image.
    SelectObject(nullptr);
    const int width = header->biWidth;
    // A negative height marks rows stored from the top down; the sign is used again below to
    // choose the flip.
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    const int bpp = header->biBitCount / 8;
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and get a
    // stride of 16.
    const qsizetype stride = (static_cast<qsizetype>(width) * bpp + 3) & ~qsizetype(3);
    m_indexed = bpp == 1;
    m_surfaceMono = false;
    // Wraps the caller's memory without copying, so bits must outlive the attachment, and drawing
    // changes it directly. In the 8-bit case the grey value of a pixel is its palette index.
    m_dibImage =
        QImage(bits, width, height, stride, m_indexed ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
    if (m_dibImage.isNull())
        return false;
    // begin resets the transform, so the flip has to come later. With height 10 a point at y 0.5
    // goes to 9.5, the last row in memory, where a bottom-up DIB keeps its top row.
    m_painter.begin(&m_dibImage);
    SetupPainter();
    // Bottom-up rows: y counts from the top of the picture.
    if (header->biHeight > 0)
        m_painter.setTransform(QTransform(1, 0, 0, -1, 0, height));
    return true;
}

CPen* CDC::SelectObject(CPen* pen) {
    // Null keeps the current pen and just returns it. The context borrows the pointer and reads
    // the pen at each stroke, so the object must outlive its selection.
    CPen* previous = m_pen;
    if (pen)
        m_pen = pen;
    return previous;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* previous = m_brush;
    if (brush)
        m_brush = brush;
    return previous;
}

CFont* CDC::SelectObject(CFont* font) {
    CFont* previous = m_font;
    if (font)
        m_font = font;
    return previous;
}

BOOL CDC::DrawImage(int x, int y, const QImage& picture) {
    if (!Ready() || picture.isNull())
        return FALSE;
    QImage converted;
    if (m_surfaceMono || m_indexed) {
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
        converted = QImage(rgb.size(), QImage::Format_Grayscale8);
        if (converted.isNull())
            return FALSE;
        for (int row = 0; row < rgb.height(); ++row) {
            const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(row));
            uchar* out = converted.scanLine(row);
            for (int column = 0; column < rgb.width(); ++column) {
                const COLORREF color = RGB(qRed(in[column]), qGreen(in[column]), qBlue(in[column]));
                // On an indexed surface the red byte is stored as the index; on a mono one the
                // pixel becomes 255 or 0 by brightness.
                out[column] = m_indexed ? GetRValue(color) : (Brightness(color) >= 128 ? 255 : 0);
            }
        }
    }
    const QImage& source = converted.isNull() ? picture : converted;
    const QPainter::CompositionMode mode = m_painter.compositionMode();
    // The picture replaces the pixels under it instead of being blended, even if the raster mode
    // is XOR.
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    // On a bottom-up DIB the painter's flip carries the picture with it, so
    // its top row lands on row y there too.
    m_painter.drawImage(QPoint(x, y), source);
    m_painter.setCompositionMode(mode);
    return TRUE;
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
    m_paletteBackground = palette ? forceBackground : FALSE;
    return std::exchange(m_palette, palette);
}

UINT CDC::RealizePalette() {
    return m_palette ? static_cast<UINT>(m_palette->GetEntryCount()) : 0;
}

int CDC::SetStretchBltMode(int mode) {
    // An unknown mode gives 0 and leaves the current one in force; the other mode setters below do
    // the same.
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(m_stretchMode, mode);
}

COLORREF CDC::SetTextColor(COLORREF color) {
    return std::exchange(m_textColor, color);
}
COLORREF CDC::SetBkColor(COLORREF color) {
    return std::exchange(m_bkColor, color);
}
int CDC::SetBkMode(int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(m_bkMode, mode);
}
int CDC::SetPolyFillMode(int mode) {
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(m_fillMode, mode);
}

int CDC::SetROP2(int mode) {
    if (mode != R2_COPYPEN && mode != R2_XORPEN)
        return 0;
    return std::exchange(m_rop2, mode);
}

bool CDC::Ready() {
    // A printer context draws only while a page is open.
    return m_painter.isActive() && (!m_printSurface || m_printPageOpen);
}

QColor CDC::ToQColor(COLORREF color) const {
    if (m_surfaceMono)
        return Brightness(color) >= 128 ? QColor(255, 255, 255) : QColor(0, 0, 0);
    // The red byte carries the palette index: RGB(7, 0, 0) writes the value 7.
    if (m_indexed)
        return QColor(GetRValue(color), GetRValue(color), GetRValue(color));
    return Rgb(color);
}

void CDC::ApplyPen() {
    if (!m_pen || !m_pen->IsValid() || m_pen->GetStyle() == PS_NULL) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(m_pen->GetColor()));
    if (m_pen->GetWidth() <= 1) {
        pen.setWidth(0);  // cosmetic: one pixel
        // Dash and gap lengths in pixels.
        static const QList<qreal> patterns[] = {{18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
        // PS_DASH picks the first pattern and PS_DASHDOTDOT the fourth. Flat caps keep a dash from
        // growing into the gaps at its ends.
        const int style = m_pen->GetStyle();
        if (style >= PS_DASH && style <= PS_DASHDOTDOT) {
            pen.setDashPattern(patterns[style - PS_DASH]);
            pen.setCapStyle(Qt::FlatCap);
        }
    } else {
        pen.setWidth(m_pen->GetWidth());
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    m_painter.setPen(pen);
}

void CDC::ApplyBrush() {
    if (!m_brush || !m_brush->IsValid() || m_brush->IsNull())
        m_painter.setBrush(Qt::NoBrush);
    else
        m_painter.setBrush(ToQColor(m_brush->GetColor()));
}

void CDC::Draw(const QPainterPath& path, bool fill, bool stroke) {
    // The interior is painted first and the outline over it; with R2_XORPEN both are combined with
    // the pixels by XOR. The painter's composition mode is put back at the end, so other drawing
    // calls are not affected.
    const QPainter::CompositionMode mode = m_painter.compositionMode();
    if (m_rop2 == R2_XORPEN)
        m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (fill) {
        ApplyBrush();
        // Otherwise the fill would draw an outline with the pen left from an earlier call.
        m_painter.setPen(Qt::NoPen);
        QPainterPath filled = path;
        filled.setFillRule(m_fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        // Points lie on pixel centres for the pen; an aliased interior takes the
        // pixels whose centres lie inside the outline drawn through the points'
        // corners, so a figure from x0 to x1 covers x0 .. x1 - 1 as it should.
        const bool aliased = !m_painter.testRenderHint(QPainter::Antialiasing);
        if (aliased)
            m_painter.translate(-0.5, -0.5);
        m_painter.drawPath(filled);
        if (aliased)
            m_painter.translate(0.5, 0.5);
    }
    if (stroke) {
        ApplyPen();
        m_painter.setBrush(Qt::NoBrush);
        const QPen pen = m_painter.pen();
        const bool styled = pen.style() == Qt::CustomDashLine;
        const bool antialiased = m_painter.testRenderHint(QPainter::Antialiasing);
        if (styled) {
            // Whole-pixel dashes: aliased, and back on the pixel grid (aliased
            // drawing fills the pixel right and below a point).
            m_painter.setRenderHint(QPainter::Antialiasing, false);
            m_painter.translate(-0.5, -0.5);
        }
        if (styled && m_bkMode == OPAQUE) {
            // The gaps in the background colour: the pattern turned by one
            // element, so that its dashes fall on the pen's gaps.
            QList<qreal> pattern = pen.dashPattern();
            const qreal first = pattern.front();
            qreal total = 0;
            for (qreal length : pattern)
                total += length;
            // Example {18, 6}: the total is 24, the turned pattern {6, 18} and the offset 24 - 18
            // = 6. It therefore starts with its 18-pixel gap, under the pen's dash, and paints the
            // following 6 pixels, where the pen leaves its gap.
            pattern.push_back(first);
            pattern.pop_front();
            QPen gaps = pen;
            gaps.setColor(ToQColor(m_bkColor));
            gaps.setDashPattern(pattern);
            gaps.setDashOffset(total - first);
            m_painter.setPen(gaps);
            m_painter.drawPath(path);
            m_painter.setPen(pen);
        }
        m_painter.drawPath(path);
        if (styled)
            m_painter.translate(0.5, 0.5);
        m_painter.setRenderHint(QPainter::Antialiasing, antialiased);
    }
    m_painter.setCompositionMode(mode);
}

BOOL CDC::FillRect(const RECT& rect, CBrush* brush) {
    if (!Ready() || !brush || !brush->IsValid())
        return FALSE;
    // A null brush or an empty rectangle counts as success with nothing painted. Right and bottom
    // are outside the filled area, and the raster mode plays no part.
    if (brush->IsNull() || rect.right <= rect.left || rect.bottom <= rect.top)
        return TRUE;
    m_painter.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                       ToQColor(brush->GetColor()));
    return TRUE;
}

POINT CDC::MoveTo(int x, int y) {
    const POINT previous = m_current;
    // The position changes even without a surface or with a bracket open, so a path begun later
    // starts from it.
    m_current = {x, y};
    if (m_pathOpen)
        m_path.MoveTo(x, y);
    return previous;
}

BOOL CDC::LineTo(int x, int y) {
    if (m_pathOpen) {
        m_current = {x, y};
        return m_path.LineTo(x, y);
    }
    if (!Ready())
        return FALSE;
    QPainterPath path;
    // Pixel centres: a one-pixel pen then covers the pixels the line crosses.
    path.moveTo(m_current.x + 0.5, m_current.y + 0.5);
    path.lineTo(x + 0.5, y + 0.5);
    Draw(path, false, true);
    m_current = {x, y};
    return TRUE;
}

BOOL CDC::Polyline(const POINT* points, int count) {
    if (!points || count < 2)
        return FALSE;
    if (m_pathOpen) {
        m_path.MoveTo(points[0].x, points[0].y);
        for (int i = 1; i < count; ++i)
            m_path.LineTo(points[i].x, points[i].y);
        return TRUE;
    }
    if (!Ready())
        return FALSE;
    QPainterPath path;
    path.moveTo(points[0].x + 0.5, points[0].y + 0.5);
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i].x + 0.5, points[i].y + 0.5);
    Draw(path, false, true);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    return PolyPolygon(points, &count, 1);
}

BOOL CDC::PolyPolygon(const POINT* points, const int* counts, int polygonCount) {
    if (!points || !counts || polygonCount < 1)
        return FALSE;
    QPainterPath path;
    int at = 0;
    // The polygons lie one after another in points: with counts {3, 4} the second starts at index
    // 3.
    for (int k = 0; k < polygonCount; ++k) {
        if (counts[k] < 2)
            return FALSE;
        if (m_pathOpen) {
            m_path.MoveTo(points[at].x, points[at].y);
            for (int i = 1; i < counts[k]; ++i)
                m_path.LineTo(points[at + i].x, points[at + i].y);
            m_path.CloseFigure();
        } else {
            path.moveTo(points[at].x + 0.5, points[at].y + 0.5);
            for (int i = 1; i < counts[k]; ++i)
                path.lineTo(points[at + i].x + 0.5, points[at + i].y + 0.5);
            path.closeSubpath();
        }
        at += counts[k];
    }
    if (m_pathOpen)
        return TRUE;
    if (!Ready())
        return FALSE;
    // Drawn as one path, so overlapping polygons follow the fill mode: with ALTERNATE a polygon
    // inside another becomes a hole.
    Draw(path, true, true);
    return TRUE;
}

BOOL CDC::PolyBezier(const POINT* points, int count) {
    // One start point and three more per curve: 4, 7, 10 and so on. The start becomes the current
    // position, from which PolyBezierTo goes on.
    if (!points || count < 4 || (count - 1) % 3 != 0)
        return FALSE;
    MoveTo(points[0].x, points[0].y);
    return PolyBezierTo(points + 1, count - 1);
}

BOOL CDC::PolyBezierTo(const POINT* points, int count) {
    if (!points || count < 3 || count % 3 != 0)
        return FALSE;
    if (m_pathOpen) {
        m_current = points[count - 1];
        return m_path.PolyBezierTo(points, count);
    }
    if (!Ready())
        return FALSE;
    QPainterPath path;
    path.moveTo(m_current.x + 0.5, m_current.y + 0.5);
    for (int i = 0; i < count; i += 3)
        path.cubicTo(points[i].x + 0.5, points[i].y + 0.5, points[i + 1].x + 0.5, points[i + 1].y + 0.5,
                     points[i + 2].x + 0.5, points[i + 2].y + 0.5);
    Draw(path, false, true);
    m_current = points[count - 1];
    return TRUE;
}

QPainterPath CDC::PathFromPoints(const POINT* points, const BYTE* types, int count) const {
    QPainterPath path;
    QPointF start;
    for (int i = 0; i < count; ++i) {
        const QPointF p(points[i].x + 0.5, points[i].y + 0.5);
        // The close flag shares the byte with the kind, so it is masked off to compare and tested
        // on its own afterwards.
        const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
        if (kind == PT_MOVETO) {
            path.moveTo(p);
            start = p;
        } else if (kind == PT_BEZIERTO && i + 2 < count) {
            path.cubicTo(p, QPointF(points[i + 1].x + 0.5, points[i + 1].y + 0.5),
                         QPointF(points[i + 2].x + 0.5, points[i + 2].y + 0.5));
            // Skips the two points used with this one; the close flag is then read from the
            // curve's end point.
            i += 2;
        } else {
            path.lineTo(p);
        }
        if (types[i] & PT_CLOSEFIGURE)
            path.closeSubpath();
    }
    return path;
}

BOOL CDC::PolyDraw(const POINT* points, const BYTE* types, int count) {
    if (!points || !types || count < 1 || !Ready())
        return FALSE;
    QPainterPath path;
    path.moveTo(m_current.x + 0.5, m_current.y + 0.5);
    path.addPath(PathFromPoints(points, types, count));
    Draw(path, false, true);
    m_current = points[count - 1];
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (m_pathOpen) {
        m_path.MoveTo(left, top);
        m_path.LineTo(right - 1, top);
        m_path.LineTo(right - 1, bottom - 1);
        m_path.LineTo(left, bottom - 1);
        return m_path.CloseFigure();
    }
    if (!Ready())
        return FALSE;
    QPainterPath path;
    // Right and bottom are excluded: for 0, 0, 4, 4 the outline runs from 0.5 to 3.5, and a
    // one-pixel pen covers columns 0 and 3.
    path.addRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    Draw(path, true, true);
    return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    if (!Ready())
        return FALSE;
    QPainterPath path;
    path.addRoundedRect(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1), ellipseWidth / 2.0,
                        ellipseHeight / 2.0);
    Draw(path, true, true);
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    if (!Ready())
        return FALSE;
    QPainterPath path;
    path.addEllipse(QRectF(left + 0.5, top + 0.5, right - left - 1, bottom - top - 1));
    Draw(path, true, true);
    return TRUE;
}

// Paths -------------------------------------------------------------------

BOOL CDC::BeginPath() {
    m_pathOpen = true;
    m_path.BeginPath();
    // The path starts at the current position, so a LineTo right after BeginPath has a start.
    m_path.MoveTo(m_current.x, m_current.y);
    return TRUE;
}

BOOL CDC::EndPath() {
    if (!m_pathOpen)
        return FALSE;
    // From here on figure calls paint again; the finished path stays in m_path for FillPath,
    // StrokePath and the like.
    m_pathOpen = false;
    return m_path.EndPath();
}

void CDC::AbortPath() {
    m_pathOpen = false;
    m_path.AbortPath();
}

BOOL CDC::CloseFigure() {
    return m_pathOpen ? m_path.CloseFigure() : FALSE;
}
BOOL CDC::FlattenPath() {
    return m_path.FlattenPath();
}
int CDC::GetPath(POINT* points, BYTE* types, int count) const {
    return m_path.GetPath(points, types, count);
}

BOOL CDC::FillPath() {
    return DrawBracketPath(true, false);
}

BOOL CDC::StrokePath() {
    return DrawBracketPath(false, true);
}

BOOL CDC::StrokeAndFillPath() {
    return DrawBracketPath(true, true);
}

// Draws the path of the last bracket and discards it. A fill alone closes the
// open figure, as filling implies.
BOOL CDC::DrawBracketPath(bool fill, bool stroke) {
    if (m_pathOpen || !Ready())
        return FALSE;
    // With no room given, GetPath just reports the number of points; a negative one means there is
    // no path to draw.
    const int n = m_path.GetPath(nullptr, nullptr, 0);
    if (n < 0)
        return FALSE;
    // One spare element keeps data() a real pointer when the path is empty.
    std::vector<POINT> points(static_cast<size_t>(n) + 1);
    std::vector<BYTE> types(static_cast<size_t>(n) + 1);
    m_path.GetPath(points.data(), types.data(), n);
    QPainterPath path = PathFromPoints(points.data(), types.data(), n);
    if (fill && !stroke)
        path.closeSubpath();
    Draw(path, fill, stroke);
    m_path.AbortPath();
    return TRUE;
}

// Read-back ------------------------------------------------------------------

int GetDIBits(CBitmap* bitmap, int startScan, int numScans, BYTE* bits, const BITMAPINFO* info) {
    if (!bitmap || !bitmap->IsValid() || !bits || !info)
        return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const QImage& image = bitmap->GetImage();
    const int height = image.height();
    if ((h.biBitCount != 8 && h.biBitCount != 24) || h.biWidth < 1 || startScan < 0 || numScans < 1 ||
        startScan >= height)
        return 0;
    // Clips to the rows that exist: 5 scans from scan 8 of a bitmap 10 high give 2, which is also
    // the result.
    const int rows = std::min(numScans, height - startScan);
    const int bpp = h.biBitCount / 8;
    // Taken from the header's width, not the bitmap's; bits has to hold this many bytes for each
    // returned row.
    const size_t stride = (static_cast<size_t>(h.biWidth) * bpp + 3) & ~size_t(3);
    // A narrower bitmap fills the left of each row; the rest of the row is cleared.
    const int width = std::min<int>(image.width(), h.biWidth);
    // A count of 0 stands for the full table of 256, so for 8-bit output info must then carry that
    // many entries.
    const int colorCount = h.biClrUsed ? std::min<int>(static_cast<int>(h.biClrUsed), 256) : 256;
    // Nearest colour-table entry for each grey level (grey and mono bitmaps).
    BYTE greyIndex[256];
    if (bpp == 1) {
        for (int v = 0; v < 256; ++v) {
            int best = 0;
            long bestDistance = -1;
            for (int i = 0; i < colorCount; ++i) {
                const RGBQUAD& q = info->bmiColors[i];
                const long d = long(q.rgbRed - v) * (q.rgbRed - v) + long(q.rgbGreen - v) * (q.rgbGreen - v) +
                               long(q.rgbBlue - v) * (q.rgbBlue - v);
                // A distance of -1 means no entry yet; on equal distances the lower index stays.
                if (bestDistance < 0 || d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            greyIndex[v] = static_cast<BYTE>(best);
        }
    }
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage rgb = grey ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    for (int r = 0; r < rows; ++r) {
        const int scan = startScan + r;
        // For a height of 10, scan 0 reads image row 9. The first requested scan goes to the start
        // of bits, whatever startScan is.
        const int y = height - 1 - scan;  // scans count from the bottom
        BYTE* out = bits + stride * r;
        if (grey) {
            const uchar* in = image.constScanLine(y);
            if (bpp == 1) {
                for (int x = 0; x < width; ++x)
                    out[x] = greyIndex[in[x]];
            } else {
                for (int x = 0; x < width; ++x)
                    out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
            }
        } else {
            const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (bpp == 3) {
                    out[3 * x] = static_cast<BYTE>(qBlue(in[x]));
                    out[3 * x + 1] = static_cast<BYTE>(qGreen(in[x]));
                    out[3 * x + 2] = static_cast<BYTE>(qRed(in[x]));
                } else {
                    int best = 0;
                    long bestDistance = -1;
                    for (int i = 0; i < colorCount; ++i) {
                        const RGBQUAD& q = info->bmiColors[i];
                        const long dr = q.rgbRed - qRed(in[x]), dg = q.rgbGreen - qGreen(in[x]),
                                   db = q.rgbBlue - qBlue(in[x]);
                        const long d = dr * dr + dg * dg + db * db;
                        if (bestDistance < 0 || d < bestDistance) {
                            bestDistance = d;
                            best = i;
                        }
                    }
                    out[x] = static_cast<BYTE>(best);
                }
            }
        }
        // For a bitmap 5 wide read into a 24-bit row 8 wide, the stride is 24 and the last 9 bytes
        // are cleared. Alignment padding is cleared the same way.
        std::memset(out + static_cast<size_t>(width) * bpp, 0, stride - static_cast<size_t>(width) * bpp);
    }
    return rows;
}
