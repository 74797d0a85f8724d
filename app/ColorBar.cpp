/*
 * Builds the docked colour panel from a table of controls and links it to the main frame, which
 * does the drawing and carries out the commands. Button clicks and draw requests arrive at the
 * content widget as messages and are forwarded to the frame. Mouse events on the colour field and
 * the two swatches are caught by an event filter first, because the frame needs moves, both
 * buttons and double clicks there. The panel itself holds the layout and the size of a field cell,
 * while colours and cursors come from the frame.
 */
#include "app/ColorBar.h"

#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/MainFrame.h"
#include "platform/ui/Messages.h"
#include "platform/ui/OwnerDrawButton.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Window.h"
#include "resources/StringTable.h"
#include "resources/ids/AppControls.h"
#include "resources/ids/AppIds.h"

namespace {

// Selects the widget made for a row. Owner-drawn controls have no text of their own and are
// painted by the frame.
enum class Kind { OwnerDraw, Label, Button, Check };

// Position and size are in pixels inside the content widget, which has a fixed size and no layout,
// so a moved row does not shift its neighbours.
struct ControlRow {
    int id;
    Kind kind;
    const char* text;
    int x, y, width, height;
};

// Template 536. The field is given a few pixels more than whole cells;
// creation trims it to 8 x 32 cells.
constexpr ControlRow kControls[] = {
    {IDC_COLORBAR_FOREGROUND, Kind::OwnerDraw, "", 6, 6, 44, 26},
    {IDC_COLORBAR_SWAP_COLORS, Kind::OwnerDraw, "", 52, 12, 20, 14},
    {IDC_COLORBAR_BACKGROUND, Kind::OwnerDraw, "", 74, 6, 44, 26},
    {IDC_COLORBAR_FIELD, Kind::OwnerDraw, "", 6, 38, 115, 259},
    {IDC_COLORBAR_VALUE, Kind::OwnerDraw, "", 6, 302, 40, 46},
    {IDC_COLORBAR_CHANNEL1_LABEL, Kind::Label, "R", 50, 302, 12, 15},
    {IDC_COLORBAR_CHANNEL1, Kind::Label, "0", 62, 302, 32, 15},
    {IDC_COLORBAR_CHANNEL2_LABEL, Kind::Label, "G", 50, 317, 12, 15},
    {IDC_COLORBAR_CHANNEL2, Kind::Label, "0", 62, 317, 32, 15},
    {IDC_COLORBAR_CHANNEL3_LABEL, Kind::Label, "B", 50, 332, 12, 15},
    {IDC_COLORBAR_CHANNEL3, Kind::Label, "0", 62, 332, 32, 15},
    {IDC_COLORBAR_HSL, Kind::Button, "HSL", 94, 302, 30, 20},
    {IDC_COLORBAR_HEX, Kind::Button, "HEX", 94, 326, 30, 20},
    {IDC_COLORBAR_STYLES_LABEL, Kind::Label, "Styles", 6, 352, 80, 15},
    {IDC_COLORBAR_FOREGROUND_STYLE, Kind::OwnerDraw, "", 6, 368, 50, 38},
    {IDC_COLORBAR_SWAP_STYLES, Kind::OwnerDraw, "", 58, 380, 14, 14},
    {IDC_COLORBAR_BACKGROUND_STYLE, Kind::OwnerDraw, "", 74, 368, 50, 38},
    {IDC_COLORBAR_TEXTURES_LABEL, Kind::Label, "Textures", 6, 410, 80, 15},
    {IDC_COLORBAR_FOREGROUND_TEXTURE, Kind::OwnerDraw, "", 6, 426, 50, 38},
    {IDC_COLORBAR_SWAP_TEXTURES, Kind::OwnerDraw, "", 58, 438, 14, 14},
    {IDC_COLORBAR_BACKGROUND_TEXTURE, Kind::OwnerDraw, "", 74, 426, 50, 38},
    {IDC_COLORBAR_SEPARATOR, Kind::Label, "", 6, 468, 118, 4},
    {IDC_COLORBAR_LOCK, Kind::Check, "Lock", 6, 476, 80, 20},
};

}  // namespace

