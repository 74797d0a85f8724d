// Drops on the main window: files sent as real drag events to the MDI area,
// the "MainDrop" popup answered through its menu, where drops are allowed,
// and the key-state effects.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/MainFrameDrop.h"
#include "app/QuorvistApp.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowDoubles.h"
#include "app/tests/MainFrameTestSupport.h"
#include "browser/ui/BrowseTemplate.h"
#include "jobs/FileNameList.h"
#include "platform/ClipboardFormats.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"

namespace {

// What the popup showed and what was done with it.
struct PopupAnswer {
    bool shown = false;
    // Texts are kept in menu order and with their & mnemonics, so a test can compare the whole
    // menu in one expectation.
    std::vector<std::string> items;
};

// Each test arms a popup watch if it needs one, sends a drop to the viewport, runs the event loop
// and then reads the outcome from the image template's documents and from the frame's list of
// dropped files.
class MainFrameDrop : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        RegisterFrameMenusIfMissing();
        // The template is kept by the app before the frame exists. Its document list is what the
        // tests count.
        images = KeepTestImageTemplate(app);
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(100));
        AfxSetMainWnd(frame.get());
        frame->resize(800, 600);
        frame->InitAndShow(SW_SHOWNORMAL);
        // Qt delivers drag events over a scroll area to its viewport, so the events are sent there
        // and not to the MDI area itself.
        viewport = frame->GetMdiArea()->viewport();
        folder = env.Dir("drops");
    }
    void TearDown() override {
        // Documents close while their frame still exists, and the main window pointer is cleared
        // before the frame is deleted, so that neither is left pointing at a dead window.
        app.CloseAllDocuments();
        fw::Settle();
        AfxSetMainWnd(nullptr);
        frame.reset();
        fw::Settle();
        AppTest::TearDown();
    }

    std::string WritePng(const std::string& name) {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const std::string path = (folder / name).string();
        // A function that returns a value can't use ASSERT, so a failed save is reported here and
        // the test goes on with the path.
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }

    // The order of the paths is kept, because tests compare the opened documents and the leftover
    // list with it.
    static QList<QUrl> Urls(const std::vector<std::string>& paths) {
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        return urls;
    }

    // Drags the data over the middle of the MDI area and drops it there;
    // whether the drop was taken as a copy.
    bool Drop(const QMimeData& data, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPoint at(viewport->width() / 2, viewport->height() / 2);
        // Both actions are offered, so a true result says that the drop ended as a copy and not
        // merely that it was accepted.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // The events carry no mouse button at all; the modifiers are the only input state a test
        // can vary.
        QDragEnterEvent enter(at, actions, &data, Qt::NoButton, modifiers);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at + QPoint(1, 1), actions, &data, Qt::NoButton, modifiers);
        QApplication::sendEvent(viewport, &move);
        // The target must give the same answer at each stage: data refused on entering must also
        // be refused when moved and dropped.
        EXPECT_EQ(enter.isAccepted(), move.isAccepted());
        QDropEvent drop(QPointF(at + QPoint(1, 1)), actions, &data, Qt::NoButton, modifiers);
        QApplication::sendEvent(viewport, &drop);
        EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }
    // The MIME data lives on this stack frame and is gone on return, while the files are opened
    // later from the event loop. The drop handler therefore has to take the paths out during the
    // event.
    bool DropFiles(const std::vector<std::string>& paths, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMimeData data;
        data.setUrls(Urls(paths));
        return Drop(data, modifiers);
    }

    // Answers the next popup menu with the item of the text, or closes it
    // when the text is null (until the test ends).
    void WhenPopup(PopupAnswer& answer, const char* choose, int triesLeft = 400) {
        // Call this before the drop, since the timer must already be running when a menu opens its
        // own event loop. With 400 tries left it looks 401 times, 10 ms apart, so for about four
        // seconds. The answer is held by reference and must outlive the watch's use of it.
        QTimer::singleShot(10, &popupWatch, [this, &answer, choose, triesLeft] {
            // A popup that is not a QMenu counts as none, and the watch goes on.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                if (triesLeft > 0)
                    WhenPopup(answer, choose, triesLeft - 1);
                return;
            }
            answer.shown = true;
            QAction* chosen = nullptr;
            // The loop doesn't stop at a match, so the list of items is complete whichever one is
            // chosen.
            for (QAction* action : menu->actions()) {
                answer.items.push_back(action->text().toStdString());
                if (choose && action->text() == QString::fromUtf8(choose))
                    chosen = action;
            }
            // A text that matches no item ends in Escape as well, so a wrong text closes the menu
            // instead of hanging the test.
            if (chosen) {
                menu->setActiveAction(chosen);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
    }

    // Counts image documents only; folder windows belong to another template and are checked
    // separately.
    size_t DocumentCount() const { return images->GetDocuments().size(); }
    std::vector<std::string> OpenedPaths() const {
        std::vector<std::string> paths;
        for (CDocument* document : images->GetDocuments())
            paths.push_back(document->GetPathName());
        return paths;
    }
    std::vector<std::string> DroppedList() const {
        std::vector<std::string> names;
        // The frame may have no list, as after OnDestroy. That reads as empty here, so a test that
        // cares about the difference must ask for the pointer itself.
        FileNameList* list = frame->GetDroppedFiles();
        for (int i = 0; list && i < list->GetCount(); ++i) {
            std::string name;
            list->GetAt(i, name);
            names.push_back(name);
        }
        return names;
    }
    // Lets the queued drop handling run (a popup is answered meanwhile).
    void SettleDrop() {
        fw::RunEventLoop(50);
        fw::Settle();
    }

    // Members are destroyed in reverse order: the popup watch goes first, which cancels its timer,
    // and the app goes last, after the frame.
    CQuorvistApp app;
    CDocTemplate* images = nullptr;
    std::unique_ptr<CMainFrame> frame;
    // Belongs to the frame and is invalid once the frame is reset.
    QWidget* viewport = nullptr;
    std::filesystem::path folder;
    QObject popupWatch;  // ends the popup watch with the test
};

const std::vector<std::string> kMainDropItems = {"New &Documents", "New &Contact Sheet", "New &Slide Show",
                                                 "New &Web Gallery", "New &Batch Print"};

TEST_F(MainFrameDrop, OneFileDroppedWithTheLeftButtonOpensAtOnce) {
    const std::string path = WritePng("one.png");
    PopupAnswer popup;
    WhenPopup(popup, nullptr);  // closes a popup that should not show
    ASSERT_TRUE(DropFiles({path}));
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return DocumentCount() == 1; }));
    // The document is already open; this extra time gives an unwanted popup the chance to appear
    // before its absence is checked.
    SettleDrop();
    EXPECT_FALSE(popup.shown);
    EXPECT_EQ(OpenedPaths(), std::vector<std::string>{path});
    EXPECT_EQ(frame->GetDropTargetType(), 101);
    EXPECT_TRUE(DroppedList().empty());
}

