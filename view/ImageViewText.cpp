// CKZRView: the text tool. A click opens the "Add Text" dialog; while it is
// open the view previews the text at the click, following the dialog's
// messages; OK places the text as a text object, a path or a floating
// selection.
#include <QPainter>
#include <algorithm>
#include <memory>
#include <new>

#include "colour/ui/AddTextDlg.h"
#include "common/Fonts.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "image/Image.h"
#include "objects/TextLayout.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

namespace {

// The text's lines aligned inside the rectangle its widest line measures.
UINT AlignFormat(int align) {
    // Any value other than 1 or 2, even one out of range, aligns left.
    return align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT;
}

// Restores font smoothing when the preview's drawing or measuring ends.
class SmoothingScope {
public:
    // Switches smoothing and keeps the value that was set before. Scopes may nest, since each one
    // puts back what it found, in reverse order.
    explicit SmoothingScope(bool on) : m_previous(SetTextSmoothing(on)) {}
    ~SmoothingScope() { SetTextSmoothing(m_previous); }
    // A copy would restore the old setting a second time, at the wrong moment.
    SmoothingScope(const SmoothingScope&) = delete;
    SmoothingScope& operator=(const SmoothingScope&) = delete;

private:
    bool m_previous;
};

// A measured canvas rectangle in client coordinates, widened for the glyphs
// that lean or reach beyond their advance (italics, overhanging strokes).
QRect ClientAreaOf(const CKZRView& view, RECT canvas, int lineHeight) {
    view.CanvasToClientRect(canvas);
    // A quarter of the line height plus one, turned into screen pixels: a line height of 20 gives
    // 6 canvas units, with one more screen pixel for rounding. It widens both sides, so it counts
    // twice in the width; above and below one pixel is enough.
    const int margin = view.ImageToScreenLength(lineHeight / 4 + 1) + 1;
    return QRect(canvas.left - margin, canvas.top - 1, canvas.right - canvas.left + 2 * margin,
                 canvas.bottom - canvas.top + 2);
}

}  // namespace

void CKZRView::RegisterTextToolMessages() {
    // Both handlers capture this view and do nothing unless a preview is open.
    SetMessageHandler(this, WM_ADDTEXT_TEXTCHANGED,
                      [this](WPARAM wParam, LPARAM lParam) { return OnAddTextChanged(wParam, lParam); });
    SetMessageHandler(this, WM_ADDTEXT_FONTCHANGED, [this](WPARAM wParam, LPARAM lParam) {
        return OnAddTextSettingsChanged(wParam, lParam);
    });
}

BOOL CKZRView::MakeTextPreviewFont() {
    // Builds the font first and changes the members only once that has succeeded. After a failure
    // the old alignment and formats still stand, which OnAddTextSettingsChanged relies on when it
    // puts the old font back.
    TextToolSettings settings;
    GetImageViewHost().GetTextSettings(settings);
    auto font = std::unique_ptr<CFont>(new (std::nothrow) CFont);
    // The screen's context sizes the points as the text object's font does.
    std::unique_ptr<CDC> screen = CDC::GetScreenDC();
    if (!font ||
        !CreatePointFontEx(*font, settings.fontName, settings.size, settings.bold != 0, settings.italic != 0,
                           settings.underline != 0, settings.strikeOut != 0, screen.get()))
        return FALSE;
    m_textPreviewFont = std::move(font);
    m_nTextAlign = std::clamp(settings.align, 0, 2);
    // DT_NOPREFIX keeps an ampersand in the text as a character instead of an underline mark.
    // Drawing adds DT_NOCLIP, so glyphs that reach past the measured rectangle are not cut off.
    m_nTextMeasureFormat = DT_NOPREFIX | AlignFormat(m_nTextAlign);
    m_nTextFormat = m_nTextMeasureFormat | DT_NOCLIP;
    return TRUE;
}

