#pragma once
// Driving a modal dialog of this library through real events: run it with a
// step that acts once its loop runs, type into an edit, click a button.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/ui/NamePromptDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"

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

// Picks the list's entry by keys: Home, then Down as often as needed.
inline void ChooseEntry(QWidget* dialog, int id, int index) {
    auto* combo = FindDlgItem<QComboBox>(dialog, id);
    ASSERT_NE(combo, nullptr) << id;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index);
}

inline void ChooseEntry(CDialog& dialog, int id, int index) {
    ChooseEntry(static_cast<QWidget*>(&dialog), id, index);
}

inline bool Checked(const CDialog& dialog, int id) {
    auto* button = dialog.GetDlgItem<QAbstractButton>(id);
    return button != nullptr && button->isChecked();
}

inline bool Enabled(const CDialog& dialog, int id) {
    QWidget* control = dialog.GetDlgItem(id);
    return control != nullptr && control->isEnabled();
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

// Answers the name prompts as they come, in turn: a name is typed and OK
// clicked, nullopt clicks Cancel. Keeps what each prompt offered and what it
// held after typing.
struct NameAnswers {
    std::vector<std::optional<std::string>> pending;
    std::vector<std::string> prompts;
    std::vector<std::string> typed;

    void Answer(std::vector<std::optional<std::string>> answers) {
        pending = std::move(answers);
        Next();
    }
    void Next() {
        if (pending.empty())
            return;
        QTimer::singleShot(10, [this] {
            auto* prompt = dynamic_cast<C_NamePromptDlg*>(QApplication::activeModalWidget());
            if (prompt == nullptr || prompt->property("answered").toBool()) {
                Next();
                return;
            }
            prompt->setProperty("answered", true);
            prompts.push_back(prompt->GetDlgItemText(IDC_NAME_EDIT));
            const std::optional<std::string> answer = pending.front();
            pending.erase(pending.begin());
            if (answer) {
                Type(*prompt, IDC_NAME_EDIT, answer->c_str());
                typed.push_back(prompt->GetDlgItemText(IDC_NAME_EDIT));
                Click(*prompt, IDOK);
            } else {
                Click(*prompt, IDCANCEL);
            }
            Next();
        });
    }
};

}  // namespace dialogtest
