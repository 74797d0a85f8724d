#pragma once
// The fixture of the dialogs that share the frame's size choices (Resize,
// Redimension, Crop Image, ...): a fresh settings store, dialog placement, a
// message-box responder that records each box and answers OK, and the
// choices record the dialogs read and write.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "colour/ui/SizeChoices.h"
#include "colour/ui/tests/DialogDriving.h"
#include "common/ui/DialogPlacement.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MessageBox.h"

class SizeChoicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallDialogPlacement();
        SetMessageBoxResponder([this](const MessageBoxCall& c) {
            boxes.push_back(c);
            return IDOK;
        });
    }
    void TearDown() override { SetMessageBoxResponder(nullptr); }

    static int Run(CDialog& dialog, std::function<void(CDialog&)> f) {
        return dialogtest::Run(dialog, std::move(f));
    }
    static void Click(CDialog& dialog, int id) { dialogtest::Click(dialog, id); }

    TestEnv env;
    std::vector<MessageBoxCall> boxes;
    C_SizeChoicesRecord choices;
};
