/*
 * Builds the two group boxes with their grid layouts, gives the controls their ids and wires their
 * signals to callbacks that the caller supplies. The builders return plain structs of raw
 * pointers; Qt parents own the widgets. The kind buttons hold no current kind or colour of their
 * own: they ask the callbacks at each paint, so the caller has to repaint them when either answer
 * changes. Widgets start with the dialog as parent, but adding them to a group's layout reparents
 * them to its box. That is why the caller also runs ForwardGradientMessages on a box whose bar or
 * swatch messages the dialog must receive.
 */
#include "paint/ui/GradientGroups.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>
#include <utility>

#include "common/ui/ColorSwatch.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinNotify.h"
#include "common/ui/SpinSliderCtrl.h"
#include "paint/ui/GradientBarCtrl.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "resources/ids/GradientEditorIds.h"

namespace {

constexpr int kButtonSide = 28;
constexpr int kMargin = 4;
constexpr int kBarWidth = 260;
constexpr int kBarHeight = 48;
constexpr int kLocationWidth = 60;

QColor KindQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

C_GradientBarCtrl* AddBar(QWidget* dialog, int id) {
    auto* bar = new C_GradientBarCtrl(dialog);
    SetDlgCtrlID(bar, id);
    bar->setFixedSize(kBarWidth, kBarHeight);
    return bar;
}

// The location is a whole percentage. editingFinished comes on Return or on loss of focus, not at
// each keystroke, so onLocation doesn't see half-typed numbers. The dialog is the connection's
// context, so the callback is dropped once the dialog is destroyed.
C_IntEdit* AddLocationEdit(QWidget* dialog, int id, std::function<void()> onLocation) {
    auto* edit = new C_IntEdit(dialog);
    SetDlgCtrlID(edit, id);
    edit->SetRange(0, 100);
    edit->setFixedWidth(kLocationWidth);
    QObject::connect(edit, &QLineEdit::editingFinished, dialog, std::move(onLocation));
    return edit;
}

// Label, control and "%" into row of layout from column.
void AddPercentRow(QWidget* dialog, QGridLayout* layout, int row, int column, const char* label,
                   QWidget* control) {
    // Takes three columns, so a second group in the same row starts at column 3 and ends at column
    // 5.
    layout->addWidget(new QLabel(QString::fromUtf8(label), dialog), row, column);
    layout->addWidget(control, row, column + 1);
    layout->addWidget(new QLabel(QStringLiteral("%"), dialog), row, column + 2);
}

}  // namespace

C_GradientKindButton::C_GradientKindButton(QWidget* parent, int kind, std::function<bool()> isCurrent,
                                           std::function<COLORREF()> colour)
    : QAbstractButton(parent), m_kind(kind), m_isCurrent(std::move(isCurrent)), m_colour(std::move(colour)) {
    setFixedSize(kButtonSide, kButtonSide);
}

void C_GradientKindButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    // initFrom assigns option.state, so it has to run before the raised or sunken flag is added.
    option.initFrom(this);
    // The current kind stays sunken after the mouse is released; isDown covers another button
    // while it is held.
    const bool pressed = m_isCurrent() || isDown();
    option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    // With a 28-pixel button, the side is 28 - 2 * 4 = 20, placed at 4, or at 5 when pressed so
    // that the colour moves with the face.
    const int side = std::min(width(), height()) - 2 * kMargin;
    const int shift = pressed ? 1 : 0;
    const QRect square(kMargin + shift, kMargin + shift, side, side);
    const QColor color = KindQColor(m_colour());
    if (m_kind == 2) {
        painter.fillRect(square, color);
        return;
    }
    QPolygon triangle;
    // Kind 0 fills the top-left half of the square, kind 1 the bottom-right half; both share the
    // diagonal from top right to bottom left.
    if (m_kind == 0)
        triangle << square.topLeft() << square.topRight() << square.bottomLeft();
    else
        triangle << square.topRight() << square.bottomRight() << square.bottomLeft();
    // The pen takes the fill colour too, otherwise the triangle would get an outline in the
    // default pen.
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
        // The lambdas copy the callbacks and kind, because they run long after this loop and this
        // function have ended.
        auto* button = new C_GradientKindButton(
            dialog, kind, [currentKind, kind] { return currentKind() == kind; },
            [colourOf, kind] { return colourOf(kind); });
        row.buttons[kind] = button;
        SetDlgCtrlID(button, kindIds[kind]);
        // The button paints no text, so assistive tools get its name from here.
        button->setAccessibleName(QString::fromUtf8(kindTexts[kind]));
        QObject::connect(button, &QAbstractButton::clicked, dialog, [onKind, kind] { onKind(kind); });
        // Each kind uses a label column and a button column: kind 2 gets 4 and 5, which leaves 6
        // for the swatch.
        layout->addWidget(new QLabel(QString::fromUtf8(kindTexts[kind]), dialog), 0, kind * 2);
        layout->addWidget(button, 0, kind * 2 + 1);
    }
    layout->addWidget(row.swatch, 0, 6);
    return row;
}

