#pragma once
// A fixture that opens the "File Format Options" sheet and drives its
// controls through real events under the offscreen platform.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "common/GlobalHelpers.h"
#include "formats/FormatRegistry.h"
#include "formats/ui/FormatOptionsSheet.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InitGlobalHelpers();
        InitDibLayout();
    }
    // Runs ShowOptions(type); `act` runs on the open sheet and must end it.
    int Show(int type, const std::function<void(C_FormatOptionsSheet&)>& act) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* sheet = dynamic_cast<C_FormatOptionsSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            ran = true;
            act(*sheet);
        });
        const int result = C_FormatRegistry::Instance().ShowOptions(type);
        EXPECT_TRUE(ran);
        return result;
    }
    static void Click(QWidget* parent, int id) {
        auto* button = FindDlgItem<QAbstractButton>(parent, id);
        ASSERT_NE(button, nullptr) << id;
        // Near the left edge: radio buttons and check boxes answer only on
        // their indicator and text, not across their whole width.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    static bool Checked(QWidget* parent, int id) {
        auto* button = FindDlgItem<QAbstractButton>(parent, id);
        return button != nullptr && button->isChecked();
    }
    TestEnv env_;
};
