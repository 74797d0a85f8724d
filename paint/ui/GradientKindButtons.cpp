/*
 * Builds a row of owner-drawn buttons that keep no colour or selection state of their own. Each
 * paint asks the dialog, through the stored callbacks, whether the button's kind is current and
 * which colour to show, and a click only reports the kind through onKind. Nothing here repaints
 * the buttons when the dialog's answers change, so the dialog has to update them itself.
 */
#include "paint/ui/GradientKindButtons.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>
#include <utility>

#include "common/ui/ColorSwatch.h"
#include "platform/ui/Window.h"
#include "resources/ids/GradientEditorIds.h"

namespace {

// With these two values the coloured shape is 28 - 2 * 4 = 20 pixels wide and high.
constexpr int kButtonSide = 28;
constexpr int kMargin = 4;

// COLORREF keeps red in the lowest byte while a QRgb keeps blue there, so the channels are taken
// out one by one: 0x0000FF gives QColor(255, 0, 0), pure red.
QColor KindQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

// Both callbacks are called unchecked on painting, so neither may be empty, and whatever they
// refer to must outlive the button.
C_GradientKindButton::C_GradientKindButton(QWidget* parent, int kind, std::function<bool()> isCurrent,
                                           std::function<COLORREF()> colour)
    : QAbstractButton(parent), m_kind(kind), m_isCurrent(std::move(isCurrent)), m_colour(std::move(colour)) {
    setFixedSize(kButtonSide, kButtonSide);
}

void C_GradientKindButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    // initFrom sets the enabled, focus and hover state but neither raised nor sunken, which is why
    // that flag is added next.
    option.initFrom(this);
    const bool pressed = m_isCurrent() || isDown();
    option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    const int side = std::min(width(), height()) - 2 * kMargin;
    // The shape moves one pixel down and right with the pressed face: its corner goes from (4, 4)
    // to (5, 5).
    const int shift = pressed ? 1 : 0;
    const QRect square(kMargin + shift, kMargin + shift, side, side);
    const QColor color = KindQColor(m_colour());
    if (m_kind == 2) {
        painter.fillRect(square, color);
        return;
    }
    // Kinds 0 and 1 split the square along the same diagonal: kind 0 fills the upper left half,
    // any other kind the lower right. For an unpressed kind 0 the corners are (4, 4), (23, 4) and
    // (4, 23), as QRect's right and bottom edges are inclusive.
    QPolygon triangle;
    if (m_kind == 0)
        triangle << square.topLeft() << square.topRight() << square.bottomLeft();
    else
        triangle << square.topRight() << square.bottomRight() << square.bottomLeft();
    painter.setPen(color);
    painter.setBrush(color);
    painter.drawPolygon(triangle);
}

GradientKindRow AddGradientKindRow(QWidget* dialog, QGridLayout* layout, std::function<int()> currentKind,
                                   std::function<COLORREF(int kind)> colourOf,
                                   std::function<void(int kind)> onKind) {
    GradientKindRow row;
    row.swatch = new C_ColorSwatchCtrl(dialog);
    SetDlgCtrlID(row.swatch, IDC_GRADIENT_CUSTOM_COLOR);
    row.swatch->setFixedSize(kButtonSide, kButtonSide);
    const char* kindTexts[3] = {"Foreground:", "Background:", "Custom:"};
    const int kindIds[3] = {IDC_GRADIENT_FOREGROUND, IDC_GRADIENT_BACKGROUND, IDC_GRADIENT_CUSTOM};
    for (int kind = 0; kind < 3; ++kind) {
        // The lambdas copy the callbacks and the kind, since they are called long after this
        // function and its loop variable are gone.
        auto* button = new C_GradientKindButton(
            dialog, kind, [currentKind, kind] { return currentKind() == kind; },
            [colourOf, kind] { return colourOf(kind); });
        row.buttons[kind] = button;
        SetDlgCtrlID(button, kindIds[kind]);
        button->setAccessibleName(QString::fromUtf8(kindTexts[kind]));
        QObject::connect(button, &QAbstractButton::clicked, dialog, [onKind, kind] { onKind(kind); });
        // Kind k takes columns 2k and 2k + 1, so kind 2 ends in column 5 and leaves column 6 to
        // the swatch.
        layout->addWidget(new QLabel(QString::fromUtf8(kindTexts[kind]), dialog), 0, kind * 2);
        layout->addWidget(button, 0, kind * 2 + 1);
    }
    layout->addWidget(row.swatch, 0, 6);
    return row;
}
