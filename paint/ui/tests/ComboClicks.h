#pragma once
// Picking an item of an image combo the way the user does: a click opens the
// drop-down, the keys browse to the item and pick it; and answering prompts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "common/ui/ImageComboBox.h"
#include "common/ui/ImageListWnd.h"

inline void PickFromDropDown(C_ImageComboBox* combo, int index) {
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(5, 5));
    C_ImageListWnd* popup = combo->GetDropDown();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    // Home, then right arrows to the item (scrolling it into view), Enter picks it.
    QTest::keyClick(popup, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(popup, Qt::Key_Right);
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_FALSE(popup->isVisible());
    QCoreApplication::sendPostedEvents();
}

// Runs the action once on the first modal window of type T to come up
// (polled, so that several prompts in a row can be armed at once).
template <class T>
void WhenModal(std::function<void(T*)> action) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action = std::move(action)] {
        T* modal = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        action(modal);
    });
    poll->start();
}

// Answers the next file prompt with the path (its title into *title).
inline void AnswerFilePrompt(const std::string& path, std::string* title = nullptr) {
    WhenModal<QFileDialog>([path, title](QFileDialog* prompt) {
        if (title)
            *title = prompt->windowTitle().toStdString();
        prompt->selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(prompt, "accept");
    });
}
