#pragma once
// What the web page windows' tests share: a window opened by its template in
// a main frame of its own, as File > New opens one, and closed again with its
// document.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <memory>

#include "jobs/ui/EditorChild.h"
#include "jobs/ui/WebPage.h"
#include "platform/ui/MDIFrame.h"

class WebPageWindow {
protected:
    // Fatal failures stop the caller only under ASSERT_NO_FATAL_FAILURE.
    void OpenWebPage() {
        main = std::make_unique<CMDIFrameWnd>();
        main->resize(1000, 800);
        main->show();
        templ = std::make_unique<C_WebPageTemplate>();
        templ->SetMainFrame(main.get());
        doc = dynamic_cast<C_WebPageDoc*>(templ->OpenDocumentFile(""));
        ASSERT_NE(doc, nullptr);
        ASSERT_FALSE(doc->GetViews().empty());
        view = dynamic_cast<C_WebPageView*>(doc->GetViews().front());
        ASSERT_NE(view, nullptr);
        child = view->GetEditorChild();
        ASSERT_NE(child, nullptr);
        ASSERT_EQ(child->GetEditorView(), view);
        QCoreApplication::processEvents();
    }
    // Closes the documents and lets their windows go before the main frame.
    void CloseWebPage() {
        if (templ)
            templ->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        main.reset();
    }

    std::unique_ptr<CMDIFrameWnd> main;
    std::unique_ptr<C_WebPageTemplate> templ;
    C_WebPageDoc* doc = nullptr;
    C_WebPageView* view = nullptr;
    C_EditorChild* child = nullptr;
};
