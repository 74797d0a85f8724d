#pragma once
// Driving a modal dialog of this library through real events: run it with a
// step that acts once its loop runs, type into an edit, click a button.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>

#include "platform/ui/Dialog.h"

namespace dialogtest {

// Runs the dialog modally; f drives it once its loop runs and must end it.
inline int Run(CDialog& dialog, std::function<void(CDialog&)> f) {
    QTimer::singleShot(0, &dialog, [&dialog, f = std::move(f)] {
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        f(dialog);
    });
    return dialog.DoModal();
}

// Replaces the text of a line edit by typing.
inline void Type(QWidget* edit, const char* text) {
    auto* line = qobject_cast<QLineEdit*>(edit);
    ASSERT_NE(line, nullptr);
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, QString::fromUtf8(text));
}

inline void Type(CDialog& dialog, int id, const char* text) {
    Type(dialog.GetDlgItem(id), text);
}

inline void Click(CDialog& dialog, int id) {
    auto* button = dialog.GetDlgItem<QAbstractButton>(id);
    ASSERT_NE(button, nullptr);
    // Near the left end: a check box or radio takes clicks only on its indicator and text.
    QTest::mouseClick(button, Qt::LeftButton, {},
                      QPoint(std::min(8, button->width() / 2), button->height() / 2));
}

// Answers the next file prompt with the path, typed into its name field as a
// user would: a selection made while the prompt still reads its folder does
// not always hold.
inline void AnswerFile(const std::string& path) {
    QTimer::singleShot(20, [path] {
        auto* prompt = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (prompt == nullptr) {
            AnswerFile(path);
            return;
        }
        prompt->selectFile(QString::fromStdString(path));
        if (auto* name = prompt->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QString::fromStdString(path));
        QMetaObject::invokeMethod(prompt, "accept");
    });
}

// A folder no one may create a file in, root included, that holds only
// folders: a prompt shown there reads no file (a file of /proc itself can
// block the reader for good).
inline constexpr const char* kUnwritableFolder = "/proc/sys";

}  // namespace dialogtest