TEST_F(MainFrameDrop, ShiftStandsForTheRightButtonAndAsksThroughThePopup) {
    const std::string path = WritePng("shift.png");
    // One file without Shift opens directly, so the popup here can only come from the modifier.
    PopupAnswer popup;
    WhenPopup(popup, "New &Documents");
    ASSERT_TRUE(DropFiles({path}, Qt::ShiftModifier));
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return popup.shown; }));
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return DocumentCount() == 1; }));
    EXPECT_EQ(popup.items, kMainDropItems);
    EXPECT_EQ(OpenedPaths(), std::vector<std::string>{path});
    // The target type ends at 101, the same as for the direct drop, so the way through the popup
    // leaves no different state.
    EXPECT_EQ(frame->GetDropTargetType(), 101);
    EXPECT_TRUE(DroppedList().empty());
}

TEST_F(MainFrameDrop, TwoFilesAskAndNewDocumentsOpensBoth) {
    const std::vector<std::string> paths = {WritePng("a.png"), WritePng("b.png")};
    PopupAnswer popup;
    WhenPopup(popup, "New &Documents");
    // No modifier is given: the second file alone is enough to bring up the popup.
    ASSERT_TRUE(DropFiles(paths));
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return DocumentCount() == 2; }));
    EXPECT_TRUE(popup.shown);
    // Compares order as well as content: a.png must open before b.png.
    EXPECT_EQ(OpenedPaths(), paths);
    EXPECT_TRUE(DroppedList().empty());
}

TEST_F(MainFrameDrop, ADismissedPopupOpensNothingAndKeepsTheList) {
    const std::vector<std::string> paths = {WritePng("a.png"), WritePng("b.png")};
    PopupAnswer popup;
    WhenPopup(popup, nullptr);
    ASSERT_TRUE(DropFiles(paths));
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return popup.shown; }));
    SettleDrop();
    EXPECT_EQ(DocumentCount(), 0u);
    // Only a choice uses up the list. After Escape both paths are still there, in drop order, and
    // the target type is 106 instead of 101.
    EXPECT_EQ(DroppedList(), paths);
    EXPECT_EQ(frame->GetDropTargetType(), 106);
}

