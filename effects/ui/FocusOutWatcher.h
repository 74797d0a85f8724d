#pragma once
// An event filter that tells its owner when a watched control loses the
// keyboard focus: the dialogs' stand-in for EN_KILLFOCUS. The owner installs
// it on each edit; the watcher lives as the parent's child.
// User-interface thread only.

#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

class C_FocusOutWatcher : public QObject {
public:
    C_FocusOutWatcher(QObject* parent, std::function<void(QObject*)> onFocusOut)
        : QObject(parent), m_onFocusOut(std::move(onFocusOut)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut && m_onFocusOut)
            m_onFocusOut(watched);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject*)> m_onFocusOut;
};