void CKZRView::TextToolClick(int x, int y) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image)
        return;
    StopAnimationPlayback();
    // If the selection cannot be dropped, the click ends here, before any preview state has been
    // set.
    if (!DeselectForEffect(TRUE))
        return;
    C_ImageViewHost& host = GetImageViewHost();
    std::string text;
    host.GetTextToolText(text);
    if (!MakeTextPreviewFont()) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return;
    }
    C_AddTextDlg dialog(this);
    // The dialog receives a plain pointer to the font, which this view goes on owning.
    dialog.Setup(this, text, m_textPreviewFont.get());
    m_textAnchor = POINT{x, y};
    m_textPreview = text;
    // The anchor, text, flag and colour are in place before DoModal. The dialog's messages arrive
    // while it runs, and their handlers ignore them unless the flag is set.
    m_bTextPreview = TRUE;
    m_textPreviewColor = host.GetDrawingColor(!m_bRightButton);
    EnableMarquee(0);
    InvalidateTextPreview();

    if (dialog.DoModal() == IDOK) {
        // The dialog left its trimmed text with the frame.
        host.GetTextToolText(text);
        TextToolSettings settings;
        host.GetTextSettings(settings);
        const POINT layer = GetLayerPosition();
        // The anchor is a layer point; objects and paths want canvas coordinates. With the layer
        // at (20,10), a click at (5,5) puts the text at (25,15).
        const POINT at{m_textAnchor.x + layer.x, m_textAnchor.y + layer.y};
        switch (dialog.GetAddAs()) {
            case C_AddTextDlg::kAsObject:
                // The image is asked for again, since the pointer from before the dialog may no
                // longer hold after a modal loop.
                if (C_LayeredImage* now = GetLayeredImage())
                    now->NewTextObject(text, settings, m_textPreviewColor, host.GetAntiAlias() ? TRUE : FALSE,
                                       at);
                break;
            case C_AddTextDlg::kAsPath:
                AddTextShapeToPath(text, m_textPreviewFont.get(), at, m_nTextAlign);
                break;
            case C_AddTextDlg::kAsSelection:
                AddTextAsSelection(text);
                break;
            default:
                break;
        }
    }

    // Must come before the next two lines, as it does nothing without the flag and the font. The
    // repaint is only scheduled, so by the time it runs the flag is off and the text is gone. From
    // here on the steps are the same for OK and Cancel.
    InvalidateTextPreview();
    m_bTextPreview = FALSE;
    m_textPreviewFont.reset();
    EnableMarquee(1);
    if (C_LayeredImage* now = GetLayeredImage())
        now->UpdateSelectionOutline();
    UpdateAllViews();
}

void CKZRView::InvalidateTextPreview() {
    if (!m_bTextPreview || !m_textPreviewFont)
        return;
    // Measures on a memory context, so the area can be found outside a paint event.
    std::unique_ptr<CDC> dc = CDC::CreateCompatibleDC(nullptr);
    if (!dc)
        return;
    RECT measured{0, 0, 0, 0};
    {
        // Measured as drawn without smoothing.
        SmoothingScope plain(false);
        // An empty rectangle at the click: the measuring makes it as large as the text.
        const RECT from{m_textAnchor.x, m_textAnchor.y, m_textAnchor.x, m_textAnchor.y};
        DrawTextOverlay(dc.get(), m_textPreview, m_textPreviewFont.get(), from, m_nTextMeasureFormat, TRUE,
                        &measured);
    }
    update(ClientAreaOf(*this, measured, m_textPreviewFont->GetLineHeight()));
}

LRESULT CKZRView::OnAddTextChanged(WPARAM, LPARAM) {
    if (!m_bTextPreview)
        return 0;
    // Marks the area of the old text, then that of the new. With only the second call, a shortened
    // text would leave its tail on the screen.
    InvalidateTextPreview();
    GetImageViewHost().GetTextToolText(m_textPreview);
    InvalidateTextPreview();
    return 0;
}

LRESULT CKZRView::OnAddTextSettingsChanged(WPARAM, LPARAM) {
    if (!m_bTextPreview)
        return 0;
    // The old area has to be marked while the old font is still in place; once the font is moved
    // away, InvalidateTextPreview returns at once.
    InvalidateTextPreview();
    GetImageViewHost().GetTextToolText(m_textPreview);
    // A font that cannot be made keeps the one shown.
    std::unique_ptr<CFont> previous = std::move(m_textPreviewFont);
    if (!MakeTextPreviewFont())
        m_textPreviewFont = std::move(previous);
    InvalidateTextPreview();
    return 0;
}