TEST_F(MainFrameDrop, NewDocumentsBrowsesFoldersAndStopsAtTheFirstFailure) {
    // With this template the app can open a folder as a document; the next test leaves it out.
    CDocTemplate* browsers = app.KeepDocTemplate(std::make_unique<C_BrowseTemplate>());
    const std::string sub = env.Dir("drops/sub").string();
    const std::string good = WritePng("good.png");
    const std::string bad = (folder / "bad.png").string();
    // The name ends in .png but the content is text, so it is reading the file that fails. The
    // temporary stream closes at the end of the statement, so the bytes are on disk before the
    // drop.
    std::ofstream(bad, std::ios::binary) << "not an image";
    const std::string after = WritePng("after.png");
    PopupAnswer popup;
    WhenPopup(popup, "New &Documents");
    ASSERT_TRUE(DropFiles({sub, good, bad, after}));
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return popup.shown; }));
    // The number of documents can't serve as the signal here, because a wrongly opened after.png
    // would come later than good.png.
    SettleDrop();
    // Of the four entries, sub is browsed, good.png opens, bad.png fails and after.png is never
    // tried. The list is emptied all the same.
    EXPECT_EQ(OpenedPaths(), std::vector<std::string>{good});
    ASSERT_EQ(browsers->GetDocuments().size(), 1u);
    EXPECT_EQ(browsers->GetDocuments()[0]->GetPathName(), sub);
    EXPECT_TRUE(DroppedList().empty());
}

TEST_F(MainFrameDrop, AFolderThatCannotBeBrowsedStopsTheList) {
    // Without a browser template no folder can be shown: nothing after it opens.
    const std::string sub = env.Dir("drops/sub").string();
    const std::string good = WritePng("good.png");
    PopupAnswer popup;
    WhenPopup(popup, "New &Documents");
    ASSERT_TRUE(DropFiles({sub, good}));
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return popup.shown; }));
    // Time for good.png to open if the failure of the folder before it did not end the run.
    SettleDrop();
    EXPECT_TRUE(OpenedPaths().empty());
    EXPECT_TRUE(DroppedList().empty());
}

TEST_F(MainFrameDrop, OnlyLocalFilesAndNoStrayLayerAreTaken) {
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.png")});
    EXPECT_FALSE(Drop(web));

    // A layer has nowhere to go while no drag of the Layer Palette's list runs.
    QMimeData layer;
    const UINT format = frame->GetImageLayerClipFormat();
    // Without a real format the refusal below would prove nothing.
    ASSERT_NE(format, 0u);
    layer.setData(QString::fromStdString(ClipboardFormatMimeType(format)),
                  MakeDragData(format, this, this, 0));
    EXPECT_FALSE(Drop(layer));
    // A refused drop must not have queued any work either.
    SettleDrop();
    EXPECT_EQ(DocumentCount(), 0u);
    EXPECT_TRUE(DroppedList().empty());
}

TEST_F(MainFrameDrop, CanDropAtAllowsFilesEverywhereAndNoLayerWithoutADrag) {
    // An open image is needed to have a point that lies over a view.
    ASSERT_NE(app.OpenDocumentFile(WritePng("open.png")), nullptr);
    fw::Settle();
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    const QPoint overImage = view->mapToGlobal(view->rect().center());
    const QPoint overArea = viewport->mapToGlobal(QPoint(2, 2));
    const QPoint outside(-5000, -5000);
    const UINT layer = frame->GetImageLayerClipFormat();
    // Three places times three formats: format 0 and a foreign format are allowed even far outside
    // the window, while the layer format is refused at all three.
    for (const QPoint& at : {overImage, overArea, outside}) {
        const POINT point{at.x(), at.y()};
        EXPECT_TRUE(frame->CanDropAt(0, point));
        EXPECT_TRUE(frame->CanDropAt(RegisterClipboardFormat("Some Other Format"), point));
        EXPECT_FALSE(frame->CanDropAt(layer, point));
    }
}

TEST_F(MainFrameDrop, TheWindowStopsTakingDropsWhenItGoes) {
    EXPECT_TRUE(viewport->acceptDrops());
    EXPECT_NE(frame->GetDropTarget(), nullptr);
    // Called directly, so the frame object stays alive and its state after the clean-up can be
    // read.
    frame->OnDestroy();
    EXPECT_FALSE(viewport->acceptDrops());
    EXPECT_EQ(frame->GetDropTarget(), nullptr);
    EXPECT_EQ(frame->GetDroppedFiles(), nullptr);
    EXPECT_FALSE(DropFiles({WritePng("late.png")}));
}

TEST(DropEffect, FollowsShiftAndControl) {
    // Control decides between move and copy, and Shift matters only together with Control, where
    // the result is a link. Mouse buttons change nothing: MK_CONTROL with MK_RBUTTON is still a
    // copy.
    const struct {
        DWORD keys;
        DWORD effect;
    } rows[] = {
        {0, DROPEFFECT_MOVE},
        {MK_LBUTTON, DROPEFFECT_MOVE},
        {MK_SHIFT, DROPEFFECT_MOVE},
        {MK_CONTROL, DROPEFFECT_COPY},
        {MK_CONTROL | MK_RBUTTON, DROPEFFECT_COPY},
        {MK_SHIFT | MK_CONTROL, DROPEFFECT_LINK},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DropEffectFromKeyState(row.keys), row.effect) << "keys " << row.keys;
}

}  // namespace
