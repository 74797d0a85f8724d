#pragma once
// A test fixture's answers to the program's file dialogs: each dialog's
// title and offered name are kept, then it chooses the test's path or is
// cancelled. A missing dialog is counted, not waited for.

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

class FileDialogAnswers {
public:
    // The next file dialog chooses the path (empty: cancel). With
    // confirmReplace, a question to replace an existing file that follows is
    // answered Yes and counted.
    void AnswerDialog(const std::filesystem::path& path, bool confirmReplace = false) {
        QTimer::singleShot(0, [this, path, confirmReplace] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ++missingDialogs;
                return;
            }
            titles.push_back(dialog->windowTitle().toStdString());
            offered.push_back(dialog->selectedFiles().value(0).toStdString());
            if (path.empty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(QString::fromStdString(path.string()));
            if (confirmReplace) {
                QTimer::singleShot(0, [this] {
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        ++confirmations;
                        box->button(QMessageBox::Yes)->click();
                    }
                });
            }
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }

    std::vector<std::string> titles;
    std::vector<std::string> offered;
    int missingDialogs = 0;
    int confirmations = 0;
};
