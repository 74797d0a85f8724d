/*
 * Drives the browser's path bar with real key and mouse events and checks what it does to the
 * folder tree, the document and the recent folder list. A test types a path or picks one from the
 * button's menu, then compares the field's text, the tree's current folder and the document's path
 * name, which must agree after a successful browse. Message boxes are answered and recorded
 * instead of shown. The recent folder list, the browser host and the box responder are global, so
 * the fixture sets them before each test and puts them back or clears them afterwards.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/ShellFolder.h"
#include "browser/ShellItemRecords.h"
#include "browser/ui/BrowseDoc.h"
#include "browser/ui/BrowseFrame.h"
#include "browser/ui/FolderTreeView.h"
#include "browser/ui/PathEditView.h"
#include "browser/ui/tests/PaneTestHost.h"
#include "common/ui/RecentFolderList.h"
#include "platform/gdi/DC.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/testing/WaitFor.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"
#include "resources/ids/BrowserIds.h"

namespace path_edit_test {

namespace fs = std::filesystem;

// A path bar and a folder tree on one browser document; home/Photos and home/Recent1..5.
class PathEditViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before the first widget is built, and the host and the
        // panes are widgets or hold some.
        TestApp();
        home = env.Root() / "home";
        fs::create_directories(home / "Photos");
        for (int i = 1; i <= 5; ++i)
            fs::create_directories(home / ("Recent" + std::to_string(i)));
        GetRecentFolderList().RemoveAll();
        host = std::make_unique<PaneTestHost>();
        // The fixture keeps ownership of the host; the previous one is remembered so that TearDown
        // can put it back before this one is destroyed.
        previousHost = SetBrowserHost(host.get());
        SetMessageBoxResponder([this](const MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
        document = std::make_unique<CKZBrowseDoc>();
        bar = std::make_unique<CPathEditView>();
        tree = std::make_unique<CFolderTreeView>();
        document->AddView(bar.get());
        document->AddView(tree.get());
        // Runs after both panes are added and before their initial updates, the same order as in
        // the frame test below.
        document->FindViews();
        // The layout test reckons with these numbers: 400 wide, 24 high.
        bar->resize(400, 24);
        bar->show();
        tree->resize(300, 400);
        bar->OnInitialUpdate();
        tree->OnInitialUpdate();
        edit = bar->GetEdit();
    }
    // The panes go while their document still exists, and edit dangles from the first reset on.
    // The responder captures this, so it must be cleared before the fixture dies.
    void TearDown() override {
        bar.reset();
        tree.reset();
        document.reset();
        GetRecentFolderList().RemoveAll();
        SetMessageBoxResponder({});
        SetBrowserHost(previousHost);
    }

    // A tree record holds an item relative to its parent folder, so the parent is asked for the
    // full path. Without a record, or for one with no parent, the result is empty.
    std::string TreePath() const {
        const C_FolderItemRecord* record = CFolderTreeView::RecordOf(tree->GetTree()->currentItem());
        return record && record->parent ? record->parent->ItemPath(record->relative) : std::string();
    }
    std::string Text() const { return edit->text().toStdString(); }
    // Sends one key event per character, so the text passes through the field's own key handling,
    // unlike setText. Callers check the outcome straight after Return, so the browse has to finish
    // within that key press.
    void TypeAndEnter(const std::string& path) {
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(path));
        QTest::keyClick(edit, Qt::Key_Return);
    }

    TestEnv env;
    fs::path home;
    std::unique_ptr<PaneTestHost> host;
    C_BrowserHost* previousHost = nullptr;
    std::vector<MessageBoxCall> boxes;
    std::unique_ptr<CKZBrowseDoc> document;  // outlives its panes
    std::unique_ptr<CPathEditView> bar;
    std::unique_ptr<CFolderTreeView> tree;
    // Borrowed from bar, which owns it.
    C_PathEdit* edit = nullptr;
};

TEST_F(PathEditViewTest, TheButtonAndTheFieldStandSideBySideAndTheTextIsTrimmed) {
    ASSERT_TRUE(bar->IsCreated());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(FindDlgItem(bar.get(), IDC_BROWSE_PATH_EDIT), edit);
    auto* button = FindDlgItem<QPushButton>(bar.get(), IDC_BROWSE_RECENT_BUTTON);
    ASSERT_EQ(button, bar->GetButton());
    EXPECT_EQ(button->text().toStdString(), "...");
    EXPECT_EQ(button->geometry(), QRect(0, 0, CPathEditView::kButtonWidth, 24));
    // The field starts one gap after the button and takes all that is left of the 400 pixels.
    EXPECT_EQ(edit->geometry(), QRect(CPathEditView::kButtonWidth + CPathEditView::kGap, 0,
                                      400 - CPathEditView::kButtonWidth - CPathEditView::kGap, 24));
    EXPECT_DOUBLE_EQ(edit->font().pointSizeF(), 7.0);
    EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 7.0);

    const struct {
        std::string text;
        std::string got;
        BOOL answer;
    } cases[] = {
        {"  /photos/2005 \t", "/photos/2005", TRUE},
        {"/a b", "/a b", TRUE},
        {"   ", "", FALSE},
        {"", "", FALSE},
    };
    for (const auto& c : cases) {
        bar->SetPathText(c.text);
        // A value no case expects: it shows that the string is overwritten even when the answer is
        // FALSE, as with three blanks, which give an empty string.
        std::string got = "stale";
        EXPECT_EQ(bar->GetPathText(got), c.answer) << c.text;
        EXPECT_EQ(got, c.got) << c.text;
    }
    // Typing stops at 520 characters.
    edit->clear();
    QTest::keyClicks(edit, QString(600, QLatin1Char('x')));
    EXPECT_EQ(edit->text().size(), CPathEditView::kPathLimit);
}

TEST_F(PathEditViewTest, EnterOnATypedFolderBrowsesThere) {
    const std::string photos = (home / "Photos").string();
    TypeAndEnter(photos);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(TreePath(), photos);
    EXPECT_EQ(document->GetPathName(), photos);
    EXPECT_EQ(Text(), photos);
    EXPECT_EQ(edit->selectedText().toStdString(), photos);
}

TEST_F(PathEditViewTest, AMissingFolderShowsTheMessageAndTheTypedTextStays) {
    const std::string photos = (home / "Photos").string();
    // A good folder first, so that the failed browse has a tree position and a document path to
    // leave unchanged.
    TypeAndEnter(photos);
    const std::string missing = (home / "Nowhere").string();
    TypeAndEnter(missing);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Folder:\n\n" + missing + "\n\nnot found.");
    EXPECT_EQ(Text(), missing);
    EXPECT_EQ(TreePath(), photos);
    EXPECT_EQ(document->GetPathName(), photos);
}

// Records the keys that reach a window.
class KeyRecorder : public QObject {
public:
    explicit KeyRecorder(QWidget* window) { window->installEventFilter(this); }
    std::vector<int> keys;

protected:
    // Qt offers a key that a child widget ignores to its parent, so a recorded key means that the
    // field and the bar both let it through. Returning false leaves the event to its window.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

TEST_F(PathEditViewTest, EnterAndEscapeNeverClearTheFieldNorReachTheWindowsAround) {
    // Declared before its child, so lone is destroyed first and leaves the parent's list;
    // otherwise the parent would delete an object on the stack.
    QWidget around;
    CPathEditView lone(&around);  // no document: Enter browses nowhere
    lone.resize(300, 24);
    lone.OnInitialUpdate();
    around.show();
    KeyRecorder outside(&around);
    C_PathEdit* field = lone.GetEdit();
    QTest::keyClicks(field, "/some/folder");
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(field, key);
        EXPECT_EQ(field->text().toStdString(), "/some/folder") << key;
    }
    // The last key was Escape, so this also shows that Escape keeps the selection Enter made.
    EXPECT_EQ(field->selectedText().toStdString(), "/some/folder");  // Enter selected it all
    EXPECT_TRUE(outside.keys.empty());

    // With the document, Escape leaves the typed text too.
    edit->setText("/typed");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(Text(), "/typed");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PathEditViewTest, TheButtonShowsTheRecentFoldersOnlyWhenThereAreSome) {
    {
        // Ends before the next click: a watch still looking on a loaded
        // machine would take the next menu for its own and close it.
        PopupWatch empty;
        // The first look plus 30 more tries at 10 ms each take about 310 ms, so the 400 ms wait
        // below normally outlasts the watch.
        empty.Arm(-1, 30);
        QTest::mouseClick(bar->GetButton(), Qt::LeftButton);
        QTest::qWait(400);
        EXPECT_FALSE(empty.shown);
    }

    const std::string photos = (home / "Photos").string();
    GetRecentFolderList().Add(photos);
    PopupWatch one;
    // Armed before the click, because the menu is expected to open and close inside it: shown is
    // checked with no wait.
    one.Arm(-1);
    QTest::mouseClick(bar->GetButton(), Qt::LeftButton);
    EXPECT_TRUE(one.shown);
    EXPECT_EQ(one.items, std::vector<std::string>{photos});
    // Gives anything posted by the closing menu time to run before the checks that nothing was
    // browsed.
    QTest::qWait(20);
    EXPECT_EQ(document->GetPathName(), "");  // closed without a choice: nothing browsed
    EXPECT_TRUE(bar->GetRecentMenu()->actions().isEmpty());
}

TEST_F(PathEditViewTest, TheFifthRecentFolderBrowsesThereAndBecomesTheNewest) {
    RecentFolderList& recent = GetRecentFolderList();
    // The newest folder comes first: after adding Recent1 to Recent5, index 0 is Recent5 and index
    // 4 is Recent1.
    for (int i = 1; i <= 5; ++i)
        recent.Add((home / ("Recent" + std::to_string(i))).string());
    const std::string fifth = recent.GetAt(4);
    ASSERT_EQ(fifth, (home / "Recent1").string());
    PopupWatch watch;
    watch.Arm(4);
    QTest::mouseClick(bar->GetButton(), Qt::LeftButton);
    ASSERT_TRUE(watch.shown);
    ASSERT_EQ(watch.items.size(), 5u);
    EXPECT_TRUE(WaitFor([&] { return TreePath() == fifth; }, 2000));
    EXPECT_EQ(Text(), fifth);
    EXPECT_EQ(edit->selectedText().toStdString(), fifth);
    EXPECT_EQ(document->GetPathName(), fifth);
    EXPECT_EQ(recent.GetAt(0), fifth);
    // The chosen folder moves to the front and is not added a second time, so five stay five.
    EXPECT_EQ(recent.GetCount(), 5);
}

TEST_F(PathEditViewTest, ActivationMakesTheBarTheActivePaneWithItsWholeTextSelected) {
    edit->setText("/photos/2005");
    edit->deselect();
    // The tree is made active and the text deselected first, so that both results below can come
    // only from the activation call.
    document->SetActivePane(tree.get());
    ASSERT_EQ(document->GetActivePaneIndex(), 1);
    bar->OnActivateView(true, bar.get(), tree.get());
    EXPECT_EQ(document->GetActivePaneIndex(), 0);
    EXPECT_EQ(edit->selectedText().toStdString(), "/photos/2005");
    // The tree likewise tells the document.
    tree->OnActivateView(true, tree.get(), bar.get());
    EXPECT_EQ(document->GetActivePaneIndex(), 1);
    // Another view's activation is not this pane's.
    bar->OnActivateView(true, tree.get(), bar.get());
    EXPECT_EQ(document->GetActivePaneIndex(), 1);
}

TEST_F(PathEditViewTest, InABrowserFrameTheRowFitsTheTextAndTheButtonItsDots) {
    auto* frameDocument = new CKZBrowseDoc;  // its frame's panes own it from here
    CKZBrowseFrame frame;
    ASSERT_TRUE(frame.OnCreateClient(frameDocument));
    frameDocument->FindViews();
    for (CView* view : std::vector<CView*>(frameDocument->GetViews()))
        view->OnInitialUpdate();
    frame.resize(800, 600);
    frame.show();
    QTest::qWait(20);
    CPathEditView* frameBar = frameDocument->GetPathBar();
    ASSERT_NE(frameBar, nullptr);
    const std::unique_ptr<CDC> dc = CDC::CreateCompatibleDC(nullptr);
    // The sample has a capital and letters with descenders, so its extent covers a full line of
    // text; the row adds 2 pixels to it.
    const int textHeight = dc->GetTextExtent("Apjq").cy;
    const int buttonWidth = dc->GetTextExtent("M...M").cx;
    ASSERT_GT(textHeight, 0);
    ASSERT_NE(buttonWidth, CPathEditView::kButtonWidth);  // else the first layout would pass for this one
    EXPECT_EQ(frame.GetPathSplitter()->GetPathRowHeight(), textHeight + 2);
    EXPECT_EQ(frameBar->height(), textHeight + 2);
    EXPECT_EQ(frameBar->GetButton()->geometry(), QRect(0, 0, buttonWidth, frameBar->height()));
    EXPECT_EQ(frameBar->GetEdit()->geometry(),
              QRect(buttonWidth + CPathEditView::kGap, 0,
                    frameBar->width() - buttonWidth - CPathEditView::kGap, frameBar->height()));
    // A wider window keeps the field to the right edge.
    frame.resize(900, 600);
    QTest::qWait(20);
    // QRect::right() is left + width - 1, so a field flush with the edge of a 500 pixel bar would
    // end at 499.
    EXPECT_EQ(frameBar->GetEdit()->geometry().right(), frameBar->width() - 1);
    // RemoveView changes the document's list of views, so the loop runs over a copy.
    for (CView* view : std::vector<CView*>(frameDocument->GetViews()))
        frameDocument->RemoveView(view);
    delete frameDocument;
    // No focus moves while the frame goes (its focus watch would see a half-destroyed frame).
    frame.hide();
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

}  // namespace path_edit_test
