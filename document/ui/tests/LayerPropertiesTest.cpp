// The layer property pages under the Layer Palette driven through real
// events: the General page, the tabs, the adjustment panels made through
// their factory, the Blend Curves page's Reset and the Objects list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstring>
#include <memory>
#include <vector>

#include "common/ui/ColorButton.h"
#include "common/ui/NumericEdit.h"
#include "common/ui/SpinSliderCtrl.h"
#include "document/ImageLayer.h"
#include "document/tests/DocumentTestSupport.h"
#include "document/ui/AdjustmentsPanelFactory.h"
#include "document/ui/LayerBlendCurves.h"
#include "document/ui/LayerGeneralView.h"
#include "document/ui/LayerObjTreeView.h"
#include "document/ui/LayerObjectText.h"
#include "document/ui/LayerPalette.h"
#include "document/ui/LayerPropertiesView.h"
#include "document/ui/tests/LayerPaletteTestSupport.h"
#include "platform/testing/QtApp.h"
#include "platform/ui/SpinButton.h"

namespace {

// An adjustments panel that records what the pages tell it.
class RecordingPanel : public C_AdjustmentsPane {
public:
    using C_AdjustmentsPane::C_AdjustmentsPane;
    // The recorded value shows which of the three sets the page assigned to this panel.
    void SetAdjustmentSet(int s) override { set = s; }
    void Link(C_AdjustmentsPane* p) override { partner = p; }
    void Refresh() override { ++refreshes; }
    void OnInitialUpdate() override { ++initialUpdates; }
    // Starts at -1 so that a panel that was never given its set cannot pass for set 0.
    int set = -1;
    C_AdjustmentsPane* partner = nullptr;
    int refreshes = 0;
    int initialUpdates = 0;
};

// While this factory is installed each panel made through it is a RecordingPanel, which is what
// allows the tests to static_cast the results of GetAdjustmentsPanel.
C_AdjustmentsPane* MakeRecordingPanel(QWidget* parent) {
    return new RecordingPanel(parent);
}

// A leaf object with a name and, when it has one, a text.
class NamedObject : public PlacedTestObject {
public:
    NamedObject(std::string name, std::string text, bool isText) : m_text(std::move(text)), m_isText(isText) {
        SetName(name.c_str());
    }
    // The text is written even when the answer is FALSE, so a caller has to go by the return value
    // and not by whether the string was filled.
    BOOL GetObjectText(std::string* text) const override {
        *text = m_text;
        return m_isText ? TRUE : FALSE;
    }

private:
    std::string m_text;
    bool m_isText = false;
};

// A group of n leaf objects as the Objects page sees it.
C_VectorObject* GroupObject(int count) {
    // Returned as a bare pointer for the caller to hand to a layer; GroupObject(2) gives a group
    // with two plain children and no name of its own.
    auto* group = new C_VectorObject;
    for (int i = 0; i < count; ++i)
        group->InsertChild(new PlacedTestObject);
    return group;
}

// Runs the shared palette fixture with recording panels and with a frame that notes the object
// properties command, and keeps shortcuts to the property pages inside the palette.
class LayerPropertiesTest : public LayerPaletteFixture {
protected:
    // The order matters: the panel factory, the host and its frame are in place before
    // OpenPalette, because the palette and its pages use them as soon as they are made and
    // refreshed.
    void SetUp() override {
        TestApp();
        DocumentTest::SetUp();
        // The replaced factory is kept so that TearDown can put it back and later tests do not get
        // recording panels.
        previousFactory = SetAdjustmentsPanelFactory(&MakeRecordingPanel);
        SetLayerPaletteHost(&host);
        host.frame = std::make_unique<CFrameWnd>();
        host.frame->OnCommandId(ID_OBJECT_PROPERTIES,
                                [this] { frameCommands.push_back(ID_OBJECT_PROPERTIES); });
        OpenPalette(700, 700);
        pages = dynamic_cast<C_LayerPropertiesView*>(palette->GetView()->GetPropertiesView());
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // so no test goes on with a null page pointer.
        ASSERT_NE(pages, nullptr);
        general = pages->GetGeneralPage();
    }
    void TearDown() override {
        // The palette goes first, while the host is still installed, so that its destruction can
        // still reach the frame. The host is withdrawn before its frame window is destroyed.
        palette.reset();
        SetLayerPaletteHost(nullptr);
        SetAdjustmentsPanelFactory(previousFactory);
        host.frame.reset();
        DocumentTest::TearDown();
    }
    // Gives the stored properties themselves, not a copy, so writing through it changes the image
    // behind the pages' back; they show it only after a refresh. Index 0 is "Bottom", 1 "Middle"
    // and 2 "Top".
    C_LayerProps& Props(int layer) { return *image->GetLayerProps(layer); }
    void ClickTab(int index) {
        QTabBar* tabs = pages->GetTabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    // Delivers the event straight to the widget and returns when it is handled, so the result does
    // not depend on whether the test window really has the keyboard focus.
    void FocusOut(QWidget* widget) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &out);
    }

