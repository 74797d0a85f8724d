// The frame's side of the layered image's panels: the undo history palette
// follows the active image window, Background Color (614) edits the colour
// of new images and Undo/Redo Levels (961) reaches every open image.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/ImageWindowTestSupport.h"
#include "common/Settings.h"
#include "document/LayeredImage.h"
#include "document/UndoManager.h"
#include "document/ui/BackgroundColorDlg.h"
#include "document/ui/UndoHistoryWnd.h"
#include "document/ui/UndoLevelsDlg.h"
#include "jobs/ui/EditorDoc.h"
#include "platform/ui/StatusBar.h"
#include "resources/ids/EditorIds.h"
#include "view/ImageView.h"

namespace {

using apptest::WhenModal;

// Tests open images or web pages, act on the model, the palette or a modal dialog, and then check
// that the frame, the palette and the documents agree. Lines() and Status() read the list box and
// status pane 0 through the frame, so a test compares what the palette displays and not what the
// undo manager holds. A WhenModal callback is set up before the command that opens its dialog,
// because a modal dialog holds that command until it is closed.
class LayerPanelsFrame : public apptest::ImageFrameTest {
protected:
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        QListWidget* list = frame->GetUndoHistoryPalette()->GetView()->GetListBox();
        // The null test is part of the loop condition, so a view without a list box gives an empty
        // vector. A test that goes on to use the list box itself asserts the pointer first.
        for (int i = 0; list && i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }
    std::string Status() const { return frame->GetUndoHistoryPalette()->GetStatusBar()->GetPaneText(0); }
};

TEST_F(LayerPanelsFrame, TheUndoPaletteFollowsTheActiveImage) {
    C_UndoHistoryWnd* palette = frame->GetUndoHistoryPalette();
    ASSERT_NE(palette, nullptr);
    // With no window open the frame has no manager and the list and pane are empty. This is the
    // baseline that the end of the test returns to.
    EXPECT_EQ(frame->GetActiveUndoManager(), nullptr);
    EXPECT_FALSE(frame->ActiveViewHasImage());
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Status(), "");

    CKZRView* view = PasteAsNewWindow(8, 6, Qt::red);
    ASSERT_NE(view, nullptr);
    C_LayeredImage* image = view->GetLayeredImage();
    EXPECT_EQ(frame->GetActiveUndoManager(), &image->GetUndoManager());
    EXPECT_TRUE(frame->ActiveViewHasImage());
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Initial state"}));
    EXPECT_EQ(Status(), "State 1 of 1");

    ASSERT_TRUE(image->NewLayer("Top", RGB(0, 0, 255), FALSE));
    ASSERT_TRUE(image->NewLayer("Upper", RGB(0, 255, 0), FALSE));
    // Two steps and the initial state make three lines. The newest state is at the top, so the
    // current one is number 1 of 3.
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Status(), "State 1 of 3");
    // Counted after both additions and compared relatively, so the check does not depend on how
    // many layers a pasted image starts with.
    const int layers = image->GetLayerCount();

    // Undo All through the palette's bar takes both layers back.
    palette->OnUpdateFrameUI();
    // The update just before brings the buttons' enabled states up to date, since a disabled
    // button ignores a click. The button is looked up by its command, so its position on the bar
    // may change.
    CToolBar* bar = palette->GetToolBar();
    QTest::mouseClick(bar->GetButton(bar->CommandToIndex(ID_UNDO_ALL)), Qt::LeftButton);
    EXPECT_EQ(image->GetLayerCount(), layers - 2);
    // Undoing moves the position and keeps the lines: the current state is now the oldest, number
    // 3, and the two undone ones are still listed above it.
    EXPECT_EQ(Status(), "State 3 of 3");

    // The frame's collapse setting is the palette's flag.
    EXPECT_FALSE(frame->IsHistoryCollapsed());
    palette->OnCollapse();
    EXPECT_TRUE(frame->IsHistoryCollapsed());

    // With the window gone the palette hides and empties.
    app.CloseAllDocuments();
    // Lets the events left by the closing windows run before the palette is looked at.
    fw::Settle();
    EXPECT_FALSE(palette->isVisible());
    EXPECT_TRUE(Lines().empty());
}

