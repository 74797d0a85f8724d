/*
 * Builds a tool bar from command ids and keeps ids_ and actions_ in step, so that one index names
 * the same entry in both, separators included. LoadToolBar runs SetButtons first and then adds
 * pictures and tips by that index. Hit testing works through GetItemRect and GetButton, while
 * event redirects presses on a docked bar's empty space to its grip.
 */
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolButton>

#include "platform/ui/Messages.h"
#include "resources/StringTable.h"
#include "resources/ToolBars.h"

CToolBar::CToolBar(QWidget* parent) : QToolBar(parent) {}

bool CToolBar::SetButtons(const UINT* ids, int count) {
    if (count < 0 || (count > 0 && !ids))
        return false;
    clear();
    ids_.clear();
    actions_.clear();
    for (int i = 0; i < count; ++i) {
        const UINT id = ids[i];
        QAction* action = nullptr;
        if (id == ID_SEPARATOR) {
            action = addSeparator();
        } else {
            action = addAction(QString::number(id));
            action->setObjectName(QString::number(id));
            connect(action, &QAction::triggered, this, [this, id] {
                // The owner is looked up at the click, so SetOwner also takes effect after the
                // buttons are made. The id travels in the low word and must fit in 16 bits.
                SendMessage(GetOwner(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
            });
            if (QWidget* button = widgetForAction(action))
                button->setObjectName(QString::number(id));
        }
        ids_.push_back(id);
        actions_.push_back(action);
    }
    return true;
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? ids_[static_cast<size_t>(index)] : ID_SEPARATOR;
}

int CToolBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i) {
        // Separators share one id, so asking for ID_SEPARATOR finds nothing.
        if (ids_[static_cast<size_t>(i)] == id && id != ID_SEPARATOR)
            return i;
    }
    return -1;
}

QToolButton* CToolBar::GetButton(int index) const {
    if (index < 0 || index >= GetCount() || ids_[static_cast<size_t>(index)] == ID_SEPARATOR)
        return nullptr;
    return qobject_cast<QToolButton*>(widgetForAction(actions_[static_cast<size_t>(index)]));
}

RECT CToolBar::GetItemRect(int index) const {
    const QToolButton* button = GetButton(index);
    // A button that is not visible, such as one that no longer fits on the bar, gets an empty
    // rectangle and so cannot be hit.
    if (!button || !button->isVisible())
        return RECT{0, 0, 0, 0};
    const QRect r = button->geometry();
    // QRect::right() is one less than left plus width, while this right edge is exclusive: a
    // button at 10 with width 24 gives 10 and 34.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QWidget* CToolBar::GetOwner() const {
    return owner_ ? owner_ : parentWidget();
}

int CToolBar::OnToolHitTest(POINT point) const {
    for (int i = 0; i < GetCount(); ++i) {
        const RECT r = GetItemRect(i);
        // The right and bottom edges are excluded, so adjoining buttons do not both match and an
        // empty rectangle matches no point.
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return i;
    }
    return -1;
}

bool CToolBar::IsDocked() const {
    auto* frame = qobject_cast<QMainWindow*>(parentWidget());
    return frame && !isFloating() && frame->toolBarArea(const_cast<CToolBar*>(this)) != Qt::NoToolBarArea;
}

bool CToolBar::event(QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && IsDocked() && isMovable()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QStyleOptionToolBar option;
        initStyleOption(&option);
        const QRect grip = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
        if (mouse->button() == Qt::LeftButton && grip.isValid() &&
            !grip.contains(mouse->position().toPoint())) {
            // Empty space drags the bar as its grip would.
            const QPointF at = grip.center();
            // Qt starts a drag from a press inside the handle, so an equal press is made at the
            // grip's centre, with the global position taken from the same point.
            QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), mouse->button(),
                              mouse->buttons(), mouse->modifiers());
            return QToolBar::event(&press);
        }
    }
    return QToolBar::event(event);
}

ControlTips LoadControlTips(UINT id) {
    const QString text = QString::fromStdString(LoadStr(id));
    const qsizetype newline = text.indexOf('\n');
    // Without a newline lastIndexOf answers -1, and mid(0) is the whole text. "Open a file\nOpen"
    // gives the prompt "Open a file" and the tip "Open".
    return {newline < 0 ? text : text.left(newline), text.mid(text.lastIndexOf('\n') + 1)};
}

bool CToolBar::LoadToolBar(UINT resourceId) {
    const ToolBarResource* resource = FindToolBarResource(resourceId);
    // The resource is looked up before SetButtons clears the bar, so an unknown id leaves the old
    // buttons alone.
    if (!resource || !SetButtons(resource->buttons.data(), static_cast<int>(resource->buttons.size())))
        return false;
    setIconSize(QSize(16, 16));
    for (int i = 0; i < GetCount(); ++i) {
        const UINT id = GetItemID(i);
        if (id == ID_SEPARATOR)
            continue;
        QAction* action = actions_[static_cast<size_t>(i)];
        const QImage picture = ToolBarButtonImage(id);
        // A button without a picture goes on showing its id number, the text SetButtons gave it.
        if (!picture.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(picture)));
        const ControlTips tips = LoadControlTips(id);
        action->setStatusTip(tips.prompt);
        action->setToolTip(tips.tip);
    }
    return true;
}
