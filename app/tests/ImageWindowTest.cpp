// Image windows of the program's own template: a dropped file opens in one,
// Paste as a New Image opens one, the save dialog's type reaches the image,
// and the frame says why a window may not close.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvistApp.h"
#include "app/ToolOptions.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowTestSupport.h"
#include "app/tests/MainFrameTestSupport.h"
#include "common/Settings.h"
#include "document/LayeredImage.h"
#include "formats/ImageFormat.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Window.h"
#include "resources/Resource.h"
#include "view/ChildFrame.h"
#include "view/ImageDoc.h"
#include "view/ImageView.h"

namespace image_window_test {

namespace {

namespace fs = std::filesystem;

class ImageWindow : public apptest::ImageFrameTest {
protected:
    void SetUp() override {
        // This override hides the base version, so the shared setup has to be called by hand
        // before the folder is added.
        ImageFrameTest::SetUp();
        folder = env.Dir("pictures");
    }

    // The titles come in the order of the template's document list, so a comparison with a fixed
    // vector checks order and number as well.
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (CDocument* document : images->GetDocuments())
            titles.push_back(document->GetTitle());
        return titles;
    }
    // Plays a whole drag over the middle of the MDI viewport: enter, move, then drop, each sent
    // directly to the widget. The result tells only whether the drop was accepted; the file may
    // open later, so callers run the event loop before they look for a document.
    bool DropFile(const std::string& path) {
        QWidget* viewport = frame->GetMdiArea()->viewport();
        // sendEvent returns only after the handlers have run, so the mime data and the events can
        // live on the stack.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        const QPoint at(viewport->width() / 2, viewport->height() / 2);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, actions, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), actions, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

    fs::path folder;
};

TEST_F(ImageWindow, ADroppedJpegOpensInAnImageWindowNamedForItsFile) {
    QImage picture(64, 48, QImage::Format_RGB888);
    picture.fill(QColor(30, 120, 200));
    const std::string path = (folder / "dropped.jpg").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "JPG"));

    ASSERT_TRUE(DropFile(path));
    // The wait ends as soon as one document is listed; the asserts below would otherwise race with
    // the opening.
    ASSERT_TRUE(fw::RunEventLoopUntil([&] { return images->GetDocuments().size() == 1; }));
    fw::Settle();
    CKZRDoc* doc = FirstDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetLayeredImage(), nullptr);
    // Only the size and the names are compared, not the pixels, because JPEG may change colours
    // slightly.
    EXPECT_EQ(doc->GetLayeredImage()->GetCanvasSize().x, 64);
    EXPECT_EQ(doc->GetLayeredImage()->GetCanvasSize().y, 48);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(frame->GetMdiArea()->subWindowList().size(), 1);
    ASSERT_NE(frame->GetActiveImageView(), nullptr);
    EXPECT_EQ(frame->GetActiveLayeredImage(), doc->GetLayeredImage());
    EXPECT_EQ(frame->GetActivePaintImage(), doc->GetActiveImage());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageWindow, AMissingFileOpensNoWindowAndSays2148) {
    const std::string path = (folder / "gone.jpg").string();
    EXPECT_EQ(images->OpenDocumentFile(path), nullptr);
    fw::Settle();
    // Qt holds back objects released with deleteLater until their DeferredDelete event is handled.
    // Delivering those events here keeps a discarded child window from still being listed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame->GetMdiArea()->subWindowList().empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error opening file '" + path + "'");
}

