#pragma once
// A shown main frame with the program's own image template, for the tests of
// real image windows.

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/MainFrameTestSupport.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/ToolBar.h"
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
    // Chooses a tool as the user does: its button on the "Draw" bar.
    void ClickTool(int tool) {
        CToolBar* draw = frame->GetDrawToolBar();
        const int index = draw->CommandToIndex(static_cast<UINT>(tool));
        ASSERT_GE(index, 0) << tool;
        QToolButton* button = draw->GetButton(index);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_EQ(frame->GetCurrentTool(), tool);
    }
    CKZRDoc* FirstDoc() const { return dynamic_cast<CKZRDoc*>(images->GetFirstDocument()); }

    CQuorvistApp app;
    CDocTemplate* images = nullptr;
    std::unique_ptr<CMainFrame> frame;
};

// Runs the action on the dialog of the template id once it is the modal one.
inline void WhenDialog(UINT id, std::function<void(QWidget*)> action, int triesLeft = 400) {
    QTimer::singleShot(10, [id, action = std::move(action), triesLeft]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QStringLiteral("dialog%1").arg(id))
            action(modal);
        else if (triesLeft > 0)
            WhenDialog(id, std::move(action), triesLeft - 1);
    });
}

// Replaces the text of the dialog's edit control with the text, typed.
inline void Type(QWidget* dialog, int id, const char* text) {
    auto* edit = FindDlgItem<QLineEdit>(dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

}  // namespace apptest
