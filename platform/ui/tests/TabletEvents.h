#pragma once
// Tablet events as a stylus would give them, for tests under platforms that
// make none: a pen and its eraser end, and events sent at a receiver (the
// proximity events go to the application, as Qt sends them).

#include <QApplication>
#include <QPointingDevice>
#include <QTabletEvent>

struct TestStylus {
    QPointingDevice pen{"Test Stylus",
                        4001,
                        QInputDevice::DeviceType::Stylus,
                        QPointingDevice::PointerType::Pen,
                        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                        1,
                        3};
    QPointingDevice eraser{"Test Stylus Eraser",
                           4002,
                           QInputDevice::DeviceType::Stylus,
                           QPointingDevice::PointerType::Eraser,
                           QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                           1,
                           1};
    quint64 time = 1;  // every event its own time stamp, as a device gives them

    // An event at the receiver's local point (its global point follows the
    // receiver's place on the screen).
    void Send(QObject* receiver, QEvent::Type type, const QPointingDevice& device, QPointF local,
              qreal pressure, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QPointF global = local;
        if (auto* widget = qobject_cast<QWidget*>(receiver))
            global = widget->mapToGlobal(local);
        QTabletEvent event(type, &device, local, global, pressure, 0, 0, 0, 0, 0, Qt::NoModifier, button,
                           buttons);
        event.setTimestamp(++time);
        QApplication::sendEvent(receiver, &event);
    }
    void Press(QObject* receiver, const QPointingDevice& device, QPointF local, qreal pressure,
               Qt::MouseButtons extra = Qt::NoButton) {
        Send(receiver, QEvent::TabletPress, device, local, pressure, Qt::LeftButton, Qt::LeftButton | extra);
    }
    void Move(QObject* receiver, const QPointingDevice& device, QPointF local, qreal pressure,
              Qt::MouseButtons buttons) {
        Send(receiver, QEvent::TabletMove, device, local, pressure, Qt::NoButton, buttons);
    }
    void Release(QObject* receiver, const QPointingDevice& device, QPointF local) {
        Send(receiver, QEvent::TabletRelease, device, local, 0, Qt::LeftButton, Qt::NoButton);
    }
    void Proximity(const QPointingDevice& device, bool entering) {
        Send(QCoreApplication::instance(),
             entering ? QEvent::TabletEnterProximity : QEvent::TabletLeaveProximity, device, QPointF(), 0,
             Qt::NoButton, Qt::NoButton);
    }
};