// Follows one image from the clipboard to disk: the pasted window gets a generated title, the save
// dialog proposes a name built from it, and after saving the document carries the new path and
// format.
TEST_F(ImageWindow, PasteAsANewImageOpensClip1AndTheSaveDialogsTypeReachesIt) {
    ASSERT_NE(PasteAsNewWindow(30, 20, QColor(200, 40, 10)), nullptr);
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Clip1.kzr"}));
    CKZRDoc* doc = FirstDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetActiveImage(), nullptr);
    EXPECT_EQ(doc->GetActiveImage()->GetPixelColor(3, 3), RGB(200, 40, 10));
    EXPECT_EQ(frame->GetActiveImageView(), dynamic_cast<CKZRView*>(doc->GetViews().front()));

    // Save: the dialog proposes the title and its JPEG type becomes the image's.
    const fs::path out = env.Dir("out");
    // Both settings must be in place before the dialog opens: they give the folder and the type.
    // The title ends in .kzr, yet the proposed name is Clip1.jpg.
    WriteSettingString(IDS_SEC_FILE, IDS_KEY_SAVEDIR, out.string());
    WriteSettingInt(IDS_SEC_FILE, IDS_KEY_SAVEFMT, FORMAT_JPG);
    std::string proposed, title;
    // The callback is registered before DoSave because that call stays inside the modal dialog
    // until it closes. Capturing locals by reference works since the dialog ends before this scope
    // does.
    apptest::WhenModal([&](QWidget* modal) {
        title = modal->windowTitle().toStdString();
        auto* edit = FindDlgItem<QLineEdit>(modal, IDC_FILE_NAME_EDIT);
        // An ASSERT inside the lambda leaves only the lambda, not the test.
        ASSERT_NE(edit, nullptr);
        proposed = edit->text().toStdString();
        edit->setFocus();
        // With the text selected, the typed word replaces the proposed name; without it the
        // letters would be inserted into that name.
        edit->selectAll();
        QTest::keyClicks(edit, "card");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // With no path given, the name has to come from the dialog.
    EXPECT_TRUE(doc->DoSave(nullptr, TRUE));
    EXPECT_EQ(title, "Save As");
    EXPECT_EQ(proposed, "Clip1.jpg");
    // Only "card" is typed; the chosen JPEG type adds the extension, so the file is card.jpg in
    // the folder from the settings.
    const std::string saved = (out / "card.jpg").string();
    EXPECT_EQ(doc->GetPathName(), saved);
    ASSERT_NE(doc->GetLayeredImage()->GetFormat(), nullptr);
    EXPECT_EQ(doc->GetLayeredImage()->GetFormat()->GetType(), FORMAT_JPG);
    QImage back;
    ASSERT_TRUE(back.load(QString::fromStdString(saved)));
    EXPECT_EQ(back.width(), 30);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ImageWindow, TheZoomBoxZoomsTheActiveView) {
    CKZRView* view = PasteAsNewWindow(300, 200, Qt::darkGreen);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetZoomLevel(), 1);
    // The zoom tool comes first because the combo box is looked up in the draw options bar.
    frame->SelectTool(kToolZoom);
    auto* zoom = FindDlgItem<QComboBox>(frame->GetDrawOptionsBar(), 1027);
    ASSERT_NE(zoom, nullptr);
    // Entry 17 is 3:1, entry 12 is 1:4 (level -2).
    for (const auto& [entry, level] : {std::pair{17, 3}, std::pair{12, -2}}) {
        // Home puts the box on entry 0, so the count of Down presses equals the entry wanted: 17
        // presses reach entry 17. The second round starts from Home again and does not depend on
        // where the first one ended.
        zoom->setFocus();
        QTest::keyClick(zoom, Qt::Key_Home);
        for (int step = 0; step < entry; ++step)
            QTest::keyClick(zoom, Qt::Key_Down);
        // Stops here if the keys landed on another entry, so that a wrong zoom level below can be
        // blamed on the view and not on the selection.
        ASSERT_EQ(zoom->currentIndex(), entry);
        EXPECT_EQ(view->GetZoomLevel(), level);
    }
}

