#pragma once
// A small application for the framework tests: an MDI main frame with a menu,
// one document template of test documents and views, and a temporary profile.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Window.h"
#include "resources/Menus.h"

namespace fw {

constexpr UINT kMenuId = 9301;
constexpr UINT kTemplateId = 9302;
constexpr UINT ID_TEST_A = 32001;
constexpr UINT ID_TEST_B = 32002;
constexpr UINT ID_TEST_NONE = 32003;  // no handler anywhere

// Runs the event loop as the program does, letting it wait (and go idle) in between.
inline void RunEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop as above in short slices until the condition holds or
// the time is up: tests wait for what must come, not a fixed time, since a
// busy machine runs the loop late.
template <class Condition>
inline bool RunEventLoopUntil(Condition condition, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        RunEventLoop(5);
    }
    return true;
}

// Owns what one test leaves waiting: it goes when the test ends.
inline std::unique_ptr<QObject>& TestScope() {
    static std::unique_ptr<QObject> scope;
    return scope;
}

// Runs the action on the next modal dialog once it shows (the caller then
// runs the dialog); the action must close it. A watch ends with its context
// (by default the running test), so one that saw no dialog never acts on a
// later command's or test's dialog.
inline void WhenModal(std::function<void(QWidget*)> action, int triesLeft = 400, QObject* context = nullptr) {
    if (!context)
        context = TestScope() ? TestScope().get() : QCoreApplication::instance();
    QTimer::singleShot(10, context, [action = std::move(action), triesLeft, context]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget())
            action(modal);
        else if (triesLeft > 0)
            WhenModal(std::move(action), triesLeft - 1, context);
    });
}

// Synthetic key and mouse events count as the user's: a press with Ctrl
// leaves Ctrl held (QGuiApplication::queryKeyboardModifiers) until an event
// says otherwise, and a press without its release leaves the button down.
// Every test starts with nothing held, whatever the one before it left. The
// pointer moves it queued (they carry the keys held then) are handled first.
inline void ReleaseHeldInput() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // A test that closed its last window leaves a quit queued: handled here,
    // it upsets the event loops this test runs (dialogs, waits).
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
    QCoreApplication::processEvents();
    struct Sink : QWidget {
        bool event(QEvent* event) override {
            event->accept();
            return true;
        }
    } sink;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (QGuiApplication::mouseButtons() & button)
            QTest::mouseRelease(&sink, button, Qt::NoModifier, QPoint(1, 1));
    }
    if (QGuiApplication::keyboardModifiers() != Qt::NoModifier)
        QTest::keyRelease(&sink, Qt::Key_Control, Qt::NoModifier);
}

class ReleaseHeldInputListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        ReleaseHeldInput();
        TestScope() = std::make_unique<QObject>();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { TestScope().reset(); }
};

inline const bool kReleasesHeldInput = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseHeldInputListener);
    return true;
}();

// A click on the control with the id among the parent's children.
inline void Click(QWidget* parent, int id) {
    QWidget* control = FindDlgItem(parent, id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    QTest::mouseClick(control, Qt::LeftButton);
}

// Handles what is queued, deletions made with deleteLater included.
inline void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class TestDoc : public CDocument {
public:
    bool OnOpenDocument(const std::string& path) override {
        opened = path;
        return path.find("bad") == std::string::npos && CDocument::OnOpenDocument(path);
    }
    bool SaveModified() override {
        ++saveAsked;
        return !IsModified() || allowClose;
    }
    ~TestDoc() override { ++destroyed; }
    std::string opened;
    int saveAsked = 0;
    bool allowClose = true;
    static inline int destroyed = 0;
};

class TestView : public CView {
public:
    void OnUpdate(CView* sender, LPARAM hint) override {
        hints.push_back(hint);
        CView::OnUpdate(sender, hint);
    }
    void OnActivateView(bool activate, CView*, CView*) override { activations.push_back(activate); }
    std::vector<LPARAM> hints;
    std::vector<bool> activations;
};

inline void RegisterTestMenu() {
    RegisterMenuResource(MenuResource{kMenuId,
                                      {
                                          {0, MF_POPUP, 0, "&File"},
                                          {1, MF_STRING, ID_TEST_A, "Test &A\tCtrl+A"},
                                          {1, MF_STRING, ID_TEST_B, "Test &B"},
                                          {1, MF_SEPARATOR, 0, ""},
                                          {1, MF_STRING, ID_TEST_NONE, "&None"},
                                          {1, MF_POPUP, 0, "&More"},
                                          {2, MF_STRING, ID_TEST_B, "Nested B"},
                                          {1, MF_STRING, ID_FILE_MRU_FILE1, "Recent File"},
                                          {0, MF_POPUP, 0, "&Help"},
                                          {1, MF_STRING, 40001, "&Prompted"},
                                      }});
}

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        RegisterTestMenu();
        frame = std::make_unique<CMDIFrameWnd>();
        AfxSetMainWnd(frame.get());
        ASSERT_TRUE(frame->LoadMenu(kMenuId));
        auto docTemplate = std::make_unique<CMultiDocTemplate>(
            kTemplateId, "\nTest\nTest Doc\nTest Files (*.tst)\n.tst\nQv.Test\nTest File",
            [] { return std::make_unique<TestDoc>(); }, [] { return new CMDIChildWnd; },
            [] { return new TestView; });
        docTemplate_ = docTemplate.get();
        app.AddDocTemplate(std::move(docTemplate));
        frame->resize(800, 600);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override {
        app.CloseAllDocuments();
        Settle();
        frame.reset();
    }

    TestDoc* Open(const std::string& path = "") {
        auto* document = static_cast<TestDoc*>(docTemplate_->OpenDocumentFile(path));
        Settle();
        return document;
    }
    static TestView* ViewOf(CDocument* document) {
        return document && !document->GetViews().empty() ? static_cast<TestView*>(document->GetViews()[0])
                                                         : nullptr;
    }
    static CMDIChildWnd* FrameOf(CDocument* document) {
        CView* view = ViewOf(document);
        return view ? dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()) : nullptr;
    }

    TestEnv env_;
    CWinApp app;
    std::unique_ptr<CMDIFrameWnd> frame;
    CDocTemplate* docTemplate_ = nullptr;
};

}  // namespace fw
