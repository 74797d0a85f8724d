/*
 * Qt stands in for native window calls here: control ids are stored as decimal text in object
 * names, so lookup by id is a child search by name. The main window sits in one shared guarded
 * pointer, which CenterWindow falls back on when the parent can't serve. Text is set and read by
 * trying widget classes in turn, with the window title as the last resort. ReplaceDlgItem builds
 * on the id and text helpers and depends on the order of its steps, since it destroys the template
 * control near the end.
 */
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>

namespace {
// The QPointer turns null by itself when the main window is destroyed, so AfxGetMainWnd can't
// return a dangling pointer.
QPointer<QWidget>& MainWindow() {
    static QPointer<QWidget> main;
    return main;
}
}  // namespace

QWidget* AfxGetMainWnd() {
    return MainWindow().data();
}

void AfxSetMainWnd(QWidget* window) {
    MainWindow() = window;
}

void CenterWindow(QWidget* window) {
    if (!window)
        return;
    QRect around;
    QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // A hidden or missing parent gives way to the main window, except when the window being
    // centred is the main window itself.
    if (!parent || !parent->isVisible())
        parent = AfxGetMainWnd() != window ? AfxGetMainWnd() : nullptr;
    if (parent && parent->isVisible())
        around = parent->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    // Half the spare width goes on the left: a 300 wide window over one at left 100, 800 wide,
    // lands at 100 + 250 = 350. A larger window gets a negative offset and sticks out evenly.
    const QRect frame = window->frameGeometry();
    window->move(around.left() + (around.width() - frame.width()) / 2,
                 around.top() + (around.height() - frame.height()) / 2);
}

void SetDlgCtrlID(QWidget* control, int id) {
    control->setObjectName(QString::number(id));
}

int GetDlgCtrlID(const QWidget* control) {
    bool ok = false;
    const int id = control ? control->objectName().toInt(&ok) : 0;
    return ok ? id : 0;
}

QWidget* FindDlgItem(const QWidget* parent, int id) {
    // The explicit <QWidget> picks the template; a plain call would choose this overload again and
    // recurse.
    return FindDlgItem<QWidget>(parent, id);
}

void SetWindowText(QWidget* window, const std::string& text) {
    const QString t = QString::fromStdString(text);
    if (!window)
        return;
    // Tested before the classes, so a label or edit shown as its own window gets a title, not new
    // text.
    if (window->isWindow())
        window->setWindowTitle(t);
    else if (auto* label = qobject_cast<QLabel*>(window))
        label->setText(t);
    else if (auto* edit = qobject_cast<QLineEdit*>(window))
        edit->setText(t);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(window))
        plain->setPlainText(t);
    else if (auto* button = qobject_cast<QAbstractButton*>(window))
        button->setText(t);
    else if (auto* combo = qobject_cast<QComboBox*>(window); combo && combo->isEditable())
        combo->setEditText(t);
    else if (auto* group = qobject_cast<QGroupBox*>(window))
        group->setTitle(t);
    else
        window->setWindowTitle(t);
}

std::string GetWindowText(const QWidget* window) {
    if (!window)
        return {};
    if (window->isWindow())
        return window->windowTitle().toStdString();
    if (auto* label = qobject_cast<const QLabel*>(window))
        return label->text().toStdString();
    if (auto* edit = qobject_cast<const QLineEdit*>(window))
        return edit->text().toStdString();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(window))
        return plain->toPlainText().toStdString();
    if (auto* button = qobject_cast<const QAbstractButton*>(window))
        return button->text().toStdString();
    if (auto* combo = qobject_cast<const QComboBox*>(window))
        return combo->currentText().toStdString();
    if (auto* group = qobject_cast<const QGroupBox*>(window))
        return group->title().toStdString();
    return window->windowTitle().toStdString();
}

void SetFrameWindow(QWidget* window) {
    if (window)
        window->setProperty("qv_frame_window", true);
}

QWidget* GetParentFrame(const QWidget* window) {
    for (QWidget* up = window ? window->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (qobject_cast<QMainWindow*>(up) || up->property("qv_frame_window").toBool())
            return up;
    }
    return nullptr;
}

bool ReplaceDlgItem(QWidget* dialog, int id, QWidget* control) {
    QWidget* templ = FindDlgItem(dialog, id);
    if (templ == nullptr || control == nullptr)
        return false;
    // Without this the control would be deleted below as its own template.
    if (templ == control)
        return true;
    QWidget* parent = templ->parentWidget();
    // Read now, because reparenting and deletion can move the focus.
    const bool hadFocus = templ->hasFocus();
    templ->setObjectName(QString());  // the id is the control's from now on
    control->setParent(parent);
    control->setGeometry(templ->geometry());
    SetDlgCtrlID(control, id);
    control->setEnabled(templ->isEnabled());
    if (auto* from = qobject_cast<QLineEdit*>(templ); from && qobject_cast<QLineEdit*>(control))
        SetWindowText(control, GetWindowText(from));
    // replaceWidget hands back the old layout item, which the caller owns; it is null when the
    // template isn't in the layout, and deleting null does nothing.
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(templ, control, Qt::FindChildrenRecursively);
    control->stackUnder(templ);
    // The focus chain only moves between widgets that take focus: lend both a
    // policy for the move; the chain keeps the order afterwards.
    const Qt::FocusPolicy templPolicy = templ->focusPolicy();
    const Qt::FocusPolicy ownPolicy = control->focusPolicy();
    templ->setFocusPolicy(Qt::StrongFocus);
    control->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(templ, control);
    control->setFocusPolicy(ownPolicy);
    templ->setFocusPolicy(templPolicy);
    // isHidden, not !isVisible: children of a dialog not yet shown are invisible without being
    // hidden. setParent hid the control, so the state has to be set again, and before the focus,
    // which a hidden widget can't take.
    const bool hidden = templ->isHidden();
    delete templ;
    control->setHidden(hidden);
    if (hadFocus)
        control->setFocus();
    return true;
}