    AdjustmentsPanelFactory previousFactory = nullptr;
    C_LayerPropertiesView* pages = nullptr;
    C_LayerGeneralView* general = nullptr;
    std::vector<UINT> frameCommands;
};

TEST_F(LayerPropertiesTest, GeneralPageShowsTheActiveLayerAndWritesEditsBackWithoutUndo) {
    // The values are set on the image directly and differ from one another, so each control that
    // shows the right one must have read its own property during the refresh.
    image->SetActiveLayerUndrawMethod(2);
    image->SetActiveLayerDisplayDuration(120);
    image->SetActiveLayerFlagBits(kLayerFlagPreserveTransparency, TRUE);
    palette->Refresh();
    EXPECT_EQ(general->GetTitleEdit()->text(), QStringLiteral("Middle"));
    EXPECT_EQ(general->GetUndrawCombo()->currentIndex(), 2);
    EXPECT_EQ(general->GetDurationEdit()->text(), QStringLiteral("120"));
    int low = -1, high = -1;
    general->GetDurationSlider()->GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 5000);
    EXPECT_EQ(general->GetDurationSlider()->GetPos(), 120);
    EXPECT_TRUE(general->GetPreserveCheck()->isChecked());
    // Counted after the setup calls above, so that only edits made through the page could raise
    // it.
    const int undoCount = image->GetUndoManager().GetCount();

    // A title typed with blanks around it is stored without them; the frame titles follow.
    QLineEdit* title = general->GetTitleEdit();
    // A line edit normally selects its whole text when it is entered with Tab; the title edit must
    // not, or the next key typed would replace the title.
    QFocusEvent tabIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(title, &tabIn);
    EXPECT_FALSE(title->hasSelectedText());
    title->selectAll();
    const int titles = document.titles;
    // The typed text replaces the selected "Middle" key by key. The edit receives two blanks, the
    // word and two more blanks, and the layer ends up with just "Renamed".
    QTest::keyClicks(title, "  Renamed  ");
    EXPECT_EQ(Props(1).m_name, "Renamed");
    EXPECT_GT(document.titles, titles);

    // One step down from entry 2 selects entry 3, which is written to the layer at once, unlike
    // the duration.
    QTest::keyClick(general->GetUndrawCombo(), Qt::Key_Down);
    EXPECT_EQ(image->GetActiveLayerUndrawMethod(), 3);

    C_IntEdit* duration = general->GetDurationEdit();
    duration->selectAll();
    QTest::keyClicks(duration, "250");
    EXPECT_EQ(image->GetActiveLayerDisplayDuration(), 120);  // taken when the edit loses the focus
    FocusOut(duration);
    EXPECT_EQ(image->GetActiveLayerDisplayDuration(), 250);
    // The spin button steps from the value just committed, 250 to 251, and is stored without any
    // loss of focus.
    QTest::mouseClick(general->GetDurationSlider()->GetSpin()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(image->GetActiveLayerDisplayDuration(), 251);

    QCheckBox* preserve = general->GetPreserveCheck();
    // Aims 4 pixels from the left edge at half height, where the box itself is drawn, because the
    // middle of a wide check box may lie outside the part that reacts to clicks.
    const QPoint box(4, preserve->height() / 2);
    QTest::mouseClick(preserve, Qt::LeftButton, {}, box);
    // The flag was set at the start of the test, so the first click clears it and the second sets
    // it again.
    EXPECT_EQ(image->GetActiveLayerFlags() & kLayerFlagPreserveTransparency, 0);
    QTest::mouseClick(preserve, Qt::LeftButton, {}, box);
    EXPECT_NE(image->GetActiveLayerFlags() & kLayerFlagPreserveTransparency, 0);

    // Edits in the pages are not undo steps.
    EXPECT_EQ(image->GetUndoManager().GetCount(), undoCount);
    // The edits went to the active layer only; its neighbour keeps its name.
    EXPECT_EQ(Props(0).m_name, "Bottom");
}

