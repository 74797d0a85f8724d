#pragma once
// Shared by the application's tests: a fresh profile and folders, recorded
// message boxes, and answering modal dialogs through real clicks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "common/AppMode.h"
#include "common/Paths.h"
#include "common/help/ui/HelpViewer.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/tests/FrameworkFixture.h"
#include "resources/Resource.h"

namespace apptest {

// Types the text into the edit and moves the focus on (Tab).
inline void TypeAndLeave(QLineEdit* edit, const char* text) {
    edit->setFocus();
    ASSERT_TRUE(fw::RunEventLoopUntil([edit] { return edit->hasFocus(); }));
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(fw::RunEventLoopUntil([edit] { return !edit->hasFocus(); }));
}

// The combo's entry chosen with the keyboard.
inline void Choose(QComboBox* combo, int index) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int step = 0; step < index; ++step)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index);
}

using fw::Click;
using fw::WhenModal;

// Runs the dialog, presses its Help button and then Cancel; the path of the
// help topic that showed (empty when none did).
inline QString HelpTopicShownBy(CDialog& dialog) {
    std::string folder;
    GetProgramFolder(folder);
    SetHelpFilePath(folder + "/Quorvist.chm");
    QString shown;
    WhenModal([&](QWidget* modal) {
        Click(modal, ID_HELP);
        if (GetHelpViewer())
            shown = GetHelpViewer()->source().path();
        Click(modal, IDC_CANCEL);
    });
    dialog.DoModal();
    return shown;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        SetNormalModeFlag(true);
    }

    TestEnv env;
    std::vector<MessageBoxCall> boxes;
};

}  // namespace apptest
