#pragma once
// A shown main frame with the program's own image template, for the tests of
// real image windows.

#include <QClipboard>
#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/MainFrameTestSupport.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Window.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

namespace apptest {

class ImageFrameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RegisterFrameMenusIfMissing();
        app.RegisterDocTemplates();
        images = app.GetImageTemplate();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(100));
        AfxSetMainWnd(frame.get());
        frame->resize(900, 700);
        frame->InitAndShow(SW_SHOWNORMAL);
    }
    void TearDown() override {
        app.CloseAllDocuments();
        fw::Settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetCurrentImageDoc(nullptr);
        AfxSetMainWnd(nullptr);
        frame.reset();
        fw::Settle();
        AppTest::TearDown();
    }

    // Paste as a New Image of a picture of one colour; the new window's view.
    CKZRView* PasteAsNewWindow(int width, int height, const QColor& color) {
        QImage picture(width, height, QImage::Format_RGB888);
        picture.fill(color);
        QGuiApplication::clipboard()->setImage(picture);
        if (!frame->RouteCommand(57637))
            return nullptr;
        fw::Settle();
        return frame->GetActiveImageView();
    }
    CKZRDoc* FirstDoc() const { return dynamic_cast<CKZRDoc*>(images->GetFirstDocument()); }

    CQuorvistApp app;
    CDocTemplate* images = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace apptest
