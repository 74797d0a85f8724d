#include "common/ui/ImageComboHelpers.h"

#include <QFontInfo>
#include <QFrame>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cstring>

#include "platform/ui/Window.h"

namespace image_combo {

bool BindToDlgItem(QWidget* control, int id, QWidget* parent) {
    QWidget* placeholder = FindDlgItem(parent, id);
    if (!control || !placeholder || placeholder == control)
        return false;
    QWidget* container = placeholder->parentWidget();
    control->setParent(container);
    control->setGeometry(placeholder->geometry());
    control->stackUnder(placeholder);
    // Right after the template in the focus chain; removing it leaves the control in its place.
    // (The chain skips controls that take no focus, so the template is made to take it first.)
    placeholder->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(placeholder, control);
    control->setEnabled(placeholder->isEnabled());
    const bool visible = !placeholder->isHidden();
    delete placeholder;
    SetDlgCtrlID(control, id);
    control->setVisible(visible);
    return true;
}

int ScrollBarExtent(const QWidget* widget) {
    const QStyle* style = widget ? widget->style() : nullptr;
    const int extent = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget) : 0;
    return extent > 0 ? extent : 16;
}

COLORREF SysColor(const QWidget* widget, QPalette::ColorRole role) {
    const QColor color = widget ? widget->palette().color(role) : QPalette().color(role);
    return RGB(color.red(), color.green(), color.blue());
}

bool EnsureCompatibleBitmap(CBitmap& bitmap, int& width, int& height, CDC* dc, int left, int top, int right,
                            int bottom) {
    const int wanted = right - left;
    const int wantedHeight = bottom - top;
    if (bitmap.IsValid() && width == wanted && height == wantedHeight)
        return true;
    bitmap.DeleteObject();
    if (!bitmap.CreateCompatibleBitmap(dc, wanted, wantedHeight))
        return false;
    width = wanted;
    height = wantedHeight;
    return true;
}

bool MakeWindowFont(const QWidget* window, CFont& font) {
    if (!window)
        return false;
    const QFont& qfont = window->font();
    LOGFONT logFont{};
    const int pixels = QFontInfo(qfont).pixelSize();
    logFont.lfHeight = -std::max(pixels, 1);
    logFont.lfWeight = qfont.bold() ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = qfont.italic() ? 1 : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    const QByteArray family = qfont.family().toUtf8();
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
    const int inset = std::max(2, button.rect.width() / 4);
    arrow.rect = button.rect.adjusted(inset, inset, -inset, -inset);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
    painter->restore();
}

}  // namespace image_combo
