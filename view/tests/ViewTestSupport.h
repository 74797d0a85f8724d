#pragma once
// A small world for the image window's tests: a temporary profile, recorded
// message boxes, a host that records what the view and document ask of the
// frame, and documents made from a plain picture.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "common/GlobalHelpers.h"
#include "common/imaging/OffscreenBuffers.h"
#include "document/DocumentLinks.h"
#include "document/ImageLayer.h"
#include "document/LayeredImage.h"
#include "document/tests/RecordingImageHost.h"
#include "image/BlendTables.h"
#include "image/Image.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/tests/FrameworkFixture.h"
#include "view/ChildFrame.h"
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

// A frame that runs the view's modeless sessions: the tool current before
// (305) and each one selected (a session takes the dropper, 1894, and gives
// the tool back), the views that own the session dialogs, and the notices
// that the active view changed.
struct SessionViewHost : RecordingHost {
    int GetCurrentTool() override { return tool; }
    void SelectTool(int id) override {
        tools.push_back(id);
        tool = id;
    }
    void SetDialogOwnerView(CView* view) override { owners.push_back(view); }
    void NotifyActiveImageView() override { ++notified; }
    int tool = 305;
    std::vector<int> tools;
    std::vector<CView*> owners;
    int notified = 0;
};

// A frame whose clipboard holds the prepared pixels (and mask), or nothing.
struct PastingHost : RecordingHost {
    int PasteImageFromClipboard(C_Image& image, C_Image& mask, int& unreadable, C_Image*) override {
        unreadable = pasteUnreadable;
        image.Free();
        mask.Free();
        if (pastePixels)
            image.Copy(pastePixels);
        if (pasteMask)
            mask.Copy(pasteMask);
        return image.IsValid() ? 1 : 0;
    }
    const C_Image* pastePixels = nullptr;
    const C_Image* pasteMask = nullptr;
    int pasteUnreadable = 0;
};

struct AppFirst {
    AppFirst() {
        TestApp();
        static const bool ready = (InitGlobalHelpers(), InitDibLayout(), BuildLookupTables(), true);
        (void)ready;
    }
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

// A fixture whose one view shows a document of its own: SetUp sets its host,
// makes doc and calls ShowView; TearDown calls CloseView.
class DocViewWorld : public ViewWorld {
protected:
    // A view of doc with the client size, updated once.
    void ShowView(int width, int height) {
        view = std::make_unique<CKZRView>();
        doc->AddView(view.get());
        view->resize(width, height);
        view->OnInitialUpdate();
    }
    // The view and document go; the recording hosts stand in for the frame again.
    void CloseView() {
        if (doc && view)
            doc->RemoveView(view.get());
        view.reset();
        doc.reset();
        SetImageViewHost(&host);
        SetLayeredImageHost(&imageHost);
    }
    C_LayeredImage& Image() { return *doc->GetLayeredImage(); }
    // A second layer of the canvas size above the first, made active.
    void AddLayer(COLORREF color) {
        const POINT size = Image().GetCanvasSize();
        C_Image pixels;
        ASSERT_TRUE(pixels.Create(size.x, size.y, true, nullptr, 0));
        pixels.FillColor(color);
        auto* layer = new C_ImageLayer;
        layer->SetOwner(&Image());
        ASSERT_TRUE(layer->SetImage(pixels, FALSE, nullptr));
        Image().GetLayerList().Add(layer);
        Image().SetActiveLayerIndex(Image().GetLayerCount() - 1);
    }

    // Runs the command while watching for a dialog (each one cancelled); how
    // many opened. The watch ends here: on a busy machine one left running
    // would cancel the next test's dialog.
    int DialogsOpenedBy(UINT command) {
        int shown = 0;
        QObject watch;
        fw::WhenModal(
            [&shown](QWidget* dialog) {
                ++shown;
                fw::Click(dialog, IDCANCEL);
            },
            400, &watch);
        view->OnCmdMsg(command, CN_COMMAND, nullptr);
        fw::RunEventLoop(80);  // a dialog the command posts shows too
        return shown;
    }
    // The rectangle (canvas coordinates) fully selected, in state 1.
    void Select(RECT rect) {
        const POINT size = Image().GetCanvasSize();
        C_Image mask;
        ASSERT_TRUE(mask.CreateGrey(size.x, size.y));
        mask.FillBits(0);
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                *mask.GetPixelAddress(x, y) = 255;
        Image().GetSelectionMask().Attach(mask);
        Image().SetSelectionOffset({0, 0});
        Image().SetSelectionState(1);
        Image().UpdateSelectionOutline();
    }

    std::unique_ptr<CKZRDoc> doc;
    std::unique_ptr<CKZRView> view;
};

// A real image window: a main frame and the image template (resource 101,
// so the window takes accelerator table 101) opening a document of one plain
// picture, the view holding the keyboard focus. SetUp sets its host, then
// calls OpenImageWindow; TearDown calls CloseImageWindow.
class ImageWindowWorld : public ViewWorld {
protected:
    void OpenImageWindow(int width, int height, COLORREF color) {
        mdi = std::make_unique<CMDIFrameWnd>();
        AfxSetMainWnd(mdi.get());
        images = std::make_unique<CMultiDocTemplate>(
            101, "\nImage\nImage\n\n.bmp\nQv.Image\nImage", [] { return std::make_unique<CKZRDoc>(); },
            [] { return new CChildFrame; }, [] { return new CKZRView; });
        images->SetMainFrame(mdi.get());
        mdi->resize(420, 320);
        mdi->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mdi.get()));
        doc = dynamic_cast<CKZRDoc*>(images->CreateNewDocument());
        ASSERT_NE(doc, nullptr);
        C_Image picture;
        ASSERT_TRUE(picture.Create(width, height, true, nullptr, 0));
        picture.FillColor(color);
        ASSERT_TRUE(doc->SetFromImage(&picture, 72.0, 0, nullptr));
        child = images->CreateNewFrame(doc);
        ASSERT_NE(child, nullptr);
        images->InitialUpdateFrame(child, doc, true);
        view = dynamic_cast<CKZRView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        view->setFocus();
        Settle();
    }
    // The window closes; the recording host and main window come back.
    void CloseImageWindow() {
        if (images)
            images->CloseAllDocuments();
        Settle();
        images.reset();
        mdi.reset();
        AfxSetMainWnd(&mainWindow);
        SetImageViewHost(&host);
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    C_LayeredImage& Image() { return *doc->GetLayeredImage(); }

    std::unique_ptr<CMDIFrameWnd> mdi;
    std::unique_ptr<CMultiDocTemplate> images;
    CKZRDoc* doc = nullptr;
    CMDIChildWnd* child = nullptr;
    CKZRView* view = nullptr;
};

// A 24-bit picture whose pixel (x, y) is (x * 10, y * 10, 77) as red, green, blue.
inline void PaintGradient(C_Image& image) {
    int w = 0, h = 0;
    image.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = image.GetPixelAddress(x, y);
            p[0] = 77;
            p[1] = BYTE(y * 10);
            p[2] = BYTE(x * 10);
        }
}

// The colour of a 24-bit pixel.
inline COLORREF At(const C_Image& image, int x, int y) {
    const BYTE* p = image.GetPixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

// The first byte of a pixel (a grey or palette pixel's value).
inline BYTE Byte(const C_Image& image, int x, int y) {
    return *image.GetPixelAddress(x, y);
}
