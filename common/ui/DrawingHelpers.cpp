/*
 * Paints button faces and colour swatches, fills gradient preview images and loads bitmaps
 * recoloured to the current palette. DrawColorToolButton builds on DrawPushButtonFrame and places
 * icon and swatch from one shared origin, so they move together when pressed. RenderGradientStrip
 * keeps the caller's image when its format and size already match. LoadSysColorBitmap recolours
 * pixel by pixel and hands the result to the caller to own.
 */
#include "common/ui/DrawingHelpers.h"

#include "resources/Bitmaps.h"

#include <QGuiApplication>
#include <QPalette>
#include <cstring>

#include "image/Gradient.h"
#include "image/Image.h"
#include "platform/gdi/FrameControl.h"
#include "platform/ui/ClientDC.h"

void DrawPushButtonFrame(QWidget* window, CDC* dc, bool pressed, const RECT* rect) {
    const RECT area = rect ? *rect : GetClientRect(window);
    const UINT state = DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0);
    if (dc) {
        DrawFrameControl(dc, area, DFC_BUTTON, state);
        return;
    }
    CClientDC own(window);
    if (own.IsValid())
        DrawFrameControl(&own, area, DFC_BUTTON, state);
}

bool RenderGradientStrip(C_Image& image, int height, C_GradientStops& stops, COLORREF foreground,
                         COLORREF background) {
    int width = 0;
    int rows = 0;
    if (image.IsValid())
        image.GetSize(width, rows);
    if (!image.IsValid() || !image.Is24Bit() || width != 256 || rows != height) {
        if (!image.Create(256, height, true, nullptr, 0))
            return false;
    }
    // One 24-bit row: 256 pixels of 3 bytes, 768 in all. Colours differ only from column to
    // column, so the same table is copied into each row.
    BYTE table[256 * 3];
    stops.BuildTable(table, foreground, background);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.GetPixelAddress(0, y), table, sizeof table);
    return true;
}

void DrawColorToolButton(const DRAWITEMSTRUCT* item, const CBitmap* icon, bool pressed, COLORREF color) {
    if (item == nullptr || item->pDC == nullptr)
        return;
    CDC* dc = item->pDC;
    DrawPushButtonFrame(item->hwndItem, dc, pressed, nullptr);
    const RECT client = GetClientRect(item->hwndItem);
    const int shift = pressed ? 1 : 0;
    // The 27 rows are 16 of icon, 3 of gap and 8 of swatch. A client area of 24 x 35 puts the
    // block at (4, 4), or at (5, 5) while pressed.
    const int x = (client.right - client.left - 16) / 2 + shift;
    const int y = (client.bottom - client.top - 27) / 2 + shift;
    if (icon && icon->IsValid())
        dc->DrawImage(x, y, icon->GetImage().copy(0, 0, 16, 16));
    CBrush swatch;
    if (!swatch.CreateSolidBrush(color))
        return;
    CBrush* oldBrush = dc->SelectObject(&swatch);
    CPen* oldPen = dc->SelectObject(GetStockPen(BLACK_PEN));
    dc->Rectangle(x, y + 19, x + 16, y + 27);
    // The old pen and brush go back before swatch is destroyed on return, so the context is not
    // left holding a dead brush.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

std::unique_ptr<CBitmap> LoadSysColorBitmap(UINT bitmapId) {
    QImage picture(QStringLiteral(":/bitmap/%1").arg(bitmapId));
    if (picture.isNull())
        picture = BitmapResourceImage(bitmapId);  // the pictures we draw
    if (picture.isNull())
        return nullptr;
    // With 32 bits a pixel, the loop below can read and write each row as an array of QRgb.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    const QPalette palette = QGuiApplication::palette();
    const struct {
        QRgb from;
        QPalette::ColorRole to;
    } map[] = {{0x000000, QPalette::ButtonText},
               {0x808080, QPalette::Dark},
               {0xC0C0C0, QPalette::Button},
               {0xFFFFFF, QPalette::Light}};
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            for (const auto& m : map) {
                // The mask removes the alpha byte, so 0xFF808080 matches 0x808080.
                if ((row[x] & 0xFFFFFF) == m.from) {
                    row[x] = palette.color(m.to).rgb();
                    // Stopping at the first match keeps a mapped colour from being mapped again:
                    // with white button text, a black pixel turned white would otherwise go on to
                    // match the last entry.
                    break;
                }
            }
        }
    }
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->GetImage() = std::move(picture);
    return bitmap;
}
