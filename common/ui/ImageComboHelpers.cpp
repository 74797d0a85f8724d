/*
 * Gets the scroll bar width, colours, font, sunken edge and drop button of the image combo from
 * the widget's own Qt style, palette and font. No state is kept between calls. The two drawing
 * functions save and restore the painter, so the caller's pen, brush and clip come through
 * unchanged.
 */
#include "common/ui/ImageComboHelpers.h"

#include <QFontInfo>
#include <QFrame>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cstring>

#include "platform/ui/Window.h"

namespace image_combo {

// Without a widget, or when its style gives no positive width, the result is 16, so layouts still
// reserve room for the bar.
int ScrollBarExtent(const QWidget* widget) {
    const QStyle* style = widget ? widget->style() : nullptr;
    const int extent = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget) : 0;
    return extent > 0 ? extent : 16;
}

COLORREF SysColor(const QWidget* widget, QPalette::ColorRole role) {
    const QColor color = widget ? widget->palette().color(role) : QPalette().color(role);
    return RGB(color.red(), color.green(), color.blue());
}

bool MakeWindowFont(const QWidget* window, CFont& font) {
    if (!window)
        return false;
    const QFont& qfont = window->font();
    LOGFONT logFont{};
    const int pixels = QFontInfo(qfont).pixelSize();
    // In GDI a negative height asks for that character height instead of a cell height; the lower
    // bound of 1 avoids 0, which would mean a default size.
    logFont.lfHeight = -std::max(pixels, 1);
    logFont.lfWeight = qfont.bold() ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = qfont.italic() ? 1 : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    const QByteArray family = qfont.family().toUtf8();
    // At most LF_FACESIZE - 1 bytes are copied into the zeroed structure, so a longer family name
    // is cut but still ends in a zero.
    std::strncpy(logFont.lfFaceName, family.constData(), LF_FACESIZE - 1);
    return font.CreateFontIndirect(&logFont);
}

int FontCellHeight(const CFont& font) {
    if (!font.IsValid() || !font.HasOutlines())
        return 0;
    return font.GetAscent() + font.GetDescent();
}

void DrawSunkenEdge(const QWidget* widget, CDC* dc, RECT& rect) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (painter && widget) {
        painter->save();
        QStyleOptionFrame option;
        option.initFrom(widget);
        option.rect = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        option.state |= QStyle::State_Sunken;
        option.lineWidth = 2;
        option.midLineWidth = 0;
        option.frameShape = QFrame::Panel;
        // The style may draw a thinner frame: the edge's pixels are its window colour first.
        painter->fillRect(option.rect, widget->palette().color(QPalette::Window));
        widget->style()->drawPrimitive(QStyle::PE_Frame, &option, painter, widget);
        painter->restore();
    }
    // The rectangle shrinks even when nothing could be drawn, so the caller's layout stays the
    // same: 0, 0, 100, 20 becomes 2, 2, 98, 18.
    rect.left += 2;
    rect.top += 2;
    rect.right -= 2;
    rect.bottom -= 2;
}

void DrawComboButton(const QWidget* widget, CDC* dc, const RECT& rect) {
    QPainter* painter = dc ? dc->GetPainter() : nullptr;
    if (!painter || !widget || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    painter->save();
    QStyleOptionButton button;
    button.initFrom(widget);
    button.rect = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    button.state |= QStyle::State_Raised;
    button.state &= ~QStyle::State_HasFocus;
    painter->fillRect(button.rect, widget->palette().color(QPalette::Button));
    widget->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, painter, widget);
    QStyleOption arrow = button;
    // The arrow keeps a quarter of the width free on each side, at least 2 pixels: a button 16
    // wide leaves it 8.
    const int inset = std::max(2, button.rect.width() / 4);
    arrow.rect = button.rect.adjusted(inset, inset, -inset, -inset);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
    painter->restore();
}

}  // namespace image_combo