GradientColourGroup AddGradientColourGroup(QWidget* dialog, const QString& title,
                                           std::function<int()> currentKind,
                                           std::function<COLORREF(int kind)> colourOf,
                                           std::function<void(int kind)> onKind,
                                           std::function<void()> onLocation) {
    GradientColourGroup group;
    group.box = new QGroupBox(title, dialog);
    auto* layout = new QGridLayout(group.box);
    group.kinds =
        AddGradientKindRow(dialog, layout, std::move(currentKind), std::move(colourOf), std::move(onKind));
    group.bar = AddBar(dialog, IDC_GRADIENT_COLOR_BAR);
    // Spans columns 0 to 6, the full width of the kind row above.
    layout->addWidget(group.bar, 1, 0, 1, 7);
    group.location = AddLocationEdit(dialog, IDC_GRADIENT_COLOR_LOCATION, std::move(onLocation));
    AddPercentRow(dialog, layout, 2, 0, "Location:", group.location);
    return group;
}

GradientTransparencyGroup AddGradientTransparencyGroup(QWidget* dialog, const QString& title,
                                                       std::function<void()> onOpacity,
                                                       std::function<void()> onLocation) {
    GradientTransparencyGroup group;
    group.box = new QGroupBox(title, dialog);
    auto* layout = new QGridLayout(group.box);
    group.bar = AddBar(dialog, IDC_GRADIENT_OPACITY_BAR);
    // Six columns hold the two three-column percent rows placed side by side below.
    layout->addWidget(group.bar, 0, 0, 1, 6);
    // onOpacity is passed as a copy here, since the edit's own connection below still needs it and
    // moves it away.
    const SpinEditField opacity =
        AddSpinEdit(dialog, IDC_GRADIENT_OPACITY, IDC_GRADIENT_OPACITY_SPIN, onOpacity);
    group.opacity = opacity.edit;
    group.opacitySpin = opacity.spin;
    group.opacity->SetSpinSlider(group.opacitySpin);
    QObject::connect(group.opacity, &QLineEdit::editingFinished, dialog, std::move(onOpacity));
    AddPercentRow(dialog, layout, 1, 0, "Opacity:", opacity.box);
    group.location = AddLocationEdit(dialog, IDC_GRADIENT_OPACITY_LOCATION, std::move(onLocation));
    AddPercentRow(dialog, layout, 1, 3, "Location:", group.location);
    return group;
}

void ForwardGradientMessages(QWidget* box, QWidget* dialog) {
    for (const UINT message : {UM_GRADIENT_BAR_CHANGED, UM_COLOR_SWATCH_CHANGED}) {
        // Passes both parameters on unchanged and returns the dialog's answer to the sender. The
        // handler keeps a bare pointer, so the dialog must outlive any message sent to the box.
        SetMessageHandler(box, message, [dialog, message](WPARAM wParam, LPARAM lParam) {
            return SendMessage(dialog, message, wParam, lParam);
        });
    }
}