TEST_F(LayerPropertiesTest, PagesFollowThePalettesRefreshesAndIgnoreEditsWithoutAFrame) {
    image->SetActiveLayerIndex(2);
    palette->Refresh();
    EXPECT_EQ(general->GetTitleEdit()->text(), QStringLiteral("Top"));
    Props(2).m_name = "Changed";
    // The lighter refresh must reread the title too, since the name was changed directly in the
    // layer without telling the page.
    palette->RefreshState();
    EXPECT_EQ(general->GetTitleEdit()->text(), QStringLiteral("Changed"));
    auto* panel = static_cast<RecordingPanel*>(pages->GetAdjustmentsPanel(0));
    const int refreshes = panel->refreshes;
    palette->Refresh();
    // One palette refresh reaches a panel exactly once, even though its page is not the one on
    // show.
    EXPECT_EQ(panel->refreshes, refreshes + 1);

    // Without the main frame nothing is shown anew and edits change nothing.
    SetLayerPaletteHost(nullptr);
    Props(2).m_name = "Unseen";
    // With no host to ask for the image, the page keeps its last text, "Changed", instead of
    // clearing it or picking up "Unseen".
    pages->Refresh();
    EXPECT_EQ(general->GetTitleEdit()->text(), QStringLiteral("Changed"));
    // The key still reaches the edit, but without a host there is no layer to write to, so the
    // stored name stays as it was.
    QTest::keyClicks(general->GetTitleEdit(), "x");
    EXPECT_EQ(Props(2).m_name, "Unseen");
    // Installed again so that TearDown destroys the palette with its host present, as in the other
    // tests.
    SetLayerPaletteHost(&host);
}

TEST_F(LayerPropertiesTest, TabsShowOnePageBelowTheStripAndPanelsAreSetUp) {
    QTabBar* tabs = pages->GetTabs();
    ASSERT_EQ(tabs->count(), 6);
    const char* texts[] = {"General", "Blend Curves", "Adjust", "Neg. Adjust", "Self Adj.", "Objects"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tabs->tabText(i).toStdString(), texts[i]);
    EXPECT_TRUE(general->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first row
    // below the tab, and 2 more for the gap. A tab covering rows 0 to 23 would put the pages at
    // row 26.
    const int top = tabs->tabRect(0).bottom() + 1 + 2;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // The first round clicks the tab that is already current, which must leave its page
        // showing.
        ClickTab(i);
        EXPECT_EQ(pages->GetCurrentPage(), i);
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(pages->GetPage(j)->isVisible(), j == i);
        EXPECT_EQ(pages->GetPage(i)->geometry(), QRect(0, top, pages->width(), pages->height() - top));
    }
    RecordingPanel* panels[3];
    for (int set = 0; set < 3; ++set) {
        panels[set] = static_cast<RecordingPanel*>(pages->GetAdjustmentsPanel(set));
        ASSERT_NE(panels[set], nullptr);
        EXPECT_EQ(panels[set]->set, set);
        // Still 1 after every tab was clicked: showing a page again must not repeat its first
        // setup.
        EXPECT_EQ(panels[set]->initialUpdates, 1);
    }
    // Sets 0 and 1 are linked in both directions, while set 2 stands alone and keeps its null
    // partner.
    EXPECT_EQ(panels[0]->partner, panels[1]);
    EXPECT_EQ(panels[1]->partner, panels[0]);
    EXPECT_EQ(panels[2]->partner, nullptr);
}

// Set 0 is filled with i / 2, which is 0 to 127, and set 1 with i / 2 + 1, which is 1 to 128. No
// entry is 255, the blank value, so every entry that Reset restores is a visible change.
TEST_F(LayerPropertiesTest, ResetRestoresBlankCurvesOfOneSetOnly) {
    C_LayerProps& props = Props(1);
    for (int set = 0; set < 2; ++set)
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 256; ++i)
                props.m_blendCurveTables[set][c][i] = BYTE(i / 2 + set);
    // The tables were written directly, so the active mark has to be recomputed by hand before it
    // can be relied on.
    props.UpdateBlendIfState();
    ASSERT_NE(props.m_blendCurvesActive, 0);
    BYTE under[4][256];
    std::memcpy(under, props.m_blendCurveTables[1], sizeof under);
    palette->Refresh();
    ClickTab(1);
    C_LayerBlendCurves* curves = pages->GetBlendCurvesPage();
    // Entry 100 of set 0 was filled with 100 / 2 + 0 = 50, which proves that the page loaded its
    // working copy from the layer.
    EXPECT_EQ(curves->GetWorkingCurve(0, 2).table[100], 50);

    document.invalidated.clear();
    // The buttons are found by object name: "1750" resets set 0 and "1798" resets set 1.
    QTest::mouseClick(curves->findChild<QPushButton*>("1750"), Qt::LeftButton);
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(props.m_blendCurveTables[0][c][i], 255) << c << " " << i;
    EXPECT_EQ(std::memcmp(under, props.m_blendCurveTables[1], sizeof under), 0);
    // The page's working copy must be blank as well as the layer's table, or the page would go on
    // showing the old curve.
    EXPECT_EQ(curves->GetWorkingCurve(0, 1).table[10], 255);
    // Set 1 still holds its filled curves, so the layer still counts as having active ones; the
    // mark drops to 0 only once both sets are blank.
    EXPECT_NE(props.m_blendCurvesActive, 0);

    QTest::mouseClick(curves->findChild<QPushButton*>("1798"), Qt::LeftButton);
    EXPECT_EQ(props.m_blendCurveTables[1][3][0], 255);
    EXPECT_EQ(props.m_blendCurvesActive, 0);
    EXPECT_EQ(Props(0).m_blendCurvesActive, 0);
}