// Two blockers are tried in turn, a session dialog and then a running modal tool, each with its
// own message; once both are gone the same question gets a yes.
TEST_F(ImageWindow, TheFrameSaysWhyAWindowMayNotClose) {
    ASSERT_NE(PasteAsNewWindow(30, 20, Qt::gray), nullptr);
    CKZRDoc* doc = FirstDoc();
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CKZRView*>(doc->GetViews().front());
    ASSERT_NE(view, nullptr);
    CFrameWnd* child = view->GetParentFrame();

    // A bare widget is enough, as the view only has to hold a dialog pointer. It lives on this
    // stack, so the pointer is set back to null before the test ends.
    QWidget dialog;
    view->SetSessionDialog(&dialog);
    EXPECT_FALSE(doc->CanCloseFrame(child));
    view->SetSessionDialog(nullptr);
    fw::Settle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, 2195u);

    // Only the free transform is started here, so the other two tools return null.
    struct Tools : C_ModalToolFactory {
        C_ModalToolState* CreateFreeTransformTool() override { return new C_ModalToolState; }
        C_ModalToolState* CreateAdvancedCropTool() override { return nullptr; }
        C_ModalToolState* CreateFreeDeformTool() override { return nullptr; }
    } tools;
    // The factory is registered by address and lives in this test, so it has to be taken out again
    // before the function returns.
    SetModalToolFactory(&tools);
    ASSERT_NE(doc->GetLayeredImage()->StartFreeTransform(), nullptr);
    EXPECT_FALSE(doc->CanCloseFrame(child));
    fw::Settle();
    // The boxes pile up over the test: index 0 is still the dialog's message and index 1 belongs
    // to the tool.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].stringId, 2194u);
    doc->GetLayeredImage()->EndModalTool();
    SetModalToolFactory(nullptr);
    EXPECT_TRUE(doc->CanCloseFrame(child));
}

// While a window's view runs a modeless effect dialog no other image window
// takes its place; once the dialog ends they may.
TEST_F(ImageWindow, ABusyWindowKeepsTheActivation) {
    CKZRView* first = PasteAsNewWindow(30, 20, Qt::gray);
    CKZRView* second = PasteAsNewWindow(40, 30, Qt::darkGreen);
    ASSERT_TRUE(first && second);
    // The window pasted last is the active one, which makes the second view the one that gets the
    // dialog.
    ASSERT_EQ(frame->GetActiveImageView(), second);
    auto* firstChild = dynamic_cast<CMDIChildWnd*>(first->GetParentFrame());
    auto* secondChild = dynamic_cast<CMDIChildWnd*>(second->GetParentFrame());
    ASSERT_TRUE(firstChild && secondChild);

    QWidget dialog;
    second->SetSessionDialog(&dialog);
    // The request itself is legal; it is expected to have no effect, so both the frame's view and
    // its MDI child must still be the second one.
    frame->MDIActivate(firstChild);
    fw::Settle();
    EXPECT_EQ(frame->GetActiveImageView(), second);
    EXPECT_EQ(frame->MDIGetActive(), secondChild);

    second->SetSessionDialog(nullptr);
    // The same request is repeated with only the dialog removed, which shows that the dialog was
    // what held the activation.
    frame->MDIActivate(firstChild);
    fw::Settle();
    EXPECT_EQ(frame->GetActiveImageView(), first);
}

TEST_F(ImageWindow, TheFrameKnowsItsViewAndShowsItsRulers) {
    ASSERT_NE(PasteAsNewWindow(60, 40, Qt::gray), nullptr);
    CKZRDoc* doc = FirstDoc();
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CKZRView*>(doc->GetViews().front());
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<CChildFrame*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetImageView(), view);
    view->ShowRulers(TRUE);
    // The rulers take their room from the child frame's margins, so the left margin equals the
    // ruler size once they are shown.
    EXPECT_EQ(child->contentsMargins().left(), CChildFrame::kRulerSize);
    EXPECT_FALSE(child->GetRulerSurface().isNull());
}

// Compares three states of the ruler picture: drawn uncentred, as left by the switch to centring,
// and drawn again by hand. The second must already equal the third and differ from the first.
TEST_F(ImageWindow, CentringTheImageRedrawsTheRulers) {
    ASSERT_NE(PasteAsNewWindow(60, 40, Qt::gray), nullptr);
    CKZRDoc* doc = FirstDoc();
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CKZRView*>(doc->GetViews().front());
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<CChildFrame*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    view->ShowRulers(TRUE);
    // Room around the image, so that centring moves it.
    child->GetSubWindow()->resize(400, 300);
    fw::Settle();
    doc->SetCenterDisplay(0);
    child->DrawRulers(nullptr);
    // A deep copy is kept because the surface is painted again below.
    const QImage uncentred = child->GetRulerSurface().copy();

    doc->SetCenterDisplay(1);
    // With an offset of 0 the image would not have moved, and equal rulers would prove nothing.
    ASSERT_GT(view->GetCenterOffset().x, 0);
    // Taken before the explicit DrawRulers, so it holds what SetCenterDisplay alone brought about.
    // Copying after that call would hide a missing redraw.
    const QImage shown = child->GetRulerSurface().copy();
    child->DrawRulers(nullptr);
    EXPECT_NE(child->GetRulerSurface(), uncentred);
    EXPECT_EQ(shown, child->GetRulerSurface());
}

}  // namespace