void CKZRView::DrawTextOverlay(CDC* dc, const std::string& text, CFont* font, const RECT& rect,
                               UINT measureFormat, BOOL measureOnly, RECT* out) {
    if (!dc || !font)
        return;
    CFont* oldFont = dc->SelectObject(font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->SetTextColor(m_textPreviewColor);
    // Takes a rectangle in layer coordinates and works in canvas coordinates, which is also what
    // it hands back through out.
    const POINT layer = GetLayerPosition();
    RECT r{rect.left + layer.x, rect.top + layer.y, rect.right + layer.x, rect.bottom + layer.y};
    {
        // Measuring keeps the smoothing the caller has set; drawing follows the tool's setting.
        SmoothingScope smoothing(measureOnly ? GetTextSmoothing() : GetImageViewHost().GetAntiAlias() != 0);
        // The text is measured even when it is to be drawn: centred and right-aligned lines need
        // the real width of the rectangle to be placed in it.
        dc->DrawText(text, r, measureFormat | DT_CALCRECT);
        if (!measureOnly)
            dc->DrawText(m_textPreview, r, m_nTextFormat);
    }
    if (out)
        *out = r;
    // The context belongs to the caller, so its colour, mode and font are put back.
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CKZRView::DrawTextPreview(const RECT& canvasRect, CDC* dc) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!m_bTextPreview || !m_textPreviewFont || !painter || m_textPreview.empty())
        return;
    RECT clip = canvasRect;
    CanvasToClientRect(clip);
    painter->save();
    // Set before the transformation below, because the clip is in client pixels.
    painter->setClipRect(QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    // Canvas units on the picture: magnified, or subsampled at zoom-out.
    painter->translate(CanvasToClientX(0), CanvasToClientY(0));
    const double scale = GetZoomScale();
    // Scaled after the move, so the canvas origin itself is not scaled: with the origin at client
    // x 5 and a scale of 2, canvas x 30 lands at 65.
    painter->scale(scale, scale);
    const RECT from{m_textAnchor.x, m_textAnchor.y, m_textAnchor.x, m_textAnchor.y};
    DrawTextOverlay(dc, m_textPreview, m_textPreviewFont.get(), from, m_nTextMeasureFormat, FALSE, nullptr);
    painter->restore();
}

BOOL CKZRView::RenderTextMaskOffscreen(const std::string& text, CFont* font, int align, BOOL antiAlias,
                                       C_Image& mask) {
    // Emptied first, so an early failure leaves no old mask behind. The text is drawn white on
    // black into a colour bitmap, and its brightness becomes the mask.
    mask.Free();
    if (!font)
        return FALSE;
    std::unique_ptr<CDC> dc = CDC::CreateCompatibleDC(nullptr);
    if (!dc)
        return FALSE;
    CFont* oldFont = dc->SelectObject(font);
    RECT bounds{0, 0, 0, 0};
    const UINT format = DT_NOPREFIX | AlignFormat(align);
    dc->DrawText(text, bounds, format | DT_CALCRECT);
    // One pixel of border on every side. A text that measures nothing gives a size of 2, which the
    // test below refuses.
    const int width = bounds.right - bounds.left + 2;
    const int height = bounds.bottom - bounds.top + 2;
    C_Image bitmap;
    if (width <= 2 || height <= 2 || !bitmap.Create(width, height, true, nullptr, 0)) {
        dc->SelectObject(oldFont);
        return FALSE;
    }
    bitmap.FillColor(RGB(0, 0, 0));
    BOOL drawn = FALSE;
    if (dc->AttachDib(bitmap.GetBitmapInfoHeader(), bitmap.GetBits())) {
        SmoothingScope smoothing(antiAlias != FALSE);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        // Keeps the text inside the border; DT_NOCLIP still lets overhanging strokes use it.
        RECT inner{1, 1, width - 1, height - 1};
        drawn = dc->DrawText(text, inner, format | DT_NOCLIP) > 0 ? TRUE : FALSE;
        dc->SelectObject(nullptr);
    }
    dc->SelectObject(oldFont);
    if (!drawn || !mask.CreateGrey(width, height)) {
        mask.Free();
        return FALSE;
    }
    for (int y = 0; y < height; ++y) {
        // Addresses are fetched anew for each row, so nothing is assumed about row padding or
        // order.
        const BYTE* from = bitmap.GetPixelAddress(0, y);
        BYTE* to = mask.GetPixelAddress(0, y);
        // Three bytes a pixel, of which the middle one serves as coverage. Without anti-aliasing
        // it is cut to all or nothing: 128 becomes 255, 127 becomes 0.
        for (int x = 0; x < width; ++x, from += 3)
            to[x] = antiAlias ? from[1] : (from[1] >= 128 ? 255 : 0);
    }
    return TRUE;
}

BOOL CKZRView::AddTextAsSelection(const std::string& text) {
    C_LayeredImage* image = GetLayeredImage();
    if (!image || !m_textPreviewFont)
        return FALSE;
    const BOOL antiAlias = GetImageViewHost().GetAntiAlias() ? TRUE : FALSE;
    C_Image mask;
    BOOL rendered = FALSE;
    // The mask is first rendered through the text layout on the screen's context. If there is no
    // context, or that rendering fails, RenderTextMaskOffscreen takes over.
    if (std::unique_ptr<CDC> screen = CDC::GetScreenDC()) {
        CFont* oldFont = screen->SelectObject(m_textPreviewFont.get());
        C_LineTextLayout layout;
        rendered = mask.RenderTextDecorated(text, screen.get(), &layout, antiAlias, m_nTextAlign);
        // The font is deselected before the context goes, as the view still owns it.
        screen->SelectObject(oldFont);
    }
    if (!rendered)
        rendered = RenderTextMaskOffscreen(text, m_textPreviewFont.get(), m_nTextAlign, antiAlias, mask);
    int width = 0, height = 0;
    if (rendered)
        mask.GetSize(width, height);
    C_Image pixels;
    // The pixels are one flat colour of the mask's size; the mask alone carries the letters' form.
    if (!rendered || !pixels.Create(width, height, true, nullptr, 0)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return FALSE;
    }
    pixels.FillColor(m_textPreviewColor);
    const POINT layer = GetLayerPosition();
    // The same shift from layer to canvas coordinates as in TextToolClick, so the selection
    // appears where the preview stood.
    if (!NewFloatingSelection(POINT{m_textAnchor.x + layer.x, m_textAnchor.y + layer.y}, pixels, mask)) {
        GetLayeredImageHost().ShowOutOfMemoryMessage();
        return FALSE;
    }
    return TRUE;
}