// The content widget is made in the initialiser list because the rows need it as their parent. The
// ids are set before the event filter and the messages are connected, since both find or name the
// controls by id.
ColorBar::ColorBar(CMainFrame* frame) : QDockWidget(frame), m_pFrame(frame), m_pContent(new QWidget(this)) {
    SetDlgCtrlID(this, ID_VIEW_COLOR_BAR);
    // Must enclose the table: the rows reach 124 pixels to the right and 496 down, which leaves a
    // margin of 6 on both sides. A row placed further out would be cut off.
    m_pContent->setFixedSize(130, 502);
    for (const ControlRow& row : kControls) {
        QWidget* control = nullptr;
        switch (row.kind) {
            case Kind::OwnerDraw:
                control = new COwnerDrawButton(m_pContent);
                // Without focus a click on the bar leaves the keyboard with the window that had
                // it.
                static_cast<QPushButton*>(control)->setFocusPolicy(Qt::NoFocus);
                break;
            case Kind::Label:
                control = new QLabel(QString::fromLatin1(row.text), m_pContent);
                break;
            case Kind::Button: {
                auto* button = new QPushButton(QString::fromLatin1(row.text), m_pContent);
                button->setFocusPolicy(Qt::NoFocus);
                // Turns Qt's signal into a command message for the parent, where the WM_COMMAND
                // handler set below passes it to the frame. The button is also the context object,
                // so the connection ends with it.
                QObject::connect(button, &QPushButton::clicked, button,
                                 [button] { SendCommandToParent(button, BN_CLICKED); });
                control = button;
                break;
            }
            case Kind::Check: {
                auto* check = new QCheckBox(QString::fromLatin1(row.text), m_pContent);
                check->setFocusPolicy(Qt::NoFocus);
                QObject::connect(check, &QCheckBox::clicked, check,
                                 [check] { SendCommandToParent(check, BN_CLICKED); });
                control = check;
                break;
            }
        }
        SetDlgCtrlID(control, row.id);
        // A string without a short name is a text of another use, no tip.
        if (LoadStr(static_cast<UINT>(row.id)).find('\n') != std::string::npos) {
            const ControlTips tips = LoadControlTips(static_cast<UINT>(row.id));
            control->setToolTip(tips.tip);
            control->setStatusTip(tips.prompt);
        }
        control->setGeometry(row.x, row.y, row.width, row.height);
    }
    // The swatches and the field see the mouse before the buttons do.
    for (int id : {IDC_COLORBAR_FIELD, IDC_COLORBAR_FOREGROUND, IDC_COLORBAR_BACKGROUND}) {
        QWidget* item = GetItem(id);
        // Qt reports moves without a pressed button only when tracking is on; otherwise the frame
        // would hear of the mouse only while dragging.
        item->setMouseTracking(true);
        item->installEventFilter(this);
    }
    // Drawing and commands go on to the frame.
    for (UINT message : {WM_DRAWITEM, WM_COMMAND}) {
        // The message number is captured by value because the loop variable is gone when the
        // handler runs. The frame's result is returned, so the sender sees the frame's answer.
        SetMessageHandler(m_pContent, message,
                          [frame, message](WPARAM w, LPARAM l) { return SendMessage(frame, message, w, l); });
    }
    // The bar scrolls rather than holding the frame taller than its window.
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(m_pContent);
    // The width includes the vertical scroll bar. There is no horizontal one, so a bar laid over
    // the content would hide its right edge for good.
    scroller->setMinimumWidth(m_pContent->width() + scroller->verticalScrollBar()->sizeHint().width());
    scroller->setMinimumHeight(0);
    setWidget(scroller);
}

QWidget* ColorBar::GetItem(int id) const {
    return FindDlgItem(m_pContent, id);
}

// With now set the item is painted before the call returns; otherwise Qt merges the request with
// others and paints later. An unknown id is ignored.
void ColorBar::RedrawItem(int id, bool now) {
    QWidget* item = GetItem(id);
    if (!item)
        return;
    if (now)
        item->repaint();
    else
        item->update();
}

// Trims the field so that its cells fill it without a remainder. The table's 115 by 259 gives
// cells of 14 by 8 and a field of 112 by 256. Calling it again changes nothing, as the remainders
// are then 0.
void ColorBar::FitFieldToCells() {
    QWidget* field = GetItem(IDC_COLORBAR_FIELD);
    const int width = field->width();
    const int height = field->height();
    // The lower limit of 1 keeps the cell size from becoming 0 when the field is narrower than 8
    // or lower than 32 pixels.
    cellWidth = std::max(1, width / 8);
    cellHeight = std::max(1, height / 32);
    field->resize(width - width % 8, height - height % 32);
}

// Returning false lets the control handle the event as well; only the field's left and right
// button events are kept from it.
bool ColorBar::eventFilter(QObject* watched, QEvent* event) {
    auto* item = qobject_cast<QWidget*>(watched);
    if (!item)
        return false;
    switch (event->type()) {
        case QEvent::Enter:
            // The swatches get the standard arrow, while the field's cursor is chosen by the
            // frame.
            item->setCursor(GetDlgCtrlID(item) == IDC_COLORBAR_FIELD ? m_pFrame->GetColorBarFieldCursor()
                                                                     : QCursor());
            return false;
        case QEvent::MouseMove: {
            // The image can come or go while the mouse rests over the field.
            if (GetDlgCtrlID(item) == IDC_COLORBAR_FIELD)
                item->setCursor(m_pFrame->GetColorBarFieldCursor());
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Moves over the swatches are reported too. The position is in screen coordinates, so
            // it means the same whichever of the three controls had the mouse.
            m_pFrame->OnColorFieldMouseMove(mouse->globalPosition().toPoint(), mouse->buttons());
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
                return false;
            const bool left = mouse->button() == Qt::LeftButton;
            // Clicks on the swatches go on to the buttons, which then work as ordinary push
            // buttons.
            if (GetDlgCtrlID(item) != IDC_COLORBAR_FIELD)
                return false;
            // A double click reaches the frame as down, up, double click, up, because Qt sends the
            // first press and release before it. On a release, buttons() no longer contains the
            // button that was let go, which is why left is passed separately.
            if (event->type() == QEvent::MouseButtonPress)
                m_pFrame->OnColorFieldButtonDown(left, mouse->buttons());
            else if (event->type() == QEvent::MouseButtonRelease)
                m_pFrame->OnColorFieldButtonUp(left, mouse->buttons());
            else
                m_pFrame->OnColorFieldDoubleClick(left);
            // The field is no push button: it keeps no pressed look.
            return true;
        }
        default:
            return false;
    }
}