TEST_F(LayerPanelsFrame, TheFramesHistoryListIsThePalettesAndTakesTheManagerThere) {
    EXPECT_TRUE(frame->GetUndoHistoryList().items.empty());
    CKZRView* view = PasteAsNewWindow(8, 6, Qt::red);
    ASSERT_NE(view, nullptr);
    C_LayeredImage* image = view->GetLayeredImage();
    ASSERT_TRUE(image->NewLayer("Top", RGB(0, 0, 255), FALSE));
    ASSERT_TRUE(image->NewLayer("Upper", RGB(0, 255, 0), FALSE));
    const int layers = image->GetLayerCount();

    // The user picks the base state in the palette's list.
    QListWidget* lines = frame->GetUndoHistoryPalette()->GetView()->GetListBox();
    ASSERT_NE(lines, nullptr);
    // Newest first: "Upper" is item 0, "Top" is item 1 and the initial state is item 2, the one
    // clicked below.
    ASSERT_EQ(lines->count(), 3);
    // The rectangle is in viewport coordinates, which is why the click goes to the viewport and
    // not to the list widget.
    const QRect base = lines->visualItemRect(lines->item(2));
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, Qt::NoModifier, base.center());
    fw::Settle();
    EXPECT_EQ(image->GetLayerCount(), layers - 2);

    // A separate list object: changing its selection further down does not move the palette's own,
    // and the image changes when the list is handed to the manager.
    C_HistoryList list = frame->GetUndoHistoryList();
    std::vector<std::string> labels;
    for (const C_HistoryList::Item& item : list.items)
        labels.push_back(item.label);
    EXPECT_EQ(labels, Lines());
    // The click is visible here as well: the selection is an index into items, and index 2 is the
    // base state, whose data is 0.
    EXPECT_EQ(list.selected, 2);
    EXPECT_EQ(list.items[2].data, 0);

    // The undo manager goes to the line chosen in the frame's list.
    list.selected = 0;
    EXPECT_TRUE(frame->GetActiveUndoManager()->GoToListSelection(list));
    EXPECT_EQ(image->GetLayerCount(), layers);
}

TEST_F(LayerPanelsFrame, BackgroundColorPreferenceSetsTheColourOfNewImages) {
    WhenModal([](QWidget* modal) {
        auto* combo = FindDlgItem<QComboBox>(modal, IDC_BKCOLOR_COMBO);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText(), QStringLiteral("White"));
        EXPECT_FALSE(FindDlgItem<QCheckBox>(modal, IDC_BKCOLOR_APPLY_ALL)->isEnabled());  // nothing open
        // Entry 2 is the one that yields the grey, 128 in each channel, expected below.
        apptest::Choose(combo, 2);
        apptest::Click(modal, IDC_OK);
    });
    ASSERT_TRUE(frame->RouteCommand(614));
    EXPECT_EQ(frame->GetLayerBackgroundColor(), RGB(128, 128, 128));
    // Pasted after the dialog has closed, and in white, so a grey background can come from the
    // preference but not from the pasted pixels.
    CKZRView* view = PasteAsNewWindow(4, 4, Qt::white);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetLayeredImage()->GetBackgroundColor(), RGB(128, 128, 128));
    EXPECT_EQ(frame->CountOpenDocuments(), 1);
}

TEST_F(LayerPanelsFrame, UndoLevelsReachEveryOpenImage) {
    // Both images are open before the command runs, so the new limit has to be pushed to existing
    // managers and not just kept for later images.
    CKZRView* first = PasteAsNewWindow(4, 4, Qt::white);
    CKZRView* second = PasteAsNewWindow(4, 4, Qt::black);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    WhenModal([](QWidget* modal) {
        auto* edit = FindDlgItem<QLineEdit>(modal, IDC_UNDO_LEVELS_EDIT);
        ASSERT_NE(edit, nullptr);
        // Selecting the old text makes the typed digit replace it. Without this the 5 would join
        // the digits already there and give another number.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("5"));
        apptest::Click(modal, IDC_OK);
    });
    ASSERT_TRUE(frame->RouteCommand(961));
    EXPECT_EQ(frame->GetUndoLevels(), 5);
    for (CKZRView* view : {first, second})
        EXPECT_EQ(view->GetLayeredImage()->GetUndoManager().GetLevelLimit(), 5);
    // The new depth is also written to the stored setting, not just held by the frame.
    EXPECT_EQ(ReadUndoDepthSetting(), 5);
}

