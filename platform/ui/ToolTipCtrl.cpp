/*
 * Shows a tip window whose text is asked of the owner each time Qt wants a tooltip for a
 * registered tool. AddTool puts an event filter on the tool, and the filter leads to Popup or
 * hides the tip. Changes of text or margins go through UpdateSize, so the window keeps the size
 * that paintEvent draws for.
 */
#include "platform/ui/ToolTipCtrl.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <algorithm>

#include "platform/ui/Window.h"

CToolTipCtrl::CToolTipCtrl(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    UpdateSize();
}

CToolTipCtrl::~CToolTipCtrl() {
    for (QWidget* tool : tools_)
        tool->removeEventFilter(this);
}

void CToolTipCtrl::AddTool(QWidget* tool) {
    if (!tool || std::find(tools_.begin(), tools_.end(), tool) != tools_.end())
        return;
    tools_.push_back(tool);
    tool->installEventFilter(this);
    // A tool destroyed first drops out of the list, so the destructor does not call into a dead
    // widget.
    connect(tool, &QObject::destroyed, this,
            [this, tool] { tools_.erase(std::remove(tools_.begin(), tools_.end(), tool), tools_.end()); });
}

void CToolTipCtrl::DelTool(QWidget* tool) {
    auto found = std::find(tools_.begin(), tools_.end(), tool);
    if (found == tools_.end())
        return;
    tools_.erase(found);
    tool->removeEventFilter(this);
    // Without this, adding the tool again would leave it with two connections.
    disconnect(tool, &QObject::destroyed, this, nullptr);
}

void CToolTipCtrl::SetText(const std::string& text) {
    text_ = text;
    UpdateSize();
    update();
}

void CToolTipCtrl::SetMargin(const RECT& margins) {
    margins_ = margins;
    UpdateSize();
    update();
}

int CToolTipCtrl::GetTextWidth(const std::string& text) const {
    return QFontMetrics(font()).horizontalAdvance(QString::fromStdString(text));
}

void CToolTipCtrl::UpdateSize() {
    const QFontMetrics metrics(font());
    const int width = GetTextWidth(text_) + margins_.left + margins_.right + 2 * kBorder;
    const int height = metrics.height() + margins_.top + margins_.bottom + 2 * kBorder;
    // Negative margins can outweigh the text: an empty text with -5 on the left and right gives 0
    // - 10 + 4 = -6, which becomes 1.
    resize(std::max(width, 1), std::max(height, 1));
}

void CToolTipCtrl::Popup(QWidget* tool, const QPoint& globalPos) {
    NMTTDISPINFO info{{this, GetDlgCtrlID(tool), TTN_GETDISPINFO}, tool, {}};
    // The record is on this stack frame and the owner's handler writes into it, so the answer is
    // read only after the send returns.
    SendMessage(parentWidget(), WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(tool)),
                reinterpret_cast<LPARAM>(&info));
    // An empty answer leaves text_ as it is, which lets an owner that called SetText itself have
    // its text shown.
    if (!info.text.empty())
        SetText(info.text);
    if (text_.empty()) {
        hide();
        return;
    }
    move(globalPos);
    show();
}

bool CToolTipCtrl::eventFilter(QObject* watched, QEvent* event) {
    auto* tool = qobject_cast<QWidget*>(watched);
    if (tool && std::find(tools_.begin(), tools_.end(), tool) != tools_.end()) {
        switch (event->type()) {
            case QEvent::ToolTip: {
                const auto* help = static_cast<QHelpEvent*>(event);
                Popup(tool, help->globalPos() + QPoint(0, 20));
                // Consuming the event keeps Qt's own tooltip for the tool from appearing as well.
                return true;
            }
            case QEvent::Leave:
            case QEvent::MouseButtonPress:
            case QEvent::Hide:
                // These events are only observed and still reach the tool.
                hide();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CToolTipCtrl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ToolTipText));
    painter.drawRect(0, 0, width() - 1, height() - 1);
    const QFontMetrics metrics(font());
    // With a negative margin the text starts or ends beyond the border, and the clip cuts it
    // there.
    painter.setClipRect(kBorder, kBorder, width() - 2 * kBorder, height() - 2 * kBorder);
    // drawText takes the baseline, hence the ascent on top of the upper margin.
    painter.drawText(kBorder + margins_.left, kBorder + margins_.top + metrics.ascent(),
                     QString::fromStdString(text_));
}
