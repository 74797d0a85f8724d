#pragma once
// A small world for the image window's tests: a temporary profile, recorded
// message boxes, a host that records what the view and document ask of the
// frame, and documents made from a plain picture.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/GlobalHelpers.h"
#include "common/imaging/OffscreenBuffers.h"
#include "document/DocumentLinks.h"
#include "document/LayeredImage.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"
#include "view/ImageViewHost.h"

struct RecordingHost : C_ImageViewHost {
    int GetCenterDisplay() override { return centerDisplay; }
    void SetZoomFactor(int level) override { zoomLevels.push_back(level); }
    BOOL PromptSaveFileName(std::string& name, UINT titleId) override {
        proposed.push_back(name);
        titles.push_back(titleId);
        currentDocDuringPrompt = GetCurrentImageDoc();
        if (answer.empty())
            return FALSE;
        name = answer;
        return TRUE;
    }
    int centerDisplay = 0;
    std::vector<int> zoomLevels;
    std::vector<std::string> proposed;
    std::vector<UINT> titles;
    std::string answer;  // empty: the dialog is cancelled
    C_ImageDocumentAccess* currentDocDuringPrompt = nullptr;
};

struct AppFirst {
    AppFirst() {
        TestApp();
        static const bool ready = (InitGlobalHelpers(), InitDibLayout(), BuildLookupTables(), true);
        (void)ready;
    }
};

// The layered image's messages (save errors, the flatten question, answered No).
struct RecordingImageHost : C_LayeredImageHost {
    COLORREF GetLayerBackgroundColor() override { return RGB(255, 255, 255); }
    void GetCurrentResolution(double& resolution, int& unit) override {
        resolution = 72.0;
        unit = 0;
    }
    int GetUndoLevels() override { return 8; }
    bool IsHistoryCollapsed() override { return false; }
    void ForgetLayer(C_ImageLayer*) override {}
    void UpdatePaletteVisibility() override {}
    void ShowOutOfMemoryMessage() override { boxes.push_back("out of memory"); }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    int ShowMessageBox(const std::string& text, UINT type) override {
        boxes.push_back(text);
        types.push_back(type);
        return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    }
    std::vector<std::string> boxes;
    std::vector<UINT> types;
};

class ViewWorld : public ::testing::Test {
protected:
    ViewWorld() {
        C_OffscreenBuffers::Instance().Create();
        SetImageViewHost(&host);
        SetLayeredImageHost(&imageHost);
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
        // The main window hears why a close was refused.
        AfxSetMainWnd(&mainWindow);
        SetMessageHandler(&mainWindow, UM_EXIT_BLOCKED, [this](WPARAM kind, LPARAM) {
            exitBlocked.push_back(static_cast<int>(kind));
            return LRESULT(0);
        });
    }
    ~ViewWorld() override {
        AfxSetMainWnd(nullptr);
        SetMessageBoxResponder({});
        SetImageViewHost(nullptr);
        SetLayeredImageHost(nullptr);
    }

    // A document whose only layer is a width x height picture of one colour.
    static std::unique_ptr<CKZRDoc> MakeDoc(int width, int height, COLORREF color) {
        auto doc = std::make_unique<CKZRDoc>();
        C_Image picture;
        EXPECT_TRUE(picture.Create(width, height, true, nullptr, 0));
        picture.FillColor(color);
        EXPECT_TRUE(doc->SetFromImage(&picture, 72.0, 0, nullptr));
        return doc;
    }

    AppFirst app;
    TestEnv env;
    RecordingHost host;
    RecordingImageHost imageHost;
    QWidget mainWindow;
    std::vector<MessageBoxCall> boxes;
    std::vector<int> exitBlocked;
};