namespace {

// The window of an image: the view beside the two rulers, which show their
// labels, follow View Rulers (924) and the black-and-white choice (1154), and
// the title names the active layer.
TEST_F(ImageWindow, TheViewSitsBesideRulersThatFollowTheGridToolsChecks) {
    CKZRView* view = PasteAsNewWindow(300, 200, QColor(90, 160, 40));
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<CChildFrame*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(view->GetRulersShown());
    // With the rulers on, the view's corner moves right and down by one ruler size; with them off,
    // further down, it returns to (0, 0).
    EXPECT_EQ(view->geometry().topLeft(), QPoint(CChildFrame::kRulerSize, CChildFrame::kRulerSize));
    const std::string title = child->GetSubWindow()->windowTitle().toStdString();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The layer name between the brackets is left open.
    EXPECT_EQ(title.rfind("Clip1.kzr [ ", 0), 0u) << title;
    EXPECT_EQ(title.back(), ']') << title;

    // Counts pixels with a grey value under 100. QRect's bottom and right are the last row and
    // column inside the area, hence the inclusive loops.
    auto darkIn = [](const QImage& shot, const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    QImage shot = child->grab().toImage();
    // The height is one less than the ruler, so its last row is left out and a line drawn there
    // cannot pass for labels or ticks.
    const QRect topRuler(CChildFrame::kRulerSize, 0, 200, CChildFrame::kRulerSize - 1);
    EXPECT_GT(darkIn(shot, topRuler), 20) << "labels and ticks on the top ruler";
    // Black-and-white rulers at first: white between the ticks.
    const QPoint blank(CChildFrame::kRulerSize + 27, 6);
    EXPECT_EQ(QColor(shot.pixel(blank)), QColor(Qt::white));

    // The tool is switched because the two check buttons are looked up in the draw options bar.
    frame->SelectTool(301);
    fw::Settle();
    auto* rulers = FindDlgItem<QAbstractButton>(frame->GetDrawOptionsBar(), 924);
    auto* blackAndWhite = FindDlgItem<QAbstractButton>(frame->GetDrawOptionsBar(), 1154);
    ASSERT_NE(rulers, nullptr);
    ASSERT_NE(blackAndWhite, nullptr);
    QTest::mouseClick(blackAndWhite, Qt::LeftButton);
    fw::Settle();
    shot = child->grab().toImage();
    // The same blank pixel is read as before the click, so white turning into the palette's button
    // colour shows the change of scheme.
    EXPECT_EQ(QColor(shot.pixel(blank)), child->palette().color(QPalette::Button)) << "system colours";

    QTest::mouseClick(rulers, Qt::LeftButton);
    fw::Settle();
    EXPECT_FALSE(view->GetRulersShown());
    EXPECT_EQ(view->geometry().topLeft(), QPoint(0, 0));
    // A second click undoes the first, so the layout must come back exactly and not merely the
    // flag.
    QTest::mouseClick(rulers, Qt::LeftButton);
    fw::Settle();
    EXPECT_TRUE(view->GetRulersShown());
    EXPECT_EQ(view->geometry().topLeft(), QPoint(CChildFrame::kRulerSize, CChildFrame::kRulerSize));
}

}  // namespace

namespace {

// The pixel grid over a real view at zoom 4: one line every 4 screen pixels,
// the picture between them.
TEST_F(ImageWindow, ThePixelGridLiesOnScreenPixelsAtZoomFour) {
    CKZRView* view = PasteAsNewWindow(300, 200, QColor(240, 240, 240));
    ASSERT_NE(view, nullptr);
    view->SetZoomLevel(4, FALSE);
    GridSettings grid;
    // The current settings are read first, so the fields not set below keep their values.
    view->GetGridSettings(grid);
    grid.color = RGB(0, 0, 0);
    grid.show = 1;
    grid.pixel = 1;
    grid.minZoom = 2;
    view->SetGridSettings(grid);
    fw::Settle();
    const QImage shot = view->grab().toImage();
    // The scan below reads columns 0 to 99, which must lie inside the grabbed picture.
    ASSERT_GT(shot.width(), 100);
    // Collects the black columns along row 50; the threshold 100 parts black lines from the
    // picture's grey of 240. At one line per 4 pixels, 100 columns hold 25 lines, so asking for 20
    // leaves some slack. If row 50 were itself a grid line, neighbouring columns would be dark and
    // the spacing check would fail.
    std::vector<int> dark;
    for (int x = 0; x < 100; ++x)
        if (qGray(shot.pixel(x, 50)) < 100)
            dark.push_back(x);
    ASSERT_GE(dark.size(), 20u);
    // Only the distance between neighbours is checked, so the first line may start at any offset.
    for (size_t i = 1; i < dark.size(); ++i)
        EXPECT_EQ(dark[i] - dark[i - 1], 4) << "at " << dark[i];
    EXPECT_GT(qGray(shot.pixel(dark[0] + 1, 50)), 200) << "the picture between the lines";
}

}  // namespace

namespace {

// A saved copy under a name without extension is the format's file beside it;
// the document keeps its own name and the copy never enters the recent files.
TEST_F(ImageWindow, ACopyNeverEntersTheRecentFiles) {
    // The recent list has to exist before the file is opened, or there would be nothing to
    // compare.
    app.LoadStdProfileSettings(4);
    ASSERT_NE(app.GetRecentFileList(), nullptr);
    QImage picture(30, 20, QImage::Format_RGB888);
    picture.fill(Qt::gray);
    const std::string path = (folder / "mine.png").string();
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    CDocument* doc = images->OpenDocumentFile(path);
    ASSERT_NE(doc, nullptr);
    fw::Settle();
    ASSERT_EQ(doc->GetPathName(), path);
    // Taken after the opening, so an entry made by that step is in both lists and only the effect
    // of the copy can differ.
    const std::vector<std::string> before = app.GetRecentFileList()->GetPaths();

    const std::string copy = (env.Dir("tmp") / "copy").string();
    // A given name takes the place of the dialog, and FALSE leaves the document's own path alone;
    // in the earlier save with TRUE the path became that of the new file. The name "copy" has no
    // extension, and the document opened from a PNG writes copy.png.
    ASSERT_TRUE(dynamic_cast<CKZRDoc*>(doc)->DoSave(&copy, FALSE));
    fw::Settle();
    EXPECT_TRUE(fs::exists(copy + ".png"));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(app.GetRecentFileList()->GetPaths(), before);
}

}  // namespace

namespace {

// A picture wider than the workspace but low: the window grows by the
// horizontal scroll bar, so the whole height shows without a vertical one.
TEST_F(ImageWindow, AutoFitMakesRoomForTheScrollBarOfACutSide) {
    CKZRView* view = PasteAsNewWindow(2000, 100, Qt::gray);
    ASSERT_NE(view, nullptr);
    view->AutoFitFrame(TRUE);
    fw::Settle();
    // isHidden tells whether the bar itself was hidden, whatever the state of its parent windows,
    // so it reflects the scrolling decision alone.
    EXPECT_FALSE(view->GetScrollBarCtrl(CScrollView::SB_HORZ)->isHidden()) << "the wide side scrolls";
    EXPECT_TRUE(view->GetScrollBarCtrl(CScrollView::SB_VERT)->isHidden()) << "the whole height shows";
}

}  // namespace

namespace {

// The colour bar's swap sets the drawing colours of the active image too.
TEST_F(ImageWindow, SwappedDrawingColoursReachTheActiveImage) {
    CKZRView* view = PasteAsNewWindow(8, 6, Qt::red);
    ASSERT_NE(view, nullptr);
    frame->SetDrawingColors(RGB(10, 20, 30), RGB(200, 210, 220));
    // After the swap the second colour passed above, (200, 210, 220), is the foreground and (10,
    // 20, 30) the background. The image is asked directly, since the frame's own colours would not
    // show whether the swap got that far.
    ASSERT_TRUE(frame->RouteCommand(2555));
    C_Image* image = frame->GetActivePaintImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetForegroundColor(), RGB(200, 210, 220));
    EXPECT_EQ(image->GetBackgroundColor(), RGB(10, 20, 30));
}

}  // namespace

}  // namespace image_window_test