TEST_F(LayerPanelsFrame, UndoLevelsReachEveryOpenWebPage) {
    std::vector<C_EditorDoc*> pages;
    for (int i = 0; i < 2; ++i) {
        auto* doc = dynamic_cast<C_EditorDoc*>(app.GetWebPageTemplate()->OpenDocumentFile({}));
        ASSERT_NE(doc, nullptr);
        // A new page starts with the frame's current limit. Checking it first shows that the 3
        // found at the end came from the command.
        EXPECT_EQ(doc->GetUndoManager()->GetLevelLimit(), frame->GetUndoLevels());
        pages.push_back(doc);
    }
    WhenModal([](QWidget* modal) {
        auto* edit = FindDlgItem<QLineEdit>(modal, IDC_UNDO_LEVELS_EDIT);
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("3"));
        apptest::Click(modal, IDC_OK);
    });
    ASSERT_TRUE(frame->RouteCommand(961));
    // Comparing vectors checks the order too: the frame lists the pages in the order they were
    // opened.
    EXPECT_EQ(frame->GetEditorDocs(), pages);
    for (C_EditorDoc* doc : pages)
        EXPECT_EQ(doc->GetUndoManager()->GetLevelLimit(), 3);
}

}  // namespace

namespace {

// A web page window's document with one step in its history labelled "Move".
C_EditorDoc* OpenPageWithOneStep(CQuorvistApp& app) {
    auto* doc = dynamic_cast<C_EditorDoc*>(app.GetWebPageTemplate()->OpenDocumentFile({}));
    if (!doc)
        return nullptr;
    fw::Settle();
    // The label is set before the snapshot is pushed, and the pushed step then carries it as its
    // line in the palette.
    doc->SetUndoLabel("Move", 0);
    doc->PushUndo(doc->CreateUndoSnapshot(0), TRUE);
    return doc;
}

bool ClearUndoEnabled(CMainFrame& frame) {
    CCmdUI ui(ID_EDIT_CLEAR_UNDO);
    // Starting from disabled means that a true result must come from a handler. If nothing on the
    // route answers the update, the function returns false.
    ui.m_bEnabled = false;
    frame.OnCmdMsg(ID_EDIT_CLEAR_UNDO, CN_UPDATE_COMMAND_UI, &ui);
    return ui.m_bEnabled;
}

}  // namespace

TEST_F(LayerPanelsFrame, AnEditorDocumentsHistoryJoinsTheFramesUndoCommands) {
    EXPECT_FALSE(ClearUndoEnabled(*frame));
    C_EditorDoc* doc = OpenPageWithOneStep(app);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(frame->GetActiveEditorDoc(), doc);
    EXPECT_EQ(frame->GetActiveUndoManager(), doc->GetUndoManager());
    // Brings the palette's visibility up to date for the new page before it is checked.
    frame->UpdatePaletteVisibility();
    EXPECT_TRUE(frame->GetUndoHistoryPalette()->isVisible());
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Move");

    // Clear Undo is enabled by the page's history alone and empties it.
    EXPECT_TRUE(ClearUndoEnabled(*frame));
    ASSERT_TRUE(frame->RouteCommand(ID_EDIT_CLEAR_UNDO));
    EXPECT_FALSE(doc->HasUndoHistory());
    EXPECT_FALSE(ClearUndoEnabled(*frame));

    // Nothing handles the Page menu's commands, so its items stay disabled.
    for (UINT id : {ID_PAGE_BACKGROUND, ID_PAGE_FOLDERS, ID_PAGE_KEYWORDS, ID_PAGE_GENERATE_HTML}) {
        // A fresh object for each command. Both the update and the command itself must come back
        // unhandled.
        CCmdUI ui(id);
        EXPECT_FALSE(frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui)) << id;
        EXPECT_FALSE(frame->OnCmdMsg(id, CN_COMMAND, nullptr)) << id;
    }
}

TEST_F(LayerPanelsFrame, IdleTimeDrainsAnEditorDocumentsPendingArea) {
    C_EditorDoc* doc = OpenPageWithOneStep(app);
    ASSERT_NE(doc, nullptr);
    doc->ExtendDirtyRect(0, 0, 800, 600, FALSE);  // no view is asked: none is busy
    ASSERT_EQ(doc->GetBusyViewCount(), 0);
    // The cap of ten ends the loop if a pass leaves the area as it was, so a failure shows as a
    // wrong count and not as a hang.
    int calls = 0;
    while (doc->HasDirtyRect() && calls < 10) {
        EXPECT_TRUE(frame->OnIdleUpdate());
        ++calls;
    }
    // An 800 by 600 area is worked off in four passes, and the pass that empties it still reports
    // that it did work.
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(doc->HasDirtyRect());
}