TEST_F(LayerPropertiesTest, ChannelButtonsCheckOneChannelPerSet) {
    palette->Refresh();
    ClickTab(1);
    C_LayerBlendCurves* curves = pages->GetBlendCurvesPage();
    // Picks channel 2 of set 1 only. Set 0 must stay on channel 0, since each set keeps its own
    // choice.
    QTest::mouseClick(curves->GetChannelButton(1, 2), Qt::LeftButton);
    EXPECT_EQ(curves->GetChannel(1), 2);
    EXPECT_EQ(curves->GetChannel(0), 0);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(curves->GetChannelButton(1, c)->GetCheck(), c == 2);
        EXPECT_EQ(curves->GetChannelButton(0, c)->GetCheck(), c == 0);
    }
    // Smooth is shown only in freehand mode.
    EXPECT_FALSE(curves->findChild<QPushButton*>("1751")->isVisible());
}

TEST(LayerObjectItemText, NamesGroupsAndCutsTexts) {
    // A child count above 0 gives the group wording. A tab and a CR LF pair each become one blank,
    // so "a\tb\r\nc" reads "a b c". Thirty characters are shown whole; a thirty-first is cut and
    // replaced by three dots.
    const struct {
        int children;
        const char* name;
        bool isText;
        const char* text;
        const char* expected;
    } rows[] = {
        {3, "Group", false, "", "Group of 3 objects"},
        {0, "Ellipse 1", false, "", "Ellipse 1"},
        {0, "Text 2", true, "a\tb\r\nc", "Text 2: a b c"},
        {0, "T", true, "123456789012345678901234567890", "T: 123456789012345678901234567890"},
        {0, "T", true, "123456789012345678901234567890x", "T: 123456789012345678901234567890..."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(LayerObjectItemText(row.children, row.name, row.isText, row.text), row.expected);
}

TEST_F(LayerPropertiesTest, ObjectsListShowsTheActiveLayersObjectsAndOpensProperties) {
    C_ImageLayer* layer = image->GetLayerList().GetAt(1);
    // Added to layer 1, the active one. The two groups differ in size so that the rows can be told
    // apart, and the list must keep the order of adding.
    layer->Add(GroupObject(2));
    layer->Add(GroupObject(4));
    layer->Add(new NamedObject("Caption", "Hello\tthere", true));
    layer->Add(new NamedObject("Star", "", false));
    palette->Refresh();
    ClickTab(5);
    QTreeWidget* tree = pages->GetObjectsPage()->GetTree();
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Group of 2 objects"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Group of 4 objects"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("Caption: Hello there"));
    EXPECT_EQ(tree->topLevelItem(3)->text(0), QStringLiteral("Star"));

    const QRect second = tree->visualItemRect(tree->topLevelItem(1));
    // Through the window, as the window system delivers a double click.
    QTest::mouseDClick(tree->window()->windowHandle(), Qt::LeftButton, {},
                       tree->viewport()->mapTo(tree->window(), second.center()));
    // The double click must also make its row current, so that the command concerns the object
    // that was clicked.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
    // Lets anything the double click has queued reach the frame before the commands are compared.
    // Exactly one command is expected.
    QApplication::processEvents();
    EXPECT_EQ(frameCommands, std::vector<UINT>{ID_OBJECT_PROPERTIES});

    // An index no longer valid is ignored.
    for (int i = 0; i < 3; ++i)
        delete layer->RemoveAt(1);
    // Removing index 1 three times leaves just the first of four objects, as the rest move down
    // each time. The tree was not refreshed, so its second row still stands for index 1, which is
    // now past the end.
    EXPECT_EQ(pages->GetObjectsPage()->HitTestObject(tree->topLevelItem(1)), -1);

    // Without an image the refresh must empty the list rather than keep rows for objects it can no
    // longer reach.
    host.image = nullptr;
    palette->Refresh();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

}  // namespace
