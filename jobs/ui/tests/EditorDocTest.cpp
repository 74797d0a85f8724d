// The object-canvas document: its page and layer queries, the pending redraw
// area and its idle drain, undo through its object editor, titles and the
// tool setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "document/UndoSnapshot.h"
#include "jobs/ui/EditorDoc.h"
#include "jobs/ui/EditorHost.h"
#include "objects/editor/tests/EditorTestDoc.h"
#include "platform/Registry.h"
#include "platform/testing/QtApp.h"
#include "platform/testing/TestEnv.h"
#include "platform/ui/MDIFrame.h"
#include "platform/ui/View.h"
#include "resources/Resource.h"

namespace {

// Counts what the document asks of the main frame.
class CountingHost : public C_EditorHost {
public:
    // Handed out when a document is built and again on OnUndoRedoLevels, so a test must set levels
    // before whichever of the two it checks.
    int GetUndoLevels() override { return levels; }
    void UpdatePaletteVisibility() override { ++paletteUpdates; }
    void ShowOutOfMemoryMessage() override { ++outOfMemory; }
    // The menu is recorded and not opened, so a test never waits for a choice.
    void TrackContextMenu(UINT menu, POINT screen) override { menus.push_back({menu, screen}); }

    int levels = 64;
    int paletteUpdates = 0;
    int outOfMemory = 0;
    struct Menu {
        UINT id;
        POINT at;
    };
    std::vector<Menu> menus;
};

// A frame that records the title it would show for its view's document.
class TitleFrame : public CMDIChildWnd {
public:
    // The view is dereferenced unchecked, so a test must set it before anything can update the
    // titles. A document of another type gives an empty title, which is recorded as well.
    void OnUpdateFrameTitle(BOOL) override {
        auto* doc = dynamic_cast<C_EditorDoc*>(view->GetDocument());
        std::string title = doc ? doc->GetTitle() : std::string();
        if (doc)
            doc->AppendTitleSuffix(title);
        titles.push_back(title);
    }
    CView* view = nullptr;
    std::vector<std::string> titles;
};

// A view that records the hints its document sends.
class HintView : public CView {
public:
    using CView::OnUpdate;
    // A hint without a rectangle object is stored with -1 on all four sides. That keeps hints and
    // rects the same length, so one index fits both.
    void OnUpdate(CView*, LPARAM hint, CObject* object) override {
        hints.push_back(static_cast<int>(hint));
        auto* rect = dynamic_cast<C_EditorRectHint*>(object);
        rects.push_back(rect ? rect->rect : RECT{-1, -1, -1, -1});
    }
    std::vector<int> hints;
    std::vector<RECT> rects;
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class EditorDocTest : public ::testing::Test {
protected:
    // The host must be installed before the document is built, because the constructor already
    // asks it for the undo levels. The registry key and profile name are also set first, so that
    // settings go under known names.
    void SetUp() override {
        TestApp();
        SetRegistryKey(kDefaultRegistryKey);
        SetProfileName(kDefaultProfileName);
        SetEditorHost(&host);
        doc = std::make_unique<C_EditorDoc>();
    }
    // The document goes while its host is still installed. Tests that have already reset it are
    // unaffected, as a second reset does nothing.
    void TearDown() override {
        doc.reset();
        SetEditorHost(nullptr);
    }

    TestEnv env;
    ScopedFrame objectFrame;
    CountingHost host;
    std::unique_ptr<C_EditorDoc> doc;
};

TEST_F(EditorDocTest, StartsAsAnEmptyOneLayerPage) {
    // The canvas image is a single pixel although the page measures 800 x 600, so the page size
    // must not be taken from the image.
    C_Image* canvas = doc->GetCanvasImage();
    ASSERT_TRUE(canvas->IsValid());
    EXPECT_EQ(canvas->GetSizeRecord().cx, 1);
    EXPECT_EQ(canvas->GetHeight(), 1);
    EXPECT_TRUE(canvas->Is24Bit());
    SIZE size{};
    doc->GetPageSize(&size);
    EXPECT_EQ(size.cx, 800);
    EXPECT_EQ(size.cy, 600);
    EXPECT_TRUE(SameRect(doc->GetPageBounds(), {0, 0, 800, 600}));
    // The page rectangle is asked for through the base class and has to agree with GetPageBounds.
    C_ObjectCanvas& canvasSide = *doc;
    EXPECT_TRUE(SameRect(canvasSide.GetPageRect(), {0, 0, 800, 600}));
    EXPECT_TRUE(doc->IsObjectCanvas());
    EXPECT_TRUE(doc->AreObjectsEnabled());
    EXPECT_FALSE(doc->IsWebPage());
    EXPECT_FALSE(doc->IsHoverEnabled());
    EXPECT_EQ(doc->GetObjectsMenu(), 2552u);
    EXPECT_EQ(doc->GetToolSetId(), 0);
    ASSERT_NE(doc->GetCurrentToolVariable(), nullptr);
    EXPECT_EQ(*doc->GetCurrentToolVariable(), 2547);
    EXPECT_FALSE(doc->HasDirtyRect());
    // With nothing pending the top edge reads 3000000, far below the page, and not 0. Code that
    // reads the area has to ask HasDirtyRect first.
    EXPECT_EQ(doc->GetDirtyRect().top, 3000000);
    EXPECT_EQ(doc->GetBusyViewCount(), 0);
    EXPECT_EQ(doc->GetUndoManager()->GetLevelLimit(), 64);
    // The object editor works on the document's own list, not on a copy, so changes made through
    // either one show in both.
    EXPECT_EQ(doc->GetObjectEditor()->GetLayerObjects(0), doc->GetLayer(0));
    // Never stored: new is accepted, opening and saving refused, closing asks nothing.
    EXPECT_TRUE(doc->OnNewDocument());
    EXPECT_FALSE(doc->OnOpenDocument("page.kwp"));
    EXPECT_FALSE(doc->OnSaveDocument("page.kwp"));
    EXPECT_TRUE(doc->CanCloseFrame(nullptr));
}

TEST_F(EditorDocTest, TheUndoLevelsComeFromTheMainFrame) {
    host.levels = 3;
    // The fixture's document was built while the host still answered 64, so a second one is needed
    // to see the constructor pick up 3.
    C_EditorDoc other;
    EXPECT_EQ(other.GetUndoManager()->GetLevelLimit(), 3);
    host.levels = 7;
    other.OnUndoRedoLevels();
    EXPECT_EQ(other.GetUndoManager()->GetLevelLimit(), 7);
}

TEST_F(EditorDocTest, LayerQueriesAnswerOneLayerWhateverTheIndex) {
    for (int index : {-5, -1, 0, 1, 2, 1000}) {
        EXPECT_EQ(doc->GetLayer(index), doc->GetLayer(0)) << index;
    }
    // Starting from -1 shows that both outputs are really written, since the expected answer is 0.
    int first = -1, last = -1;
    doc->GetLayerRange(&first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(doc->GetLayerCount(), 1);
    EXPECT_EQ(doc->GetCurrentLayerIndex(), 0);
}

// The return value is 0 for each object found and -1 otherwise. The place in the list comes out
// through position and the length of the list through count: b returns 0 with position 1 and count
// 3.
TEST_F(EditorDocTest, FindObjectGivesThePositionOrMinusOne) {
    // This leaf stays on the stack and is never added, because the document deletes the objects in
    // its list.
    TestLeaf outside(9, {0, 0, 5, 5});
    int position = 77, count = 88;
    // An empty list: -1, outputs untouched.
    EXPECT_EQ(doc->FindObject(&outside, &position, &count), -1);
    EXPECT_EQ(position, 77);
    EXPECT_EQ(count, 88);
    C_ObjectArray* list = doc->GetLayer(0);
    auto* a = new TestLeaf(1, {0, 0, 10, 10});
    auto* b = new TestLeaf(2, {20, 20, 30, 30});
    auto* c = new TestLeaf(3, {40, 40, 50, 50});
    list->Add(a);
    list->Add(b);
    list->Add(c);
    const struct {
        const C_VectorObject* object;
        int result, position, count;
    } rows[] = {{a, 0, 0, 3}, {b, 0, 1, 3}, {c, 0, 2, 3}, {&outside, -1, 77, 88}, {nullptr, -1, 77, 88}};
    for (const auto& row : rows) {
        // Both outputs are reset for each row, so that 77 and 88 after a miss prove they were left
        // alone and do not linger from the row before.
        position = 77;
        count = 88;
        EXPECT_EQ(doc->FindObject(row.object, &position, &count), row.result);
        EXPECT_EQ(position, row.position);
        EXPECT_EQ(count, row.count);
    }
    // Callers that need just the yes or no may pass null for both outputs.
    EXPECT_EQ(doc->FindObject(b, nullptr, nullptr), 0);
}

// The margin is 32 pixels, added at the right and bottom only: 10,20,30,40 becomes 10,20,62,72.
// The rows build on each other, so their order matters. The second reaches 37 and 92 with its
// margin, which leaves the right edge at 62 and moves the bottom to 92.
TEST_F(EditorDocTest, PendingAreaGrowsByTheMarginAndUnites) {
    const struct {
        RECT add;
        RECT area;  // left, top, right, bottom afterwards
    } rows[] = {
        {{10, 20, 30, 40}, {10, 20, 62, 72}},
        {{0, 50, 5, 60}, {0, 20, 62, 92}},
        {{-40, -30, -20, -10}, {-40, -30, 62, 92}},  // not clamped here
        {{100, 100, 900, 700}, {-40, -30, 932, 732}},
    };
    for (const auto& row : rows) {
        doc->ExtendDirtyRect(row.add.left, row.add.top, row.add.right, row.add.bottom, FALSE);
        EXPECT_TRUE(doc->HasDirtyRect());
        EXPECT_TRUE(SameRect(doc->GetDirtyRect(), row.area))
            << doc->GetDirtyRect().left << "," << doc->GetDirtyRect().top << "," << doc->GetDirtyRect().right
            << "," << doc->GetDirtyRect().bottom;
    }
}

// The bands the idle drain takes until the area is empty.
std::vector<RECT> Drain(C_EditorDoc& doc) {
    std::vector<RECT> bands;
    RECT band{};
    // The limit of ten bands ends the loop even if the area never empties, so a broken drain fails
    // the test and does not hang it. The longest list expected here has four bands.
    while (bands.size() < 10 && doc.NextDirtyBand(TRUE, &band))
        bands.push_back(band);
    return bands;
}

// Bands are cut to the page, while the pending area may reach past it. The whole page is pending
// down to 632, so after three bands of 200 rows something is still left, and a last band of one
// row, 599 to 600, follows. An area from 100 to 268 ends at 300 with its margin, exactly 200 rows
// below its top, and yields a second band of no height. Callers must cope with such an empty band.
TEST_F(EditorDocTest, IdleDrainTakesTheAreaInBandsOfTwoHundredRows) {
    const struct {
        const char* name;
        RECT add;
        std::vector<RECT> bands;
    } rows[] = {
        {"the page",
         {0, 0, 800, 600},
         {{0, 0, 800, 200}, {0, 200, 800, 400}, {0, 400, 800, 600}, {0, 599, 800, 600}}},
        {"top 590", {10, 590, 20, 595}, {{10, 590, 52, 600}}},
        {"within one band", {5, 30, 40, 100}, {{5, 30, 72, 132}}},
        {"ending at the bottom", {0, 100, 10, 268}, {{0, 100, 42, 300}, {0, 300, 42, 300}}},
        {"negative edges", {-50, -70, 100, 50}, {{0, 0, 132, 82}}},
        {"right of the page", {700, 0, 1000, 10}, {{700, 0, 800, 42}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty area because the row before was drained to the end. A
        // leftover would be united with this rectangle and change the bands.
        doc->ExtendDirtyRect(row.add.left, row.add.top, row.add.right, row.add.bottom, FALSE);
        const std::vector<RECT> bands = Drain(*doc);
        // The count is asserted first, since the loop below indexes both lists.
        ASSERT_EQ(bands.size(), row.bands.size());
        for (size_t i = 0; i < bands.size(); ++i)
            EXPECT_TRUE(SameRect(bands[i], row.bands[i])) << i << ": " << bands[i].left << "," << bands[i].top
                                                          << "," << bands[i].right << "," << bands[i].bottom;
        EXPECT_FALSE(doc->HasDirtyRect());
        // The output rectangle may be omitted, and asking again once the area is empty just gives
        // FALSE.
        EXPECT_FALSE(doc->NextDirtyBand(FALSE));
    }
}

TEST_F(EditorDocTest, InvalidatePageLeavesThePageWithItsMargin) {
    doc->InvalidatePage();
    EXPECT_TRUE(SameRect(doc->GetDirtyRect(), {0, 0, 832, 632}));
    // Four bands and not three, for the same reason as the full page in the test above: the margin
    // carries the area past row 600.
    EXPECT_EQ(Drain(*doc).size(), 4u);
}

TEST_F(EditorDocTest, UpdateViewsRectSendsHintEightWithTheRectangle) {
    auto* view = new HintView;
    TitleFrame frame;
    frame.view = view;
    frame.SetView(view);
    doc->AddView(view);
    doc->UpdateViewsRect({1, 2, 3, 4});
    // Comparing the whole list also shows that adding the view recorded no hint of its own.
    ASSERT_EQ(view->hints, std::vector<int>{8});
    EXPECT_TRUE(SameRect(view->rects[0], {1, 2, 3, 4}));
    // The frame is a local and goes before the fixture's document, so the view is taken off the
    // document while all three still exist.
    doc->RemoveView(view);
}

TEST_F(EditorDocTest, MarkingModifiedAddsTheSuffixToTheTitlesOnce) {
    auto* view = new HintView;
    TitleFrame frame;
    frame.view = view;
    frame.SetView(view);
    doc->AddView(view);
    doc->SetTitle("WebPage1");
    // Titles recorded during the setup are dropped, so that the rows count only what PushUndo
    // causes.
    frame.titles.clear();
    const struct {
        BOOL mark;
        bool modified;
        std::vector<std::string> titles;
    } rows[] = {
        {FALSE, false, {}},
        {TRUE, true, {"WebPage1 *"}},
        {TRUE, true, {"WebPage1 *"}},  // already modified: no second rebuild
        {FALSE, true, {"WebPage1 *"}},
    };
    // All rows push onto the same document, and titles holds everything recorded so far. The last
    // row shows that pushing with FALSE does not clear a modified flag set earlier.
    for (const auto& row : rows) {
        doc->SetUndoLabel("Move", 0);
        doc->PushUndo(doc->CreateUndoSnapshot(0), row.mark);
        EXPECT_EQ(doc->IsModified(), row.modified);
        EXPECT_EQ(frame.titles, row.titles);
    }
    std::string title = "x";
    // The suffix is appended in place, and here it appears because the rows above left the
    // document modified.
    doc->AppendTitleSuffix(title);
    EXPECT_EQ(title, "x *");
    doc->RemoveView(view);
}

// The label and its value are set beforehand and copied into the next snapshot, while the kind
// comes from the argument. Creating a snapshot does not touch the history; it counts as undoable
// once PushUndo has taken ownership of it.
TEST_F(EditorDocTest, SnapshotsCarryTheLabel) {
    doc->SetUndoLabel("Align Left", 42);
    std::unique_ptr<C_UndoSnapshot> record = doc->CreateUndoSnapshot(17);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_value, 42);
    EXPECT_EQ(record->m_label, "Align Left");
    EXPECT_EQ(record->m_kind, 17);
    EXPECT_FALSE(doc->HasUndoHistory());
    doc->PushUndo(std::move(record), FALSE);
    EXPECT_TRUE(doc->HasUndoHistory());
    EXPECT_TRUE(doc->CanUndo());
    EXPECT_FALSE(doc->CanRedo());
    doc->OnEditClearUndo();
    EXPECT_FALSE(doc->HasUndoHistory());
}

// An empty history must return before any side effect: a real step updates the palettes once and
// marks the page as pending.
TEST_F(EditorDocTest, UndoWithAnEmptyHistoryDoesNothing) {
    doc->Undo();
    doc->Redo();
    EXPECT_EQ(host.outOfMemory, 0);
    EXPECT_EQ(host.paletteUpdates, 0);
    EXPECT_FALSE(doc->HasDirtyRect());
}

TEST_F(EditorDocTest, UndoAndRedoStepThroughTheObjectEditor) {
    auto* view = new HintView;
    TitleFrame frame;
    frame.view = view;
    frame.SetView(view);
    doc->AddView(view);
    C_ObjectArray* list = doc->GetLayer(0);
    list->Add(new TestLeaf(1, {10, 10, 50, 50}));
    list->Add(new TestLeaf(2, {100, 100, 150, 150}));
    C_ObjectEditor* editor = doc->GetObjectEditor();
    editor->DoSelectAll();
    ASSERT_TRUE(editor->CanDuplicate());
    editor->DoDuplicate();
    ASSERT_EQ(list->GetCount(), 4);
    ASSERT_TRUE(doc->CanUndo());
    // Duplicating leaves its own pending area. It is drained here, and the hints are cleared, so
    // that what is checked after Undo comes from Undo alone.
    while (doc->NextDirtyBand(FALSE)) {
    }
    view->hints.clear();

    doc->Undo();
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(host.paletteUpdates, 1);
    EXPECT_EQ(host.outOfMemory, 0);
    EXPECT_TRUE(doc->CanRedo());
    // The selection is emptied, the page is pending and the views were told.
    EXPECT_EQ(editor->GetSelection()->GetCount(), 0);
    EXPECT_TRUE(SameRect(doc->GetDirtyRect(), {0, 0, 832, 632}));
    // Other hints may arrive in the same step, so the list is searched for 6 and not compared as a
    // whole.
    EXPECT_NE(std::find(view->hints.begin(), view->hints.end(), 6), view->hints.end());

    doc->Redo();
    EXPECT_EQ(list->GetCount(), 4);
    EXPECT_EQ(host.paletteUpdates, 2);
    EXPECT_EQ(host.outOfMemory, 0);
    doc->RemoveView(view);
}

TEST_F(EditorDocTest, UndoRecordsGoThroughTheObjectEditor) {
    // A non-null start value makes it visible that the output is set to null, both for a null
    // record and for one of a foreign kind.
    void* out = reinterpret_cast<void*>(1);
    // A null record is applied as nothing by the object editor.
    EXPECT_TRUE(doc->ApplyUndoRecord(nullptr, &out));
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<void*>(1);
    C_UndoSnapshot foreign;
    foreign.m_kind = -12345;  // not an object record
    EXPECT_EQ(doc->MakeUndoRecord(&foreign, &out), nullptr);
    EXPECT_EQ(out, nullptr);
}

TEST_F(EditorDocTest, ContextMenuAndPropertiesGoToTheirOwners) {
    // The document supplies the same menu id that GetObjectsMenu returns and passes the screen
    // point on unchanged.
    doc->TrackContextMenu({30, 40});
    ASSERT_EQ(host.menus.size(), 1u);
    EXPECT_EQ(host.menus[0].id, 2552u);
    EXPECT_EQ(host.menus[0].at.x, 30);
    EXPECT_EQ(host.menus[0].at.y, 40);
}

TEST_F(EditorDocTest, ResolutionInBothUnits) {
    EXPECT_DOUBLE_EQ(doc->GetPixelsPerInch(), 72.0);
    // The factor is 1 / 2.54, which gives about 28.35 pixels per centimetre.
    EXPECT_DOUBLE_EQ(doc->GetPixelsPerCentimetre(), 72.0 * 0.39370078740157477);
}

TEST_F(EditorDocTest, ObjectsAreDeletedWithTheDocument) {
    // The sanitizer's leak check fails the run when they are not.
    doc->GetLayer(0)->Add(new TestLeaf(1, {0, 0, 10, 10}));
    doc->GetLayer(0)->Add(new TestLeaf(2, {0, 0, 10, 10}));
    // The reset is explicit, so the objects are deleted inside the test body.
    doc.reset();
    SUCCEED();
}

// The stored 311 is read only when the variable holds 0 and the key is not 0. A variable already
// at 355 keeps its value, and without a key 0 stays 0.
TEST_F(EditorDocTest, ToolSettingReadsOnlyAnEmptyVariableWithAKey) {
    WriteSettingInt(IDS_SEC_TOOLS, IDS_KEY_WPB_CUR_TOOL, 311);
    const struct {
        int before;
        UINT key;
        int after;
    } rows[] = {{0, IDS_KEY_WPB_CUR_TOOL, 311}, {355, IDS_KEY_WPB_CUR_TOOL, 355}, {0, 0, 0}};
    for (const auto& row : rows) {
        int variable = row.before;
        doc->SetToolSetting(108, row.key, &variable);
        EXPECT_EQ(variable, row.after);
        EXPECT_EQ(doc->GetToolSetId(), 108);
        // The document keeps the address and not a copy, so the variable has to live for as long
        // as the document may use it.
        EXPECT_EQ(doc->GetCurrentToolVariable(), &variable);
    }
    // No key: nothing is written back when the document goes.
    int variable = 302;
    doc->SetToolSetting(0, 0, &variable);
    // Resetting here, and not in TearDown, lets the document go while variable still exists and
    // the setting can be read afterwards. Had 302 been written back, the read would no longer give
    // 311.
    doc.reset();
    EXPECT_EQ(ReadSettingInt(IDS_SEC_TOOLS, IDS_KEY_WPB_CUR_TOOL, 0), 311);
}

}  // namespace
